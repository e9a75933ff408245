#pragma once

#include <string>
#include <string_view>

// The engine speaks in wide strings (UTF-32 here); file names on Linux are UTF-8 bytes. Both
// directions are done by hand so that the process locale plays no part. A code point that has
// no UTF-8 form and bytes that are not UTF-8 become U+FFFD.
std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);
