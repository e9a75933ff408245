#pragma once

#include <cstdint>

// The largest table or note a search reads into memory. A real card's table and note are a few
// kilobytes (thousands of lines stay under a megabyte), so a member that claims or unpacks to
// more is taken for a hostile card and reported as unreadable rather than read.
inline constexpr std::uint64_t TextMemberLimit = 16u << 20;
