#pragma once

#include <atomic>
#include <cstdint>

// The count of references held to one object of ours. Atomic: the engine may take and drop
// references from its worker threads.
class ReferenceCount {
public:
    std::uint32_t add() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Answers the references left; the holder ends itself at 0.
    std::uint32_t drop() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::uint32_t> count_{0};
};
