// The card list's text laid out on pages: header lines, page breaks and lines too wide.

#include "platform/program_info.h"
#include "printing/card_list_print.h"
#include "qt_print.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(CardListLines, HeaderThenTheNamesInOrder) {
    // The header is the list's title, the web address text and a blank line, and it appears even
    // when there are no names.
    const QStringList header{QStringLiteral("Vorkelund Kartotéka - seznam souborů"),
                             ProgramInfo::webAddressText(), QString()};
    EXPECT_EQ(cardListLines({}), header);
    const QStringList names{QStringLiteral("b.krt"), QStringLiteral("a.krt")};
    // Names keep the order they are given in, so b.krt stays before a.krt.
    EXPECT_EQ(cardListLines(names), header + names);
}

TEST(TextPages, BreakPagesWhenTheNextLineWouldPassTheBottom) {
    const QFontMetrics metrics(cardListFont());
    const int lh = metrics.height();
    struct Case {
        int lines;
        int pageHeight;
        QList<int> perPage;
    };
    // A page takes as many whole lines as fit in its height, but always at least one. Worked: 5·lh
    // + lh/2 holds 5 lines, so 12 lines give 5, 5 and 2. lh − 1 holds no whole line, so each of 4
    // lines gets a page of its own.
    const QList<Case> cases = {
        {3, 10 * lh, {3}},         {10, 10 * lh, {10}},
        {11, 10 * lh, {10, 1}},    {12, 5 * lh + lh / 2, {5, 5, 2}},
        {4, lh - 1, {1, 1, 1, 1}}, // a page lower than a line still takes one line
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("karta %1.krt").arg(i);
        // A width of 2000 is wide enough that no line is split.
        const QList<QStringList> pages = layOutTextPages(lines, metrics, QSize(2000, c.pageHeight));
        QList<int> perPage;
        QStringList joined;
        for (const QStringList& page : pages) {
            perPage << static_cast<int>(page.size());
            joined << page;
        }
        EXPECT_EQ(perPage, c.perPage) << c.lines << " lines, page " << c.pageHeight;
        // Every line appears exactly once, in order, across the pages.
        EXPECT_EQ(joined, lines);
    }
}

TEST(TextPages, LineWiderThanThePageContinuesOnTheNextLine) {
    const QFontMetrics metrics(cardListFont());
    const QString wide = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy ").repeated(6);
    struct Case {
        int width;
        int minimumPieces;
    };
    // The widths run from wider than the text, through half of it and 200, down to 1, where each
    // character becomes its own piece.
    const QList<Case> cases = {{metrics.horizontalAdvance(wide) + 1, 1},
                               {metrics.horizontalAdvance(wide) / 2, 2},
                               {200, 4},
                               {1, static_cast<int>(wide.size())}};
    for (const Case& c : cases) {
        const QList<QStringList> pages = layOutTextPages({QStringLiteral("a"), wide, QString()},
                                                         metrics, QSize(c.width, 100000));
        ASSERT_EQ(pages.size(), 1);
        const QStringList lines = pages.first();
        ASSERT_GE(lines.size(), 2 + c.minimumPieces) << "width " << c.width;
        EXPECT_EQ(lines.first(), QStringLiteral("a"));
        EXPECT_EQ(lines.last(), QString());
        const QStringList pieces = lines.mid(1, lines.size() - 2);
        // Joining the pieces gives back the line exactly, so no space or letter is dropped at a
        // break.
        EXPECT_EQ(pieces.join(QString()), wide) << "width " << c.width;
        for (const QString& piece : pieces) {
            EXPECT_FALSE(piece.isEmpty());
            // A piece is wider than the page only when it is one character.
            if (piece.size() > 1) {
                EXPECT_LE(metrics.horizontalAdvance(piece), c.width) << piece.toStdString();
            }
        }
        // A line that fits stays in one piece.
        if (c.width > metrics.horizontalAdvance(wide)) {
            EXPECT_EQ(pieces.size(), 1);
        }
    }
}

} // namespace
