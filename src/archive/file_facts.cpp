/*
 * Turns one statx call into the facts an archive entry takes from a file: its kind, its size, its
 * write and creation times as 100-nanosecond ticks since 1601, and its attribute bits.
 */
#include "archive/file_facts.h"

#include "archive/engine_abi.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t FileTimeEpochOffset = 11644473600;

FileTime toFileTime(const struct statx_timestamp& time) {
    // Unix second 0 with 500 ns gives 11644473600 * 10 000 000 + 5 = 116444736000000005 ticks.
    return static_cast<FileTime>((time.tv_sec + FileTimeEpochOffset) * 10'000'000 +
                                 time.tv_nsec / 100);
}

std::uint32_t attributesOf(std::uint32_t mode) {
    using namespace sevenzip;
    std::uint32_t attributes = S_ISDIR(mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Mode 0100644, a regular file, puts 0x81A4 into the high 16 bits.
    return attributes | FILE_ATTRIBUTE_UNIX_EXTENSION | ((mode & 0xFFFF) << 16);
}

} // namespace

int readFileFacts(int descriptor, const std::string& path, FileFacts& facts) {
    struct statx status {};
    // With a descriptor, AT_EMPTY_PATH and an empty name make statx describe the open file itself;
    // with AT_FDCWD the path is looked up instead.
    const int flags =
        descriptor == AT_FDCWD ? AT_STATX_SYNC_AS_STAT : AT_STATX_SYNC_AS_STAT | AT_EMPTY_PATH;
    const char* name = descriptor == AT_FDCWD ? path.c_str() : "";
    if (statx(descriptor, name, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return errno;
    facts.isFile = S_ISREG(status.stx_mode);
    facts.isFolder = S_ISDIR(status.stx_mode);
    facts.size = status.stx_size;
    facts.lastWriteTime = toFileTime(status.stx_mtime);
    // Not every file system records a birth time; the last write is the nearest stand-in.
    facts.creationTime =
        (status.stx_mask & STATX_BTIME) != 0 ? toFileTime(status.stx_btime) : facts.lastWriteTime;
    facts.attributes = attributesOf(status.stx_mode);
    return 0;
}
