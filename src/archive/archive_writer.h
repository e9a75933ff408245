#pragma once

#include "archive/com_ptr.h"
#include "archive/engine_library.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = std::uint64_t;

// Collects files and writes them in one pass as a new Zip archive through the engine. Every
// failure raises an AppError, the engine's and its callbacks' alike, once the engine has
// returned. Writes leave the list as it is: a second write writes the same entries again.
class ArchiveWriter {
public:
    // Raises the engine library's loading error when it has none (ArchiveEngine::require). The
    // engine must outlive the writer.
    explicit ArchiveWriter(ArchiveEngine& engine);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Queues a file (UTF-8 path) with its times and attributes as they are now; its contents are
    // read when the archive is written. A missing file queues nothing and raises nothing.
    void addFileEntry(const std::string& sourceFile, const std::wstring& entryPath);
    // The engine's compression level ("X"): 0 stores, higher packs harder.
    void setPackLevel(std::uint32_t level);
    // Writes a new file beside targetPath and puts it in the target's place only when all of it
    // is on the disk; a failed write leaves the previous file untouched.
    void writeArchiveFile(const std::string& targetPath);

private:
    class Callbacks;

    ArchiveEngine& engine_;
    ComPtr<Callbacks> callbacks_;
    std::optional<std::uint32_t> packLevel_; // the engine's own default until set
};
