#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A few byte values, looked for in a run of bytes sixteen at a time: a search goes through a
// card's text at the speed of memory, stopping only where one of them stands.
class ByteSet {
public:
    // At most this many values are looked for together; a larger set is looked for byte by byte.
    static constexpr int MaxTogether = 8;

    explicit ByteSet(const std::vector<unsigned char>& values = {});

    bool contains(unsigned char value) const { return members_[value]; }
    // The first byte of [from, end) in the set; end when none is.
    const unsigned char* findIn(const unsigned char* from, const unsigned char* end) const;
    // The first byte of [from, end - distance) in the set whose byte distance further on is in
    // then; end - distance when none is. Looking for two bytes at once stops at far fewer
    // places than looking for one.
    const unsigned char* findPairIn(const unsigned char* from, const unsigned char* end,
                                    const ByteSet& then, std::size_t distance) const;

private:
    std::array<bool, 256> members_{};
    std::array<unsigned char, MaxTogether> together_{};
    int count_ = 0;
};
