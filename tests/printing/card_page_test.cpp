// The card page as drawn on its 525 x 742 image: where the title, the rules, the column titles,
// the table, the note, the picture and the footer land.

#include "page_ink.h"
#include "printing/card_page.h"
#include "printing/gray_conversion.h"
#include "qt_print.h"
#include "temp_folder.h"
#include "test_print_system.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The size of the card page's image, 525 × 742.
constexpr int W = CardPage::Width;
constexpr int H = CardPage::Height;

int lineHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

// A picture of one colour at 320 × 240, so its exact place on the page can be checked pixel by
// pixel.
QImage solidPicture(QColor color) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// A card with three table rows, a two-line note and a blue picture.
CardPageContent threeRowCard() {
    CardPageContent content;
    content.cardName = QStringLiteral("Karta");
    content.columnTitles = {QStringLiteral("Předmět"), QStringLiteral("Hodnota")};
    content.shownColumns = 2;
    content.shownRows = {{QStringLiteral("ABC"), QStringLiteral("123")},
                         {QStringLiteral("DEF"), QStringLiteral("456")},
                         {QStringLiteral("GHI"), QStringLiteral("789")}};
    // The CR LF splits the note into two lines.
    content.note = QStringLiteral("První řádek\r\nDruhý řádek");
    content.picture = solidPicture(Qt::blue);
    content.printPicture = true;
    return content;
}

// The rows of the page's rules: black from x 10 to x 514.
QList<int> rules(const QImage& page) {
    // Rows in which every pixel from x 10 to x W − 11, that is 514, is black.
    return PageInk::fullRows(page, 10, W - 11);
}

// y1 and y2 are the rules under the title and under the column titles, bodyTop is the top of the
// first table row, and lh is the body line height.
struct Rows {
    int y1, y2, bodyTop, lh;
};

Rows headerRows(bool withTitles) {
    Rows rows{};
    // The title starts at y 20, and its rule lies 10 pixels below the title's line.
    rows.y1 = 20 + lineHeight(CardPage::titleFont()) + 10;
    // Without column titles there is no second rule, so y2 equals y1.
    rows.y2 = withTitles ? rows.y1 + 10 + lineHeight(CardPage::columnTitleFont()) + 10 : rows.y1;
    // The table begins 15 pixels below the second rule.
    rows.bodyTop = rows.y2 + 15;
    rows.lh = lineHeight(CardPage::bodyFont());
    return rows;
}

QList<bool> inked(std::initializer_list<bool> values) {
    return QList<bool>(values);
}

TEST(CardPage, ThreeRowsTwoNoteLinesAndPicture) {
    const QImage page = CardPage(threeRowCard()).render();
    ASSERT_EQ(page.size(), QSize(W, H));
    const Rows r = headerRows(true);
    // y3 comes after three table rows, 10 pixels and two more body lines. y4 comes after 10
    // pixels, the two note lines, another 10 pixels and one more line.
    const int y3 = r.bodyTop + 3 * r.lh + 10 + 2 * r.lh;
    const int y4 = y3 + 10 + 2 * r.lh + 10 + r.lh;
    EXPECT_EQ(rules(page), (QList<int>{r.y1, r.y2, y3, y4}));

    // The title, centred 10 pixels to the left, from y 20.
    const QRect title = PageInk::bounds(page, QRect(0, 0, W, r.y1));
    // Glyph bearings can move the first ink a little to the right of the pen, so three pixels of
    // slack are allowed.
    const int titleX =
        W / 2 - QFontMetrics(CardPage::titleFont()).horizontalAdvance(QStringLiteral("Karta")) / 2 -
        10;
    EXPECT_GE(title.left(), titleX);
    EXPECT_LE(title.left(), titleX + 3);
    EXPECT_GE(title.top(), 20);

    // Column titles at x 20 and 272, nothing between them.
    const QRect titleRow(0, r.y1 + 1, W, r.y2 - r.y1 - 1);
    const QRect first = PageInk::bounds(page, titleRow);
    EXPECT_GE(first.left(), 20);
    EXPECT_LE(first.left(), 23);
    // Starting at x 150 leaves out the first title's ink, so only the second title is measured.
    const QRect second = PageInk::bounds(page, QRect(150, r.y1 + 1, W - 150, titleRow.height()));
    EXPECT_GE(second.left(), 272);
    EXPECT_LE(second.left(), 275);

    // Three rows in each column, from y2 + 15.
    const int rowsLeft = r.bodyTop - (r.y2 + 1);
    // Nothing is drawn in the 15-pixel gap between the second rule and the first row.
    EXPECT_FALSE(PageInk::hasInk(page, QRect(0, r.y2 + 1, W, rowsLeft)));
    // Five line slots are checked, so the two slots after the three rows are seen to be blank.
    EXPECT_EQ(PageInk::inkedLines(page, 20, 271, r.bodyTop, r.lh, 5),
              inked({true, true, true, false, false}));
    EXPECT_EQ(PageInk::inkedLines(page, 272, W - 1, r.bodyTop, r.lh, 5),
              inked({true, true, true, false, false}));
    const QRect valueColumn = PageInk::bounds(page, QRect(150, r.bodyTop, W - 150, 3 * r.lh));
    EXPECT_GE(valueColumn.left(), 272);
    EXPECT_LE(valueColumn.left(), 275);

    // Two note lines from y3 + 10.
    EXPECT_EQ(PageInk::inkedLines(page, 0, W - 1, y3 + 10, r.lh, 3), inked({true, true, false}));
    EXPECT_GE(PageInk::bounds(page, QRect(0, y3 + 1, W, y4 - y3 - 1)).left(), 20);

    // The picture fills (20, y4 + 10)-(340, y4 + 250) exactly.
    const QRect frame(20, y4 + 10, 320, 240);
    int blue = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            blue += page.pixel(x, y) == qRgb(0, 0, 255);
    // Every pixel of the 320 × 240 frame is pure blue, so the picture is drawn at its own size at
    // exactly this place.
    EXPECT_EQ(blue, 320 * 240);
    // The pixel just outside the left, top, right and bottom edges is white.
    for (const QPoint outside :
         {frame.topLeft() - QPoint(1, 0), frame.topLeft() - QPoint(0, 1),
          frame.topRight() + QPoint(1, 0), frame.bottomLeft() + QPoint(0, 1)})
        EXPECT_EQ(page.pixel(outside), qRgb(255, 255, 255)) << outside.x() << ',' << outside.y();

    // The web address ends 10 pixels from the right and bottom edges.
    const QRect footer = PageInk::bounds(page, QRect(0, frame.bottom() + 1, W, H));
    EXPECT_LE(footer.right(), W - 11);
    EXPECT_GE(footer.right(), W - 20);
    EXPECT_LE(footer.bottom(), H - 11);
    EXPECT_GE(footer.bottom(), H - 20);
}

TEST(CardPage, ColumnTitlesStandAtEqualSteps) {
    struct Case {
        QStringList titles;
        QList<int> xs;
    };
    // Titles start at x 20 and then every (W − 20) / n pixels, rounded down. Worked: 505 / 2 = 252
    // gives 272; 505 / 3 = 168 gives 188 and 356; 505 / 4 = 126 gives 146, 272 and 398.
    const QList<Case> cases = {
        {{QStringLiteral("AB"), QStringLiteral("CD")}, {20, 272}},
        {{QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF")}, {20, 188, 356}},
        {{QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF"), QStringLiteral("GH")},
         {20, 146, 272, 398}},
    };
    const Rows r = headerRows(true);
    for (const Case& c : cases) {
        CardPageContent content = threeRowCard();
        content.columnTitles = c.titles;
        const QImage page = CardPage(content).render();
        for (qsizetype i = 0; i < c.xs.size(); ++i) {
            const int x = c.xs.at(i);
            const int next = i + 1 < c.xs.size() ? c.xs.at(i + 1) : W;
            // The search starts 8 pixels left of the expected x, so a title that starts too early
            // is caught, and it ends at the next title's x.
            const QRect ink =
                PageInk::bounds(page, QRect(x - 8, r.y1 + 1, next - x, r.y2 - r.y1 - 1));
            EXPECT_GE(ink.left(), x) << c.titles.join(u' ').toStdString() << " title " << i;
            EXPECT_LE(ink.left(), x + 3) << c.titles.join(u' ').toStdString() << " title " << i;
        }
    }
}

TEST(CardPage, WithoutColumnTitlesThereIsNoTitleRow) {
    CardPageContent content = threeRowCard();
    content.columnTitles.clear();
    content.shownColumns = 1;
    content.shownRows = {{QStringLiteral("ABC")}, {QStringLiteral("DEF")}};
    content.note.clear();
    const QImage page = CardPage(content).render();
    const Rows r = headerRows(false);
    // y3 comes after two rows, 10 pixels and one line. With an empty note, y4 is y3 plus 10, 10
    // and one line.
    const int y3 = r.bodyTop + 2 * r.lh + 10 + r.lh;
    const int y4 = y3 + 10 + 10 + r.lh;
    EXPECT_EQ(rules(page), (QList<int>{r.y1, y3, y4}));
    EXPECT_EQ(PageInk::inkedLines(page, 0, W - 1, r.bodyTop, r.lh, 3), inked({true, true, false}));
    EXPECT_FALSE(PageInk::hasInk(page, QRect(0, r.y1 + 1, W, r.bodyTop - r.y1 - 1)));
}

TEST(CardPage, LongNoteIsCutAtTheBottomOfThePage) {
    CardPageContent content = threeRowCard();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("radek %1").arg(i);
    content.note = lines.join(u'\n');
    const QImage page = CardPage(content).render();
    ASSERT_EQ(page.size(), QSize(W, H));
    const Rows r = headerRows(true);
    const int y3 = r.bodyTop + 3 * r.lh + 10 + 2 * r.lh;
    // The rule below the note and the picture fall off the page; the note's lines stop just
    // above the footer's line and leave it to the web address.
    EXPECT_EQ(rules(page), (QList<int>{r.y1, r.y2, y3}));
    const int footerTop = H - lineHeight(CardPage::footerFont()) - 10;
    EXPECT_TRUE(PageInk::hasInk(page, QRect(20, footerTop - 2 * r.lh, 100, 2 * r.lh)));
    // Just above footerTop there is note text, while the left half from footerTop down stays
    // blank.
    EXPECT_FALSE(PageInk::hasInk(page, QRect(0, footerTop, W / 2, H - footerTop)));
    // No blue pixel anywhere shows that the picture was left out rather than squeezed onto the
    // page.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_NE(page.pixel(x, y), qRgb(0, 0, 255)) << x << ',' << y;
}

TEST(CardPage, NoteBreaksAtWordsWithinThePage) {
    CardPageContent content = threeRowCard();
    content.note = QStringLiteral("slovo ").repeated(120).trimmed();
    content.printPicture = false;
    const QImage page = CardPage(content).render();
    const Rows r = headerRows(true);
    const int y3 = r.bodyTop + 3 * r.lh + 10 + 2 * r.lh;
    // noteLines gives the lines the note breaks into, and the rules are checked against the number
    // of lines it returns.
    const QStringList broken = CardPage(content).noteLines(100);
    const int n = static_cast<int>(broken.size());
    ASSERT_GE(n, 5);
    // Worked: n note lines put y4 at y3 + 10 + n·lh + 10 + lh.
    const int y4 = y3 + 10 + n * r.lh + 10 + r.lh;
    EXPECT_EQ(rules(page), (QList<int>{r.y1, r.y2, y3, y4}));
    // From x 20 to 20 pixels before the right edge, and nearly that wide.
    const QRect note = PageInk::bounds(page, QRect(0, y3 + 1, W, y4 - y3 - 1));
    EXPECT_GE(note.left(), 20);
    EXPECT_LE(note.right(), W - 20);
    // A right edge within 60 pixels of the limit shows that the lines are filled rather than
    // broken early.
    EXPECT_GE(note.right(), W - 80);
    QList<bool> expected(n, true);
    expected << false;
    EXPECT_EQ(PageInk::inkedLines(page, 0, W - 1, y3 + 10, r.lh, n + 1), expected);
    // Whole words on every line.
    for (const QString& line : broken) {
        const QStringList words = line.trimmed().split(u' ');
        EXPECT_EQ(words.count(QStringLiteral("slovo")), words.size()) << line.toStdString();
    }
}

// The page as a printer gets it, text drawn as text on an A4 sheet, read back as words.
QStringList printedWords(const CardPage& page) {
    const TempFolder folder;
    const QString path = QString::fromStdString((folder.path() / "page.pdf").string());
    {
        // An A4 PDF at 300 dpi with no margins, scaled so that the 525 × 742 page fills the sheet;
        // the text stays text, so it can be read back as words.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(300);
        QPainter painter(&writer);
        painter.scale(double(writer.width()) / W, double(writer.height()) / H);
        page.paint(painter);
    }
    const QString text = PdfFile::pageTexts(path).join(u'\n');
    // Words are split at any whitespace, so where the page breaks its lines does not matter.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

TEST(CardPage, EveryWordReachesThePaperOrEndsInAMark) {
    const QString sentence =
        QStringLiteral("Odstavec jedna: Příliš žluťoučký kůň úpěl ďábelské ódy.");
    const QString longKey = QStringLiteral("Nejdelší") + QStringLiteral("klíč").repeated(20);
    const QString longValue = QStringLiteral("Hodnota ") + QStringLiteral("dlouhá ").repeated(20) +
                              QStringLiteral("KONEC");
    const QString longName = QStringLiteral("Karta ") + QStringLiteral("jménojméno ").repeated(10) +
                             QStringLiteral("KONEC");
    CardPageContent base = threeRowCard();
    base.shownRows.clear();
    base.shownColumns = 2;
    base.note.clear();
    base.printPicture = false;

    // The note wraps within the page, and every word is on it in order.
    CardPageContent note = base;
    note.note = QStringList(8, sentence).join(u' ');
    QStringList expected{base.cardName, QStringLiteral("Předmět"), QStringLiteral("Hodnota")};
    // Expected in order: the card name, both column titles, every word of the note, and the
    // footer.
    expected << note.note.split(u' ') << QStringLiteral("www.vorkelund.cz");
    EXPECT_EQ(printedWords(CardPage(note)), expected);

    // A key wider than its column stops with a mark before the value; a value at the page edge
    // and a title wider than the page keep their start and end with the mark.
    CardPageContent table = base;
    table.cardName = longName;
    table.shownRows = {{longKey, QStringLiteral("krátká")}, {QStringLiteral("klíč"), longValue}};
    const QStringList words = printedWords(CardPage(table));
    ASSERT_GE(words.size(), 8) << words.join(u' ').toStdString();
    EXPECT_EQ(words.mid(0, 2),
              (QStringList{QStringLiteral("Karta"), QStringLiteral("jménojméno")}));
    const QString text = words.join(u' ');
    // Each long text ends in KONEC, and none of them reaches the paper.
    EXPECT_FALSE(text.contains(QStringLiteral("KONEC"))) << text.toStdString();
    // The long key ends in "…" before its short value, and the next row follows it.
    const QRegularExpression cutKey(QStringLiteral("Nejdelší\\S*… krátká klíč Hodnota dlouhá"));
    EXPECT_TRUE(cutKey.match(text).hasMatch()) << text.toStdString();
    // Three marks in total: one in the title, one in the long key and one in the long value.
    EXPECT_EQ(text.count(u'…'), 3) << text.toStdString();

    // A note longer than the page ends with the mark on its last line.
    CardPageContent overflow = base;
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("řádek %1 ").arg(i) + sentence;
    overflow.note = lines.join(u'\n');
    const QStringList overflowWords = printedWords(CardPage(overflow));
    ASSERT_GE(overflowWords.size(), 3);
    // The last word belongs to the footer, so the second to last word ends the note and carries
    // the mark.
    EXPECT_TRUE(overflowWords.at(overflowWords.size() - 2).endsWith(u'…'))
        << overflowWords.join(u' ').toStdString();
    // The last note line, numbered 79, does not fit on the page.
    EXPECT_FALSE(overflowWords.contains(QStringLiteral("79")))
        << overflowWords.join(u' ').toStdString();
}

TEST(CardPage, GreyPageTurnsPureRedIntoEqualThirds) {
    CardPageContent content = threeRowCard();
    content.picture = solidPicture(Qt::red);
    const QImage colour = CardPage(content).render();
    content.printGray = true;
    const QImage grey = CardPage(content).render();
    const Rows r = headerRows(true);
    // This is the same y4 as for the three-row card, so (100, y4 + 100) lies inside the picture.
    const int y4 = r.bodyTop + 3 * r.lh + 10 + 2 * r.lh + 10 + 2 * r.lh + 10 + r.lh;
    const QPoint inPicture(100, y4 + 100);
    EXPECT_EQ(colour.pixel(inPicture), qRgb(255, 0, 0));
    // Worked: 255 / 3 = 85 in every channel.
    EXPECT_EQ(grey.pixel(inPicture), qRgb(85, 85, 85));
    EXPECT_EQ(grey.format(), QImage::Format_RGB888);
    // Text, rules and white also have equal channels, so the whole page is grey.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRgb pixel = grey.pixel(x, y);
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
                << x << ',' << y;
        }
    }
}

TEST(ConvertToGray, AveragesTheThreeChannelsOf24BitPixels) {
    struct Case {
        QRgb in;
        int out;
    };
    // Each pixel becomes the sum of its channels divided by 3, rounded down. Worked: 10 + 20 + 31
    // = 61 gives 20; 1 + 1 + 0 = 2 gives 0; 200 + 100 + 0 = 300 gives 100.
    const QList<Case> cases = {{qRgb(255, 0, 0), 85},      {qRgb(0, 255, 0), 85},
                               {qRgb(0, 0, 255), 85},      {qRgb(10, 20, 31), 20},
                               {qRgb(255, 255, 255), 255}, {qRgb(1, 1, 0), 0},
                               {qRgb(200, 100, 0), 100}};
    // Each input format, with or without alpha, ends up as Format_RGB888.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        QImage image(static_cast<int>(cases.size()), 1, format);
        for (int x = 0; x < cases.size(); ++x)
            image.setPixel(x, 0, cases.at(x).in);
        convertToGray(image);
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        for (int x = 0; x < cases.size(); ++x) {
            const int v = cases.at(x).out;
            EXPECT_EQ(image.pixel(x, 0), qRgb(v, v, v)) << "format " << format << " case " << x;
        }
    }
}

TEST(CardPage, PreviewIsThePageAt210By297) {
    const QImage page = CardPage(threeRowCard()).render();
    const QImage preview = cardPagePreview(page);
    EXPECT_EQ(preview.size(), QSize(210, 297));
    // The picture's blue shows in the preview where the page has it, scaled by 0.4.
    const Rows r = headerRows(true);
    const int y4 = r.bodyTop + 3 * r.lh + 10 + 2 * r.lh + 10 + 2 * r.lh + 10 + r.lh;
    // (180, y4 + 130) is the centre of the picture on the page, and each coordinate is scaled to
    // the preview; across, 180 · 210 / 525 = 72.
    const QPoint centre(180 * 210 / W, (y4 + 130) * 297 / H);
    EXPECT_EQ(preview.pixel(centre), qRgb(0, 0, 255));
}

} // namespace
