/*
 * File and memory streams with errno-style results: 0 on success, an errno value otherwise, with
 * done or position as out values. FileStream wraps one descriptor that it closes on destruction;
 * writes loop until every byte is out, while one read returns whatever a single read call gives.
 * MemoryStream keeps its bytes in a vector with a position that may lie beyond the end.
 */
#include "archive/byte_stream.h"

#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

std::unique_ptr<FileStream> FileStream::open(const std::string& path, Mode mode, int& error) {
    int descriptor;
    if (mode == Mode::Read) {
        descriptor = openPlainFileForReading(path, error);
        if (descriptor < 0)
            return nullptr;
    } else {
        // Write mode empties an existing file, creates a missing one with mode 0666 as narrowed by
        // the umask, refuses a final symlink through O_NOFOLLOW, and retries on EINTR.
        do
            descriptor =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0) {
            error = errno;
            return nullptr;
        }
    }
    error = 0;
    return std::make_unique<FileStream>(descriptor);
}

FileStream::~FileStream() {
    close();
}

int FileStream::read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    ssize_t count;
    // One read call, retried on EINTR; it may return fewer bytes than asked, and 0 at end of file.
    do
        count = ::read(descriptor_, buffer, size);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return errno;
    done = static_cast<std::size_t>(count);
    return 0;
}

int FileStream::write(const void* data, std::size_t size, std::size_t& done) {
    done = 0;
    const auto* bytes = static_cast<const char*>(data);
    // Loops over short writes until all bytes are out; on error, done holds what was written so
    // far.
    while (done < size) {
        const ssize_t count = ::write(descriptor_, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

int FileStream::seek(std::int64_t offset, int origin, std::uint64_t& position) {
    // Origins outside 0 to 2 are refused; the rest pass to lseek unchanged, as the assertion below
    // ties them to its constants.
    if (origin < 0 || origin > 2)
        return EINVAL;
    static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
    const off_t result = ::lseek(descriptor_, offset, origin);
    if (result < 0)
        return errno;
    position = static_cast<std::uint64_t>(result);
    return 0;
}

int FileStream::size(std::uint64_t& size) {
    struct stat facts {};
    if (::fstat(descriptor_, &facts) != 0)
        return errno;
    size = static_cast<std::uint64_t>(facts.st_size);
    return 0;
}

int FileStream::setSize(std::uint64_t size) {
    // Sizes beyond off_t would turn negative in the cast, so they are refused first.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return EFBIG;
    return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int FileStream::sync() {
    return ::fsync(descriptor_) == 0 ? 0 : errno;
}

int FileStream::close() {
    if (descriptor_ < 0)
        return 0;
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
}

int MemoryStream::read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    if (position_ < bytes_.size()) {
        // At or past the end, nothing is read and 0 is returned with done 0.
        done = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - position_));
        std::memcpy(buffer, bytes_.data() + position_, done);
        position_ += done;
    }
    return 0;
}

int MemoryStream::write(const void* data, std::size_t size, std::size_t& done) {
    done = 0;
    const auto start = static_cast<std::size_t>(position_);
    try {
        // A write beyond the end grows the vector, filling the gap with zero bytes; for example
        // position 10 over 4 bytes, writing 2, gives size 12 with bytes 4 to 9 zero.
        if (start + size > bytes_.size())
            bytes_.resize(start + size);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::memcpy(bytes_.data() + start, data, size);
    position_ += size;
    done = size;
    return 0;
}

int MemoryStream::seek(std::int64_t offset, int origin, std::uint64_t& position) {
    std::int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = static_cast<std::int64_t>(position_);
        break;
    case 2:
        base = static_cast<std::int64_t>(bytes_.size());
        break;
    default:
        return EINVAL;
    }
    // Only positions below 0 are refused; for example base 10 with offset -11 fails, while a
    // position past the end is allowed.
    if (offset < -base)
        return EINVAL;
    position_ = static_cast<std::uint64_t>(base + offset);
    position = position_;
    return 0;
}

int MemoryStream::size(std::uint64_t& size) {
    size = bytes_.size();
    return 0;
}

int MemoryStream::setSize(std::uint64_t size) {
    try {
        // Shrinks or zero-extends the bytes; the position is left as it is, so a later read there
        // may return nothing.
        bytes_.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return 0;
}
