#pragma once

#include "archive/byte_stream.h"

#include <cstdint>

// Passes writes on to another stream up to a number of bytes and refuses the first write that
// would go past it (EFBIG, nothing of it written), so an entry that unpacks to more than it
// declared never reaches the disk or memory beyond the bound: the engine stops such an entry
// only when its sizes come before the data.
class BoundedStream final : public ByteStream {
public:
    BoundedStream(ByteStream& target, std::uint64_t bound) : target_(target), bound_(bound) {}

    int read(void* buffer, std::size_t size, std::size_t& done) override;
    int write(const void* data, std::size_t size, std::size_t& done) override;
    int seek(std::int64_t offset, int origin, std::uint64_t& position) override;
    int size(std::uint64_t& size) override;
    int setSize(std::uint64_t size) override;

    // Whether a write was refused for going past the bound.
    bool overflowed() const { return overflowed_; }
    // The errno of the first write the target itself failed (a full disk), or 0: such a fault
    // is the receiving side's, not the data's.
    int targetError() const { return targetError_; }

private:
    ByteStream& target_;
    std::uint64_t bound_;
    std::uint64_t position_ = 0;
    bool overflowed_ = false;
    int targetError_ = 0;
};
