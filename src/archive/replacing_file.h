#pragma once

#include "archive/byte_stream.h"

#include <memory>
#include <string>

// A new file written beside a target and put in the target's place only when it is complete:
// until commit() succeeds the target keeps its old contents, even if the process is killed
// meanwhile. A file that is never committed is removed.
class ReplacingFile {
public:
    // Creates the new file under a unique hidden name in the target's folder; raises
    // "Cannot create file" (with the target's path) when the target could not be replaced.
    explicit ReplacingFile(const std::string& targetPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    ByteStream& stream() { return *file_; }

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
