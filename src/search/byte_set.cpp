#include "search/byte_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ByteSet::ByteSet(const std::vector<unsigned char>& values) {
    for (const unsigned char value : values) {
        if (members_[value])
            continue;
        members_[value] = true;
        if (count_ < MaxTogether)
            together_[static_cast<std::size_t>(count_)] = value;
        ++count_;
    }
}

const unsigned char* ByteSet::findIn(const unsigned char* from, const unsigned char* end) const {
    if (count_ == 0)
        return end;
#if defined(__SSE2__)
    if (count_ <= MaxTogether) {
        __m128i wanted[MaxTogether];
        for (int i = 0; i < count_; ++i)
            wanted[i] = _mm_set1_epi8(static_cast<char>(together_[static_cast<std::size_t>(i)]));
        while (end - from >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            __m128i found = _mm_cmpeq_epi8(block, wanted[0]);
            for (int i = 1; i < count_; ++i)
                found = _mm_or_si128(found, _mm_cmpeq_epi8(block, wanted[i]));
            if (const int mask = _mm_movemask_epi8(found); mask != 0)
                return from + __builtin_ctz(static_cast<unsigned>(mask));
            from += 16;
        }
    }
#endif
    while (from < end && !members_[*from])
        ++from;
    return from;
}
