#include "search/matching_lines.h"
#include "search/search_text.h"

#include "platform/ansi_text_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

QString q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The lines of member that hold text, as the search finds them with its count: the count must
// be the lines found when none are left out.
QList<MatchingLine> linesIn(const QByteArray& member, const QString& text,
                            Qt::CaseSensitivity sensitivity, int limit = 1000) {
    FoundLines found;
    const int count = SearchText(text, sensitivity).findMemberLines(member, limit, found);
    EXPECT_EQ(count < limit ? count : limit, found.size());
    QList<MatchingLine> lines;
    for (qsizetype i = 0; i < found.size(); ++i)
        lines.append(found.at(i));
    return lines;
}

// A line as a result row marks it: the match in brackets.
QString marked(const MatchingLine& line) {
    return line.text.left(line.matchStart) + u'[' +
           line.text.mid(line.matchStart, line.matchLength) + u']' +
           line.text.mid(line.matchStart + line.matchLength);
}

struct LinesCase {
    const char* label;
    const char16_t* member;
    const char16_t* wanted;
    Qt::CaseSensitivity sensitivity;
    QList<const char16_t*> shown;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.label;
}

class MatchingLines : public ::testing::TestWithParam<LinesCase> {};

// The lines found are the lines counted, in order, each with its first match marked on the
// letters as stored, whatever their case.
TEST_P(MatchingLines, AreTheCountedLinesWithTheirMatchMarked) {
    const LinesCase& c = GetParam();
    const QByteArray member = encodeAnsi(q(c.member));
    ASSERT_EQ(decodeAnsi(member), q(c.member));
    const QList<MatchingLine> lines = linesIn(member, q(c.wanted), c.sensitivity);
    QStringList shown;
    for (const MatchingLine& line : lines)
        shown << marked(line);
    QStringList expected;
    for (const char16_t* line : c.shown)
        expected << q(line);
    EXPECT_EQ(shown, expected);
    // The count of the decoded text, by another way.
    EXPECT_EQ(lines.size(), SearchText(q(c.wanted), c.sensitivity).countLines(q(c.member)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchingLines,
    ::testing::Values(
        LinesCase{"each line break ends a line",
                  u"Praha\r\nv Praze\rPRAHA je\nmám rád praha",
                  u"praha",
                  Qt::CaseInsensitive,
                  {u"[Praha]", u"[PRAHA] je", u"mám rád [praha]"}},
        LinesCase{"the first match of a line is marked",
                  u"Město=Praha, praha",
                  u"PRAHA",
                  Qt::CaseInsensitive,
                  {u"Město=[Praha], praha"}},
        LinesCase{"Czech capitals match their small letters",
                  u"Řeka=Vltava\r\nna řece ŘEKA\r\nřečiště",
                  u"řeka",
                  Qt::CaseInsensitive,
                  {u"[Řeka]=Vltava", u"na řece [ŘEKA]"}},
        LinesCase{"letter case counts when asked to",
                  u"Řeka=Vltava\r\nřeka",
                  u"řeka",
                  Qt::CaseSensitive,
                  {u"[řeka]"}},
        LinesCase{"a letter whose capital is longer is marked whole",
                  u"Straße 5\r\nSTRASSE 6",
                  u"strasse",
                  Qt::CaseInsensitive,
                  {u"[Straße] 5", u"[STRASSE] 6"}},
        LinesCase{"a match across the key and the value",
                  u"Kde=praha",
                  u"e=p",
                  Qt::CaseInsensitive,
                  {u"Kd[e=p]raha"}},
        LinesCase{"an empty text is on no line", u"Praha", u"", Qt::CaseInsensitive, {}},
        LinesCase{"a text holding a line break is on no line",
                  u"a\r\nb",
                  u"a\r\nb",
                  Qt::CaseInsensitive,
                  {}},
        LinesCase{
            "a tab shows as a space", u"a\tPraha", u"praha", Qt::CaseInsensitive, {u"a [Praha]"}}));

// Over members of every byte, with line breaks of every kind, the lines found are exactly the
// lines of the decoded text that hold the search text, each holding the text in its marked letters
// (a match may mark a whole "ß" for one of its two "S").
TEST(MatchingLines, AreTheCountedLinesOverAnyBytes) {
    std::mt19937 random(22);
    const QByteArray alphabet = QByteArray("aAbB\r\n\r\n\xdf\xe8\xc8\x9a\x8a ") + "SsEe";
    for (int round = 0; round < 2000; ++round) {
        QByteArray member;
        const int size = static_cast<int>(random() % 60);
        for (int i = 0; i < size; ++i)
            member += round % 3 == 0 ? static_cast<char>(random() % 256)
                                     : alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        for (const char16_t* text : {u"a", u"ab", u"ss", u"š", u"ß", u"Č", u"b\u00e8"})
            for (const Qt::CaseSensitivity sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
                const QList<MatchingLine> lines = linesIn(member, q(text), sensitivity);
                const QString decoded = decodeAnsi(
                    member.left(member.indexOf('\0') < 0 ? member.size() : member.indexOf('\0')));
                ASSERT_EQ(lines.size(), SearchText(q(text), sensitivity).countLines(decoded))
                    << member.toHex().toStdString() << " " << q(text).toStdString();
                for (const MatchingLine& line : lines) {
                    const QString found = line.text.mid(line.matchStart, line.matchLength);
                    ASSERT_TRUE(sensitivity == Qt::CaseSensitive
                                    ? found == q(text)
                                    : upperCase(found).contains(upperCase(q(text))))
                        << marked(line).toStdString() << " " << q(text).toStdString();
                }
            }
    }
}

TEST(MatchingLines, AMemberEndsAtItsFirstNulAndTheLinesAtTheLimit) {
    const QString praha = QStringLiteral("praha");
    EXPECT_EQ(linesIn(QByteArray("Praha\r\n\0Praha\r\n", 14), praha, Qt::CaseInsensitive).size(),
              1);
    // Past the limit the lines are counted, not kept.
    const QByteArray many = QByteArray("praha\r\n").repeated(50);
    FoundLines lines;
    EXPECT_EQ(SearchText(praha, Qt::CaseInsensitive).findMemberLines(many, 7, lines), 50);
    EXPECT_EQ(lines.size(), 7);
    // Lines already found count towards the limit, and a member's lines follow them, whether
    // its letters are matched as bytes or, with a "ß" among them, as text.
    for (const QByteArray& member : {QByteArray("praha 1\r\npraha 2\r\npraha 3"),
                                     QByteArray("praha 1\r\npraha 2\r\npraha 3 \xdf")}) {
        lines.truncate(1);
        EXPECT_EQ(SearchText(praha, Qt::CaseInsensitive).findMemberLines(member, 3, lines), 3);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.at(0).text, QStringLiteral("praha"));
        EXPECT_EQ(lines.at(1).text, QStringLiteral("praha 1"));
        EXPECT_EQ(lines.at(2).text, QStringLiteral("praha 2"));
        EXPECT_EQ(lines.at(2).matchStart, 0);
        EXPECT_EQ(lines.at(2).matchLength, 5);
    }
}

// A long line is kept as a piece around its match, with "…" where it was cut, so a hostile
// card's megabyte line is not copied for every row.
TEST(MatchingLines, ALongLineIsCutAroundTheMatch) {
    const QString ellipsis(QChar(0x2026));
    const QString start = QString(300, u'a');
    const QString end = QString(300, u'b');
    const struct {
        QString line;
        QString before; // what the piece holds before the match
        QString after;  // and after it
    } cases[] = {
        {QStringLiteral("Praha") + end, QString(), end.left(195) + ellipsis},
        {start + QStringLiteral("Praha") + end, ellipsis + start.right(60),
         end.left(135) + ellipsis},
        {start + QStringLiteral("Praha"), ellipsis + start.right(195), QString()},
    };
    for (const auto& c : cases) {
        const QList<MatchingLine> lines =
            linesIn(encodeAnsi(c.line), QStringLiteral("PRAHA"), Qt::CaseInsensitive);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(marked(lines[0]), c.before + QStringLiteral("[Praha]") + c.after);
        EXPECT_LE(lines[0].text.size(), LineMatcher::PieceLength + 2);
    }
    // A search text longer than the piece marks as much of it as the piece holds.
    const QString longText = QString(500, u'x');
    const MatchingLine piece = linePiece(QString(start + longText), {300, 500});
    EXPECT_EQ(piece.text, ellipsis + start.right(60) + longText.left(140) + ellipsis);
    EXPECT_EQ(piece.matchStart, 61);
    EXPECT_EQ(piece.matchLength, 140);
}

// Letters are matched through a table of their upper cases, not by upper-casing each text: for
// every letter the match is where upper-casing the whole text puts it, on that one letter.
TEST(MatchingLines, EveryLetterMatchesItsUpperCaseInPlace) {
    QList<unsigned> wrong;
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        if (QChar::isSurrogate(unit) || unit == u'-')
            continue;
        const QString letter(QChar(static_cast<char16_t>(unit)));
        const std::optional<TextMatch> found =
            LineMatcher(upperCase(letter), Qt::CaseInsensitive)
                .firstMatch(QStringLiteral("-") + letter + QStringLiteral("-"));
        if (!found || found->start != 1 || found->length != 1)
            wrong.append(static_cast<unsigned>(unit));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " letters, the first U+" << std::hex
                                 << wrong.value(0);
}

TEST(MatchingLines, FirstMatchInAName) {
    const LineMatcher wanted(q(u"řek"), Qt::CaseInsensitive);
    const std::optional<TextMatch> found = wanted.firstMatch(q(u"Malá Řeka.krt"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->start, 5);
    EXPECT_EQ(found->length, 3);
    EXPECT_FALSE(wanted.firstMatch(q(u"Reka.krt")));
    EXPECT_FALSE(LineMatcher(QString(), Qt::CaseInsensitive).firstMatch(q(u"Řeka.krt")));
}

} // namespace
