/*
 * Checks toUtf8 and fromUtf8, the conversions between wide strings and UTF-8: Czech text and
 * characters above U+FFFF must round-trip exactly, and each malformed UTF-8 sequence, or code
 * point with no UTF-8 form, must become one U+FFFD.
 */
#include "archive/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideTextTest, CzechAndWiderLettersSurviveTheRoundTrip) {
    // € takes three UTF-8 bytes and 𝄞 four, as it lies above U+FFFF.
    const std::wstring text = L"Příliš žluťoučký kůň úpěl ďábelské ódy €𝄞";
    const std::string utf8 = toUtf8(text);
    EXPECT_EQ(utf8, "Příliš žluťoučký kůň úpěl ďábelské ódy €𝄞");
    EXPECT_EQ(fromUtf8(utf8), text);
}

struct BrokenUtf8 {
    const char* bytes;
    std::wstring expected;
    friend void PrintTo(const BrokenUtf8& c, std::ostream* out) {
        *out << testing::PrintToString(std::string(c.bytes));
    }
};

class BrokenUtf8Test : public testing::TestWithParam<BrokenUtf8> {};

TEST_P(BrokenUtf8Test, BecomesReplacementCharacters) {
    EXPECT_EQ(fromUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, BrokenUtf8Test,
                         testing::Values(BrokenUtf8{"a\xFD"
                                                    "b",
                                                    L"a\uFFFDb"},                  // CP1250 "ý"
                                         BrokenUtf8{"\xC5", L"\uFFFD"},            // cut short
                                         BrokenUtf8{"\xC0\xAF", L"\uFFFD"},        // overlong "/"
                                         BrokenUtf8{"\xED\xA0\x80", L"\uFFFD"},    // a surrogate
                                         BrokenUtf8{"\xF4\x90\x80\x80", L"\uFFFD"} // past U+10FFFF
                                         ));

TEST(WideTextTest, CodePointsWithoutUtf8FormBecomeReplacementCharacters) {
    const std::wstring text{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    // EF BF BD is U+FFFD in UTF-8, once for each of the two code points.
    EXPECT_EQ(toUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
