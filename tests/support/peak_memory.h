#pragma once

#include <cstdint>

// How much memory this process took at its peak since the measurement began, beyond what it
// held then. Linux lets a process set its peak back to its current use (clear_refs 5), so each
// measurement stands alone even in a long test run.
class PeakMemory {
public:
    PeakMemory();
    std::int64_t grownBytes() const;

private:
    std::int64_t startBytes_ = 0;
};

// Whether the build carries AddressSanitizer, whose shadow and quarantine multiply every use.
constexpr bool sanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}
