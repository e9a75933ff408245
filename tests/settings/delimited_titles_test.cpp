/*
 * Tests the conversion between a line of column titles and a list of titles. splitDelimitedTitles
 * treats semicolons, and also runs of blanks or tabs, as separators; a title that opens with a
 * double quote keeps blanks, semicolons and doubled quotes inside it. joinDelimitedTitles quotes
 * only the titles that need it, so splitting its output must give back the same list. Table cases
 * pin the edge rules. Two generated searches check that round trip over every short combination of
 * awkward pieces and over random titles from a fixed seed.
 */
#include "settings/delimited_titles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// Builds titles from UTF-8 literals so accented letters compare equal to those in the
// QStringLiteral lines.
QStringList titlesOf(std::initializer_list<const char*> titles) {
    QStringList result;
    for (const char* title : titles)
        result.append(QString::fromUtf8(title));
    return result;
}

struct SplitCase {
    const char* name;
    QString line;
    QStringList titles;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesTheTitles) {
    EXPECT_EQ(splitDelimitedTitles(GetParam().line), GetParam().titles);
}

// Edge rules: a semicolon always ends a title, so a trailing one adds an empty title unless only
// blanks follow it. A quote opens a quoted title only at the title's start, and a missing closing
// quote takes the rest of the line. Text right after a closing quote starts a new title, and a NUL
// ends the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"Empty", QString(), {}}, SplitCase{"OnlyBlanks", QStringLiteral(" \t "), {}},
        SplitCase{"TwoTitles", QStringLiteral("Věc;Hodnota"), titlesOf({"Věc", "Hodnota"})},
        SplitCase{"BlankSplitsAnUnquotedTitle", QStringLiteral("Moje věc;Hodnota"),
                  titlesOf({"Moje", "věc", "Hodnota"})},
        SplitCase{"QuotedTitleKeepsItsBlank", QStringLiteral("\"Moje věc\";Hodnota"),
                  titlesOf({"Moje věc", "Hodnota"})},
        SplitCase{"RunsOfBlanksSeparate", QStringLiteral("a   b\t\tc"), titlesOf({"a", "b", "c"})},
        SplitCase{"BlanksAroundDelimiters", QStringLiteral("  a ;  b  "), titlesOf({"a", "b"})},
        SplitCase{"TwoDelimitersGiveAnEmptyTitle", QStringLiteral("a;;b"),
                  titlesOf({"a", "", "b"})},
        SplitCase{"TrailingDelimiterAddsAnEmptyTitle", QStringLiteral("Věc;Hodnota;"),
                  titlesOf({"Věc", "Hodnota", ""})},
        SplitCase{"TrailingDelimiterThenBlankAddsNothing", QStringLiteral("a; "), titlesOf({"a"})},
        SplitCase{"LoneDelimiter", QStringLiteral(";"), titlesOf({"", ""})},
        SplitCase{"LeadingDelimiter", QStringLiteral(";a"), titlesOf({"", "a"})},
        SplitCase{"DoubledQuotes", QStringLiteral("\"a\"\"b\";c"), titlesOf({"a\"b", "c"})},
        SplitCase{"TwoQuotesAreOneEmptyTitle", QStringLiteral("\"\""), titlesOf({""})},
        SplitCase{"QuotedDelimiter", QStringLiteral("\"a;b\" c"), titlesOf({"a;b", "c"})},
        SplitCase{"MissingClosingQuoteTakesTheRest", QStringLiteral("x;\"a b;c"),
                  titlesOf({"x", "a b;c"})},
        SplitCase{"MissingClosingQuoteAfterDoubledQuote", QStringLiteral("\"ab\"\""),
                  titlesOf({"ab\""})},
        SplitCase{"TextRightAfterClosingQuoteIsTheNextTitle", QStringLiteral("\"a\"b"),
                  titlesOf({"a", "b"})},
        SplitCase{"QuoteInsideUnquotedTitleIsKept", QStringLiteral("x\"y;z"),
                  titlesOf({"x\"y", "z"})},
        SplitCase{"EmptyQuotedTitleBetween", QStringLiteral("Předmět;\"\";Hodnota"),
                  titlesOf({"Předmět", "", "Hodnota"})},
        SplitCase{"NulEndsTheLine", QString::fromUtf16(u"a\0b;c", 5), titlesOf({"a"})}),
    [](const auto& p) { return std::string(p.param.name); });

struct JoinCase {
    const char* name;
    QStringList titles;
    QString line;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class Join : public ::testing::TestWithParam<JoinCase> {};

// Each case checks both directions: the exact joined text, and that splitting it restores the
// list.
TEST_P(Join, GivesTheLineThatReadsBackTheSameTitles) {
    EXPECT_EQ(joinDelimitedTitles(GetParam().titles), GetParam().line);
    EXPECT_EQ(splitDelimitedTitles(GetParam().line), GetParam().titles);
}

// Worked joins: an empty list gives an empty line, but a single empty title needs a pair of quotes
// to differ from it. A trailing empty title becomes a trailing semicolon. A blank, tab, semicolon
// or quote makes a title quoted, with inner quotes doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, Join,
    ::testing::Values(
        JoinCase{"NoTitles", {}, QString()},
        JoinCase{"SingleEmptyTitle", titlesOf({""}), QStringLiteral("\"\"")},
        JoinCase{"TwoTitles", titlesOf({"Věc", "Hodnota"}), QStringLiteral("Věc;Hodnota")},
        JoinCase{"TitleWithBlank", titlesOf({"Moje věc", "Hodnota"}),
                 QStringLiteral("\"Moje věc\";Hodnota")},
        JoinCase{"TitleWithQuote", titlesOf({"a\"b"}), QStringLiteral("\"a\"\"b\"")},
        JoinCase{"TitleWithDelimiter", titlesOf({"a;b"}), QStringLiteral("\"a;b\"")},
        JoinCase{"TitleWithTab", titlesOf({"a\tb"}), QStringLiteral("\"a\tb\"")},
        JoinCase{"LastTitleEmpty", titlesOf({"a", ""}), QStringLiteral("a;")},
        JoinCase{"TwoEmptyTitles", titlesOf({"", ""}), QStringLiteral(";")},
        JoinCase{"ThreeEmptyTitles", titlesOf({"", "", ""}), QStringLiteral(";;")},
        JoinCase{"EmptyTitleFirst", titlesOf({"", "a"}), QStringLiteral(";a")},
        JoinCase{"EmptyTitleInside", titlesOf({"a", "", "b"}), QStringLiteral("a;;b")}),
    [](const auto& p) { return std::string(p.param.name); });

// Splitting drops unquoted blanks, so joining the split list puts a semicolon between "Moje" and
// "věc", and the blanks around titles are gone.
TEST(DelimitedTitles, ShowingSplitTitlesAgainReflectsHowTheyWereSplit) {
    EXPECT_EQ(joinDelimitedTitles(splitDelimitedTitles(QStringLiteral("Moje věc;Hodnota"))),
              QStringLiteral("Moje;věc;Hodnota"));
    EXPECT_EQ(joinDelimitedTitles(splitDelimitedTitles(QStringLiteral("  a ;  b ;"))),
              QStringLiteral("a;b;"));
}

// Every list of up to three titles made of these pieces must read back unchanged.
TEST(DelimitedTitles, JoinReadsBackEveryListOfSmallTitles) {
    // The pieces cover empty text, blanks, a tab, semicolons, single and doubled quotes, and a
    // non-ASCII letter next to a quote.
    const QStringList pieces =
        titlesOf({"", "a", " ", ";", "\"", "a b", "\"\"", ";;", "\t", "ř\"", " a", "a;"});
    // Starts from the empty list, and each pass extends only the lists of the previous length, so
    // every list of length 0 to 3 appears once: 1 + 12 + 144 + 1728 = 1885 lists.
    std::vector<QStringList> lists{{}};
    for (int length = 1; length <= 3; ++length) {
        std::vector<QStringList> longer;
        for (const QStringList& list : lists)
            if (list.size() == length - 1)
                for (const QString& piece : pieces)
                    longer.push_back(list + QStringList{piece});
        lists.insert(lists.end(), longer.begin(), longer.end());
    }
    for (const QStringList& titles : lists) {
        const QString line = joinDelimitedTitles(titles);
        EXPECT_EQ(splitDelimitedTitles(line), titles) << line.toStdString();
    }
}

TEST(DelimitedTitles, JoinReadsBackGeneratedTitles) {
    // The alphabet mixes the delimiter, a blank, a quote, a tab, a non-ASCII letter and a control
    // character with plain letters.
    const QString alphabet = QStringLiteral("a; \"\tžX\x01");
    // A fixed seed makes the 2000 rounds produce the same titles on every run, so any failure can
    // be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> titleCount(0, 5);
    std::uniform_int_distribution<int> titleLength(0, 6);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(alphabet.size()) - 1);
    for (int round = 0; round < 2000; ++round) {
        QStringList titles;
        const int count = titleCount(random);
        for (int t = 0; t < count; ++t) {
            QString title;
            const int length = titleLength(random);
            for (int i = 0; i < length; ++i)
                title += alphabet[letter(random)];
            titles.append(title);
        }
        const QString line = joinDelimitedTitles(titles);
        // ASSERT stops at the first mismatch and prints the joined line, instead of reporting
        // every later round.
        ASSERT_EQ(splitDelimitedTitles(line), titles) << line.toStdString();
    }
}

} // namespace
