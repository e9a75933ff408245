#pragma once

#include "archive/byte_stream.h"

#include <memory>
#include <string>
#include <vector>

// A new file written beside a target and put in the target's place only when it is complete:
// until commit() succeeds the target keeps its old contents, even if the process is killed
// meanwhile. A file that is never committed is removed.
//
// The new file has a short name of fixed length, so a target whose name is as long as the file
// system allows can still be replaced, and the writer holds a lock on it until the rename, so
// that removeAbandonedReplacements can tell a running write's file from a killed one's.
class ReplacingFile {
public:
    // Creates the new file under a unique hidden name in the target's folder; raises
    // "Cannot create file" (with the target's path) when the target could not be replaced.
    explicit ReplacingFile(const std::string& targetPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    ByteStream& stream() { return *file_; }
    // The new file's full path, while it is being written.
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Puts the data on the disk, renames the new file over the target and makes the rename
    // itself durable; raises "Cannot create file" when any step fails.
    void commit();

private:
    std::string shownPath_;
    std::string targetPath_;
    std::string temporaryPath_;
    std::unique_ptr<FileStream> file_;
    bool committed_ = false;
};

// Whether a file name is one that ReplacingFile gives its new files.
bool isReplacementName(const std::string& fileName);

// Removes the new files that writes killed before their commit left in the folder: only files
// of ReplacingFile's own names, and only those no running write holds (another copy of the
// program may be saving into the same folder right now). Failures are ignored: a file that
// stays is only a hidden file more.
void removeAbandonedReplacements(const std::string& folder);
// The same among names already read from the folder's listing.
void removeAbandonedReplacements(const std::string& folder, const std::vector<std::string>& names);
