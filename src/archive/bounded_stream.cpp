/*
 * Wraps another stream, counting the position and refusing writes or sizes past a fixed bound.
 * Reads, seeks and size queries pass through, and the position follows them. Refusals set
 * overflowed_; the target's own write and size failures are kept apart in targetError_.
 */
#include "archive/bounded_stream.h"

#include <cerrno>

int BoundedStream::read(void* buffer, std::size_t size, std::size_t& done) {
    const int error = target_.read(buffer, size, done);
    // done is counted even when the target reports an error.
    position_ += done;
    return error;
}

int BoundedStream::write(const void* data, std::size_t size, std::size_t& done) {
    done = 0;
    // size is checked against bound_ first so bound_ - size cannot wrap; for example bound 100,
    // position 90 and size 20 give 90 > 80, refused. Once set, overflowed_ refuses every later
    // write.
    if (overflowed_ || size > bound_ || position_ > bound_ - size) {
        overflowed_ = true;
        return EFBIG;
    }
    const int error = target_.write(data, size, done);
    position_ += done;
    // Only the first target error is kept.
    if (error != 0 && targetError_ == 0)
        targetError_ = error;
    return error;
}

int BoundedStream::seek(std::int64_t offset, int origin, std::uint64_t& position) {
    const int error = target_.seek(offset, origin, position);
    if (error == 0)
        position_ = position;
    return error;
}

int BoundedStream::size(std::uint64_t& size) {
    return target_.size(size);
}

int BoundedStream::setSize(std::uint64_t size) {
    // Unlike write, a refused size does not set overflowed_.
    if (size > bound_)
        return EFBIG;
    const int error = target_.setSize(size);
    if (error != 0 && targetError_ == 0)
        targetError_ = error;
    return error;
}
