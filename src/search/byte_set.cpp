/*
 * Finds the first byte that belongs to a small set, or the first place where such a byte has a
 * byte of a second set a fixed distance after it. The constructor fills a 256-entry membership
 * table and keeps the first MaxTogether distinct values aside. On x86-64 those values are compared
 * with 32 or 16 bytes per step. A byte-by-byte loop over the table then confirms where the vector
 * loop stopped, or goes through the tail that is shorter than one block.
 */
#include "search/byte_set.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Each distinct value is counted once. count_ keeps counting past MaxTogether while together_
// keeps only the first eight, so ten distinct values give count_ 10 and send findIn to the
// byte-by-byte loop.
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

namespace {

#if defined(__x86_64__)
// Thirty-two bytes at a time on processors that can (nearly all made since 2013), sixteen on
// the others.
__attribute__((target("avx2"))) const unsigned char* findWide(const unsigned char* from,
                                                              const unsigned char* end,
                                                              const unsigned char* values,
                                                              int count) {
    __m256i wanted[ByteSet::MaxTogether];
    for (int i = 0; i < count; ++i)
        wanted[i] = _mm256_set1_epi8(static_cast<char>(values[i]));
    // Stops when fewer than 32 bytes are left: 40 bytes without a match return from + 32, and the
    // last 8 are checked by the caller's loop.
    while (end - from >= 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        __m256i found = _mm256_cmpeq_epi8(block, wanted[0]);
        for (int i = 1; i < count; ++i)
            found = _mm256_or_si256(found, _mm256_cmpeq_epi8(block, wanted[i]));
        // movemask sets one bit per matching byte in memory order, so the lowest set bit, counted
        // by ctz, is the first match.
        if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(found)); mask != 0)
            return from + __builtin_ctz(mask);
        from += 32;
    }
    return from;
}

const unsigned char* findNarrow(const unsigned char* from, const unsigned char* end,
                                const unsigned char* values, int count) {
    __m128i wanted[ByteSet::MaxTogether];
    for (int i = 0; i < count; ++i)
        wanted[i] = _mm_set1_epi8(static_cast<char>(values[i]));
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i found = _mm_cmpeq_epi8(block, wanted[0]);
        for (int i = 1; i < count; ++i)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(block, wanted[i]));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
        from += 16;
    }
    return from;
}

__attribute__((target("avx2"))) const unsigned char*
findPairWide(const unsigned char* from, const unsigned char* end, const unsigned char* values,
             int count, const unsigned char* thenValues, int thenCount, std::size_t distance) {
    __m256i wanted[ByteSet::MaxTogether];
    __m256i then[ByteSet::MaxTogether];
    for (int i = 0; i < count; ++i)
        wanted[i] = _mm256_set1_epi8(static_cast<char>(values[i]));
    for (int i = 0; i < thenCount; ++i)
        then[i] = _mm256_set1_epi8(static_cast<char>(thenValues[i]));
    // Both 32-byte loads must end before end. With distance 2 and 40 bytes, the first step reads
    // bytes 0–31 and 2–33; then only 8 bytes remain, fewer than 34, and the scalar loop finishes.
    while (static_cast<std::size_t>(end - from) >= 32 + distance) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i later = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + distance));
        __m256i found = _mm256_cmpeq_epi8(block, wanted[0]);
        for (int i = 1; i < count; ++i)
            found = _mm256_or_si256(found, _mm256_cmpeq_epi8(block, wanted[i]));
        __m256i foundThen = _mm256_cmpeq_epi8(later, then[0]);
        for (int i = 1; i < thenCount; ++i)
            foundThen = _mm256_or_si256(foundThen, _mm256_cmpeq_epi8(later, then[i]));
        // A byte position survives only when it matches this set and the byte distance further on
        // matches then.
        found = _mm256_and_si256(found, foundThen);
        if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(found)); mask != 0)
            return from + __builtin_ctz(mask);
        from += 32;
    }
    return from;
}

// Evaluated once at static initialization, so each search picks the 32- or 16-byte path without
// asking the processor again.
const bool hasWideCompare = __builtin_cpu_supports("avx2");
#endif

} // namespace

const unsigned char* ByteSet::findIn(const unsigned char* from, const unsigned char* end) const {
    if (count_ == 0 || from >= end)
        return end;
    if (count_ == 1) {
        const void* found = std::memchr(from, together_[0], static_cast<std::size_t>(end - from));
        return found != nullptr ? static_cast<const unsigned char*>(found) : end;
    }
#if defined(__x86_64__)
    // The vector loop returns either a match or the start of the tail. The loop below then stops
    // at once on that match or checks the remaining bytes.
    if (count_ <= MaxTogether)
        from = hasWideCompare ? findWide(from, end, together_.data(), count_)
                              : findNarrow(from, end, together_.data(), count_);
#endif
    while (from < end && !members_[*from])
        ++from;
    return from;
}

const unsigned char* ByteSet::findPairIn(const unsigned char* from, const unsigned char* end,
                                         const ByteSet& then, std::size_t distance) const {
    // With no room for a pair, end minus the length is returned, which is from itself.
    if (static_cast<std::size_t>(end - from) <= distance)
        return end - std::min(distance, static_cast<std::size_t>(end - from));
#if defined(__x86_64__)
    // Only the 32-byte path has a pair variant. Without AVX2, or with an empty or too large set,
    // the whole range goes byte by byte.
    if (hasWideCompare && count_ > 0 && count_ <= MaxTogether && then.count_ > 0 &&
        then.count_ <= MaxTogether)
        from = findPairWide(from, end, together_.data(), count_, then.together_.data(), then.count_,
                            distance);
#endif
    const unsigned char* const last = end - distance;
    // from < last keeps from[distance] before end.
    while (from < last && !(members_[*from] && then.members_[from[distance]]))
        ++from;
    return from;
}
