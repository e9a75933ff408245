/*
 * Checks that SearchText counts the lines holding a search text the same way whether it is given
 * decoded text or a card member's stored bytes, and checks the name helpers entriesHoldingText,
 * asCardFileName and entryNamed. Each parameterised case is counted twice: once with countLines on
 * the text, and once with countMemberLines on the text's encodeAnsi bytes. So the one expected
 * number holds for both paths. Two seeded random tests widen that agreement to every byte value,
 * NULs, and long repetitive members, using the decoded count as the reference.
 */
#include "search/card_names.h"
#include "search/search_text.h"

#include "platform/ansi_text_file.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One CountLines row: the text searched, the search text, whether letter case counts, and how many
// lines must hold the search text.
struct LinesCase {
    const char* label;
    const char16_t* text;
    const char16_t* wanted;
    Qt::CaseSensitivity sensitivity;
    int lines;
};

// Gives gtest the row's label to print when a case fails, in place of a raw dump of the struct.
void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.label;
}

class CountLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CountLines, CountsEachLineHoldingTheTextOnce) {
    const LinesCase& c = GetParam();
    const SearchText wanted(QString::fromUtf16(c.wanted), c.sensitivity);
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(wanted.countLines(text), c.lines);
    // The same text as a card stores it, decoded and cased in one pass.
    const QByteArray member = encodeAnsi(text);
    ASSERT_EQ(decodeAnsi(member), text);
    EXPECT_EQ(wanted.countMemberLines(member), c.lines);
}

TEST(CountMemberLines, AMemberEndsAtItsFirstNul) {
    const SearchText wanted(QStringLiteral("praha"), Qt::CaseInsensitive);
    // The explicit length keeps the bytes after the NUL in the array. A C-string construction
    // would stop at the NUL and the test would prove nothing.
    EXPECT_EQ(wanted.countMemberLines(QByteArray("Praha\r\n\0Praha\r\n", 14)), 1);
    // A NUL as the very first byte leaves nothing to search, so even a matching line after it is
    // not counted.
    EXPECT_EQ(wanted.countMemberLines(QByteArray("\0Praha", 6)), 0);
}

// Stored text is searched as bytes folded by letter; decoding it and searching the letters must
// give the same counts for every byte a member may hold and every letter a search text may hold.
TEST(CountMemberLines, SearchingTheBytesCountsAsSearchingTheDecodedText) {
    // A fixed-seed linear congruential generator, so a failing member is the same on every run. It
    // returns the upper bits because the low bits of such a generator repeat on short cycles.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // Each byte value, then lines of random bytes, few line breaks and a NUL now and then.
    QList<QByteArray> members;
    // Bytes 1 to 255 in one member. Zero is left out because it would end the member before any
    // other byte.
    QByteArray everyByte;
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    members << everyByte;
    for (int i = 0; i < 300; ++i) {
        QByteArray member;
        for (int n = 0; n < 60; ++n) {
            // Draws 0 to 299: values 256 to 299 become CR or LF (about one draw in seven), so
            // lines stay a few bytes long. A zero draw puts a NUL in now and then.
            const unsigned value = next() % 300;
            member += value >= 256 ? (value % 2 ? '\r' : '\n') : static_cast<char>(value);
        }
        members << member;
    }
    QStringList wanted;
    // Search texts are 1 to 3 bytes cut every 7 bytes from the first 40 members, then decoded.
    // Each is also tried lowered and uppered, so the texts hold letters the members really
    // contain.
    for (const QByteArray& member : members.first(40))
        for (int at = 0; at + 3 < member.size(); at += 7) {
            const QString text = decodeAnsi(member.mid(at, 1 + static_cast<int>(next() % 3)));
            wanted << text << text.toLower() << text.toUpper();
        }
    // Texts of other kinds: a two-letter capital, single letters whose case forms differ, a bare
    // CR that no line can hold, and two characters chosen apart from the members.
    wanted << QString::fromUtf16(u"SS") << QString::fromUtf16(u"Μ") << QString::fromUtf16(u"ſ")
           << QStringLiteral("\r") << QString(QChar(0x20AC)) << QString(QChar(0xFFFD));
    for (const QString& text : wanted)
        for (const auto sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
            const SearchText search(text, sensitivity);
            for (const QByteArray& member : members) {
                // The reference search decodes only the part before the first NUL, because
                // countMemberLines stops there too.
                const QByteArray stored =
                    member.left(member.indexOf('\0') < 0 ? member.size() : member.indexOf('\0'));
                ASSERT_EQ(search.countMemberLines(member), search.countLines(decodeAnsi(stored)))
                    << "searching " << text.toStdString() << " in " << member.toHex().toStdString()
                    << (sensitivity == Qt::CaseSensitive ? ", case counting" : "");
            }
        }
}

// The same over long members, where the bytes are looked at many at a time, the search text's
// first and last letters together: members of a few letters, so that both stand everywhere, at
// every length around the width looked at; and members made to hold the first letters of a
// search text at every place but the text nowhere, which are searched another way.
TEST(CountMemberLines, LongAndHostileMembersCountAsTheDecodedText) {
    // Its own seed, so these members do not depend on how many numbers the previous test drew.
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // A small alphabet with CR, LF and space. Random members then hold the search texts' first and
    // last letters at almost every place, and their lines stay short.
    const QByteArray letters("aAbB\xe1\xc1\r\n ");
    QList<QByteArray> members;
    // One member of each size from 0 to 199, so members end at every offset around any width the
    // bytes are scanned in.
    for (int size = 0; size < 200; ++size) {
        QByteArray member;
        for (int i = 0; i < size; ++i)
            member += letters[static_cast<qsizetype>(next() % letters.size())];
        members << member;
    }
    // Long repetitive members, such as 5000 'a' bytes for "aab", hold the first letters of a
    // search text at every place but the whole text nowhere, or only at the very end.
    members << QByteArray(5000, 'a') << QByteArray("ab").repeated(3000)
            << QByteArray(4000, 'a') + "ab" << QByteArray("aaab\r\n").repeated(900);
    for (const char16_t* text : {u"a", u"ab", u"ba", u"Aá", u"aab", u"aaab", u"b b", u"ááá"})
        for (const auto sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
            const SearchText search(QString::fromUtf16(text), sensitivity);
            for (const QByteArray& member : members)
                ASSERT_EQ(search.countMemberLines(member), search.countLines(decodeAnsi(member)))
                    << "searching " << QString::fromUtf16(text).toStdString() << " in "
                    << member.left(80).toHex().toStdString() << " of " << member.size();
        }
}

// Short names that keep the table rows below on one line each.
constexpr auto Insensitive = Qt::CaseInsensitive;
constexpr auto Sensitive = Qt::CaseSensitive;

INSTANTIATE_TEST_SUITE_P(
    Cases, CountLines,
    ::testing::Values(
        LinesCase{"case ignored", u"Praha\r\nBrno", u"praha", Insensitive, 1},
        LinesCase{"case counts", u"Praha\r\nBrno", u"praha", Sensitive, 0},
        LinesCase{"case counts, exact", u"Praha\r\npraha", u"praha", Sensitive, 1},
        LinesCase{"Czech capitals", u"ŘEKA\r\nČÁP\r\nŽLUŤOUČKÝ KŮŇ", u"řeka", Insensitive, 1},
        LinesCase{"Czech small letters", u"řeka\r\nčáp\r\nžluťoučký kůň", u"ČÁP", Insensitive, 1},
        LinesCase{"Czech, every line", u"Řeka\r\nřeka\r\nŘEKA", u"řEKa", Insensitive, 3},
        LinesCase{"Czech, case counts", u"Řeka\r\nřeka", u"řeka", Sensitive, 1},
        LinesCase{"two hits on one line", u"Praha a Praha\r\nBrno", u"praha", Insensitive, 1},
        LinesCase{"three lines of four", u"Praha\r\nx\r\nv Praze Praha\r\nPRAHA", u"Praha",
                  Insensitive, 3},
        LinesCase{"lone LF and lone CR end lines", u"Praha\nPraha\rPraha", u"praha", Insensitive,
                  3},
        LinesCase{"across the key's =", u"Město=Praha\r\n", u"o=P", Insensitive, 1},
        LinesCase{"empty text matches nothing", u"Praha\r\n\r\n", u"", Insensitive, 0},
        LinesCase{"empty text, case counts", u"Praha", u"", Sensitive, 0},
        LinesCase{"a line break is on no line", u"Praha\r\nBrno", u"Praha\r\nBrno", Sensitive, 0},
        LinesCase{"empty member", u"", u"Praha", Insensitive, 0},
        LinesCase{"hit at the very end", u"x\r\nPraha", u"praha", Insensitive, 1},
        LinesCase{"an upper case of two letters", u"Straße\r\nStrasse\r\nStrase", u"strasse",
                  Insensitive, 2},
        LinesCase{"every Windows-1250 letter", u"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", u"áčďéěíňóřšťúůýž", Insensitive,
                  1}),
    [](const ::testing::TestParamInfo<LinesCase>& param) {
        // Turns a row's label into its test name. gtest allows only letters, digits and '_', so
        // "case counts, exact" becomes "case_counts__exact".
        std::string name;
        for (const char* c = param.param.label; *c != 0; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(NameSearch, ListsTheEntriesHoldingTheTextInListOrder) {
    const QStringList entries{QStringLiteral("Recept.krt"), QStringLiteral("Auto.krt"),
                              QStringLiteral("řeka.krt"), QStringLiteral("ŘEKA2.krt"),
                              QStringLiteral("Přítel.KRT")};
    // Indices come back in list order. "KRT" matches every entry, because both ".krt" and ".KRT"
    // match when case is ignored.
    EXPECT_EQ(entriesHoldingText(entries, QStringLiteral("KRT")), QList<int>({0, 1, 2, 3, 4}));
    // Only the two river names match "Řek", whatever their case. "Recept" and "Přítel" hold no
    // such run of letters.
    EXPECT_EQ(entriesHoldingText(entries, QStringLiteral("Řek")), QList<int>({2, 3}));
    EXPECT_EQ(entriesHoldingText(entries, QStringLiteral("auto")), QList<int>({1}));
    EXPECT_EQ(entriesHoldingText(entries, QStringLiteral("kolo")), QList<int>());
    // An empty search text, like an empty list, gives no entries rather than every entry.
    EXPECT_EQ(entriesHoldingText(entries, QString()), QList<int>());
    EXPECT_EQ(entriesHoldingText({}, QStringLiteral("krt")), QList<int>());
}

// ".krt" is appended unless the typed name already ends in it, in any case. ".krt" followed by
// anything, even a backslash or another part, does not count, and an empty name becomes ".krt".
TEST(NameSearch, AWholeNameGetsTheCardExtensionUnlessItHasIt) {
    const struct {
        const char16_t* typed;
        const char16_t* name;
    } cases[] = {
        {u"recept", u"recept.krt"},
        {u"recept.KRT", u"recept.KRT"},
        {u"recept.krt", u"recept.krt"},
        {u"recept.Krt", u"recept.Krt"},
        {u"recept.txt", u"recept.txt.krt"},
        {u"a.krt.b", u"a.krt.b.krt"},
        {u"a.krt\\b", u"a.krt\\b.krt"},
        {u"a.k:rt", u"a.k:rt.krt"},
        {u"C:\\x.krt", u"C:\\x.krt"},
        {u"", u".krt"},
        {u".krt", u".krt"},
        {u"řeka", u"řeka.krt"},
    };
    // The typed text goes into the failure message so a failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(asCardFileName(QString::fromUtf16(c.typed)), QString::fromUtf16(c.name))
            << QString::fromUtf16(c.typed).toStdString();
}

TEST(NameSearch, AWholeNameIsFoundIgnoringCaseTheExactNameFirst) {
    const QStringList entries{QStringLiteral("JAN.krt"), QStringLiteral("Recept.krt"),
                              QStringLiteral("Jan.krt"), QStringLiteral("Řeka.krt")};
    // With no exact match, a name matching in any case is accepted.
    EXPECT_EQ(entryNamed(entries, QStringLiteral("recept.krt")), 1);
    EXPECT_EQ(entryNamed(entries, QStringLiteral("RECEPT.KRT")), 1);
    // "Jan.krt" matches entry 2 exactly and wins over "JAN.krt", which comes first. "jan.krt" has
    // no exact match and falls to the first match in any case, entry 0.
    EXPECT_EQ(entryNamed(entries, QStringLiteral("Jan.krt")), 2);
    EXPECT_EQ(entryNamed(entries, QStringLiteral("jan.krt")), 0);
    EXPECT_EQ(entryNamed(entries, QStringLiteral("řeka.krt")), 3);
    // No extension is added here: a name without ".krt" finds nothing.
    EXPECT_EQ(entryNamed(entries, QStringLiteral("Recept")), -1);
    EXPECT_EQ(entryNamed(entries, QStringLiteral("Auto.krt")), -1);
}

} // namespace
