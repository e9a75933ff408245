#pragma once

#include "archive/archive_writer.h"

#include <cstdint>
#include <string>

// What an archive entry takes from a file: its kind, size, times and attributes.
struct FileFacts {
    bool isFile = false;
    bool isFolder = false;
    std::uint64_t size = 0;
    FileTime creationTime = 0;
    FileTime lastWriteTime = 0;
    // Windows attribute bits with 0x8000 and the Unix mode in the high 16 bits, so that other
    // tools restore sane permissions.
    std::uint32_t attributes = 0;
};

// Reads the facts of an open file, or (descriptor AT_FDCWD) of the file at path, following
// symbolic links; answers 0 or the errno value.
int readFileFacts(int descriptor, const std::string& path, FileFacts& facts);
