/*
 * Converts between wide strings and UTF-8 by hand, one code point at a time. toUtf8 takes each
 * wchar_t as a whole code point and writes one to four bytes. fromUtf8 reads a lead byte, gathers
 * its continuation bytes and then checks the value it built. Anything that is not a Unicode scalar
 * value becomes U+FFFD in either direction, so bad input never fails a conversion.
 */
#include "archive/wide_text.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

std::string toUtf8(std::wstring_view text) {
    std::string result;
    // One byte per unit is exact for ASCII; longer forms grow the string.
    result.reserve(text.size());
    for (const wchar_t unit : text) {
        char32_t c = static_cast<char32_t>(unit);
        // A surrogate or a value above 0x10FFFF becomes U+FFFD, written as the three bytes EF BF
        // BD.
        if (!isScalarValue(c))
            c = Replacement;
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::wstring fromUtf8(std::string_view text) {
    std::wstring result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int length;
        char32_t c;
        char32_t smallest;
        if (lead < 0x80) {
            length = 1, c = lead, smallest = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        } else {
            result += static_cast<wchar_t>(Replacement);
            ++i;
            continue;
        }
        // taken counts the bytes used, the lead included; C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        int taken = 1;
        // Stops at the first byte that is not a continuation, so a cut sequence uses up only its
        // own bytes and the next lead starts afresh.
        while (taken < length && i + taken < text.size() &&
               (static_cast<std::uint8_t>(text[i + taken]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<std::uint8_t>(text[i + taken]) & 0x3F);
            ++taken;
        }
        // A cut or overlong sequence, or one naming a surrogate, is not UTF-8.
        if (taken < length || c < smallest || !isScalarValue(c))
            c = Replacement;
        // C0 80 decodes to 0, which is below smallest 0x80, so it is stored as U+FFFD.
        result += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(taken);
    }
    return result;
}
