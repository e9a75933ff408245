// The print dialog with the real main window, printing through a private CUPS daemon whose PDF
// printers turn each job into a file that the test reads back.

#include "app/card_list.h"
#include "app/card_table.h"
#include "app/main_window.h"
#include "app/note_editor.h"
#include "app/window_print_source.h"
#include "cards/card_management.h"
#include "control.h"
#include "core/program_core.h"
#include "dialogs/print_dialog.h"
#include "open_card.h"
#include "page_ink.h"
#include "platform/qt/qt_printers.h"
#include "printing/card_page.h"
#include "printing/print_source.h"
#include "qt_print.h"
#include "scripted_platform.h"
#include "temp_folder.h"
#include "test_print_system.h"

#include "platform/home_folder.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Size in page pixels of the card page that pageImage draws; the first card test asserts it.
constexpr int W = CardPage::Width;
constexpr int H = CardPage::Height;

QImage solidPicture(QColor color) {
    // 320 x 240 is the size the printed-picture measurements below scale against.
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// A card with three table lines, a two-line note and, when given, a picture.
CardContent threeLineCard(std::optional<QImage> picture) {
    // The note's two lines are separated by CR LF. nullopt gives a card without a picture.
    return {{{QStringLiteral("Jméno"), QStringLiteral("Jan")},
             {QStringLiteral("Město"), QStringLiteral("Brno")},
             {QStringLiteral("Narozen"), QStringLiteral("1950")}},
            QStringLiteral("První řádek poznámky\r\nDruhý řádek poznámky"),
            std::move(picture)};
}

// The rows of the rules of a page, merged where a rule is several pixel rows thick.
QList<int> ruleRows(const QImage& page, int left, int right) {
    // Adjacent full rows merge into one rule, recorded at its lowest row. For ascending rows 50,
    // 51, 52 and 90: 50 starts a rule, 51 and 52 move it to 52, and 90 starts a new one, giving
    // {52, 90}.
    QList<int> rules;
    for (const int row : PageInk::fullRows(page, left, right))
        if (rules.isEmpty() || row > rules.last() + 1)
            rules << row;
        else
            rules.last() = row;
    return rules;
}

// The window, the dialog and the real printers of a private print system.
class PrintDialogTest : public ::testing::Test {
protected:
    // Starts the print system with these printers (none: a print system that has stopped), lets
    // the test change it, then creates the window and the dialog as the program does.
    void start(const QStringList& printerNames,
               const std::function<void(TestPrintSystem&)>& prepare = {}) {
        // The previous print system stops first: stopping leaves this process without one.
        dialog = nullptr;
        // The dialog pointer is cleared and the window destroyed before the print system, because
        // the window and its core depend on the printers. Assigning new printers, platform and
        // core below destroys the old ones, after the window that used them.
        window.reset();
        system.reset();
        system = std::make_unique<TestPrintSystem>(printerNames);
        // An empty list still constructs a system and then destroys it at once, leaving the
        // process with no print system at all.
        if (printerNames.isEmpty())
            system.reset();
        else
            ASSERT_TRUE(system->started()) << system->startError().toStdString();
        // Runs after the system is up but before the printers object and the window are created,
        // so a change made here, such as removing the default printer, is what they see.
        if (prepare)
            prepare(*system);
        printers = std::make_unique<QtPrinters>();
        // Real printers combined with the scripted prompts, shell and process end, which record
        // what the program asks and opens.
        platform = std::make_unique<Platform>(Platform{
            scripted.prompts, scripted.shell, scripted.processEnd, *printers, programFolder});
        core = std::make_unique<ProgramCore>(*platform);
        window = std::make_unique<MainWindow>(*core);
        // The dialog is found as a child of the window. It lives as long as the window and is not
        // owned here.
        dialog = window->findChild<PrintDialog*>();
        showActive(*window);
    }

    void openCard(const QString& name, const CardContent& content) {
        openNewCard(*window, core->state(), name, content);
    }

    QStringList listedPrinters() const {
        QStringList names;
        // Rows in display order, the order the listing test compares against.
        for (int row = 0; row < control<QListWidget>(*dialog, "printerList")->count(); ++row)
            names << control<QListWidget>(*dialog, "printerList")->item(row)->text();
        return names;
    }

    void choosePdfEntry() {
        // The PDF entry is the last row, after the sorted printers.
        control<QListWidget>(*dialog, "printerList")
            ->setCurrentRow(control<QListWidget>(*dialog, "printerList")->count() - 1);
    }

    // Prints into a PDF file of the test's folder through "Uložit do PDF…"; its path.
    QString printToPdf(const QString& fileName) {
        // The folder is created first so the write can succeed. The queued answer replies to the
        // save prompt that the print button raises for the PDF entry.
        const QString path =
            QString::fromStdString((folder.path() / "out").string()) + u'/' + fileName;
        QDir().mkpath(QFileInfo(path).absolutePath());
        choosePdfEntry();
        scripted.prompts.saveFileAnswers.push_back(path);
        control<QToolButton>(*dialog, "printButton")->click();
        return path;
    }

    // The page text of the one PDF the printer made.
    QStringList printedPages(const QString& printer) {
        // Expects exactly one PDF. With none it returns an empty list, so callers' expectations
        // fail instead of indexing an empty list.
        const QStringList pdfs = system->waitForPdfs(printer, 1);
        EXPECT_EQ(pdfs.size(), 1);
        return pdfs.isEmpty() ? QStringList() : PdfFile::pageTexts(pdfs.first());
    }

    // Declaration order is construction order: the folder, then its path, then the scripted
    // platform built on that path. Members are destroyed in reverse, so the window goes before the
    // core, the platform, the printers and the system.
    TempFolder folder;
    QString programFolder = QString::fromStdString(folder.withSlash());
    ScriptedPlatform scripted{programFolder};
    std::unique_ptr<TestPrintSystem> system;
    std::unique_ptr<QtPrinters> printers;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<ProgramCore> core;
    std::unique_ptr<MainWindow> window;
    PrintDialog* dialog = nullptr;
};

TEST_F(PrintDialogTest, IsAFixedDialogTitledTisk) {
    start({QStringLiteral("Kartoteka")});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tisk"));
    EXPECT_EQ(dialog->size(), QSize(447, 311));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_FALSE(control<QWidget>(*dialog, "printingPanel")->isVisible());
}

TEST_F(PrintDialogTest, ListsThePrintersWithTheDefaultSelectedUnlessItIsFirst) {
    struct Case {
        // Sorted for display, with the default selected only when it is not on the first row. With
        // Zeta as default, the sorted list is Alfa, Zeta and Zeta is selected. With Alfa as
        // default, Alfa is row 0 and nothing is selected.
        QStringList printers; // the first is the default
        QString selected;     // empty: nothing selected
    };
    for (const Case& c :
         {Case{{QStringLiteral("Zeta"), QStringLiteral("Alfa")}, QStringLiteral("Zeta")},
          Case{{QStringLiteral("Alfa"), QStringLiteral("Zeta")}, QString()}}) {
        // Each case rebuilds the whole window and print system.
        start(c.printers);
        QStringList sorted = c.printers;
        sorted.sort();
        // `<<` appends the PDF entry to `sorted` in place before comparing.
        EXPECT_EQ(listedPrinters(), sorted << PrintDialog::pdfEntryText());
        const QList<QListWidgetItem*> selected =
            control<QListWidget>(*dialog, "printerList")->selectedItems();
        EXPECT_EQ(selected.isEmpty() ? QString() : selected.first()->text(), c.selected);
    }
}

TEST_F(PrintDialogTest, WithoutDefaultPrinterTheFirstListedOneIsUsed) {
    // Removing the default printer leaves the print system without a default.
    start({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")},
          [](TestPrintSystem& printSystem) { printSystem.removePrinter(QStringLiteral("Alfa")); });
    // Removing the default printer leaves no default. Nothing is selected, and printing goes to
    // the first listed printer, Beta, without any box.
    ASSERT_TRUE(printers->defaultPrinterName().isEmpty());
    EXPECT_EQ(listedPrinters(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gama"),
                                             PrintDialog::pdfEntryText()}));
    EXPECT_TRUE(control<QListWidget>(*dialog, "printerList")->selectedItems().isEmpty());
    control<QAction>(*window, "printCardListAction")->trigger();
    control<QToolButton>(*dialog, "printButton")->click();
    EXPECT_EQ(system->waitForPdfs(QStringLiteral("Beta"), 1).size(), 1);
    // Gama must have received no job.
    EXPECT_TRUE(system->waitForPdfs(QStringLiteral("Gama"), 0).isEmpty());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
        << scripted.prompts.allBoxes().join(u'|').toStdString();
}

TEST_F(PrintDialogTest, CardPrintsAsOnePageOnTheChosenPrinter) {
    start({QStringLiteral("Kartoteka"), QStringLiteral("Druha")});
    openCard(QStringLiteral("Novák"), threeLineCard(solidPicture(Qt::blue)));
    // An edit not yet saved is printed too.
    control<NoteEditor>(*window, "noteEditor")
        ->appendPlainText(QStringLiteral("Třetí řádek neuložený"));

    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(*dialog, "titleLabel")->text(), QStringLiteral("Tisk: Novák"));
    EXPECT_TRUE(control<QCheckBox>(*dialog, "printPictureCheck")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "printPictureCheck")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printGrayCheck")->isChecked());
    const QImage page = dialog->pageImage();
    ASSERT_EQ(page.size(), QSize(W, H));
    // Rules are rows fully inked between x 10 and W - 11. A card page has four.
    const QList<int> pageRules = ruleRows(page, 10, W - 11);
    ASSERT_EQ(pageRules.size(), 4);
    // The preview is the page scaled to 210 x 297.
    EXPECT_EQ(control<QLabel>(*dialog, "preview")->pixmap().size(), QSize(210, 297));

    // Picks the row of Druha by its place in the displayed list. Return then prints there and
    // closes the dialog.
    control<QListWidget>(*dialog, "printerList")
        ->setCurrentRow(static_cast<int>(listedPrinters().indexOf(QStringLiteral("Druha"))));
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
        << scripted.prompts.allBoxes().join(u'|').toStdString();

    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Druha"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(system->waitForPdfs(QStringLiteral("Kartoteka"), 0).isEmpty());
    // The printers' PDFs give back the title as UTF-8 bytes read as Latin-1, so the expected text
    // is converted the same way. Files saved through the PDF entry compare directly.
    EXPECT_EQ(PdfFile::title(pdfs.first()),
              QString::fromLatin1(QStringLiteral("Vorkelund Kartotéka - Novák").toUtf8()));
    // Text is printed as text, so it is sharp at any resolution and reads back.
    const QStringList pages = PdfFile::pageTexts(pdfs.first());
    ASSERT_EQ(pages.size(), 1);
    // readableText is applied to both sides, so letters that these PDFs lose do not cause a
    // mismatch.
    for (const QString& text :
         {QStringLiteral("Novák"), QStringLiteral("Předmět"), QStringLiteral("Hodnota"),
          QStringLiteral("Jméno"), QStringLiteral("Brno"), QStringLiteral("1950"),
          QStringLiteral("První řádek poznámky"), QStringLiteral("Druhý řádek poznámky"),
          QStringLiteral("Třetí řádek neuložený"), QStringLiteral("www.vorkelund.cz")})
        EXPECT_TRUE(PdfFile::readableText(pages.first()).contains(PdfFile::readableText(text)))
            << text.toStdString();

    // The same layout over the printable area: the rules stand in the same proportions, and the
    // blue picture is 320 x 240 page pixels scaled by the page's two factors.
    const QList<QImage> sheets = PdfFile::pageImages(pdfs.first(), 100);
    // Rendered at 100 dpi. The loop finds the bounding box of strongly blue pixels, the printed
    // picture.
    ASSERT_EQ(sheets.size(), 1);
    const QImage& sheet = sheets.first();
    int left = sheet.width(), right = -1, top = sheet.height(), bottom = -1;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb pixel = sheet.pixel(x, y);
            if (qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, left);
    // The rules above the picture, which is dark enough to count as ink itself.
    const QList<int> sheetRules =
        ruleRows(sheet.copy(0, 0, sheet.width(), top), left, sheet.width() / 2);
    ASSERT_EQ(sheetRules.size(), 4);
    // Distances are measured from the first rule, so the printable area's offset cancels. For
    // example, if page rules 0 and 3 lie 300 apart and sheet rules 250 apart, the scale is 0.833.
    // Rules 1 and 2 must then sit within 2 px of their scaled page positions.
    const double scaleY =
        double(sheetRules.last() - sheetRules.first()) / (pageRules.last() - pageRules.first());
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(sheetRules.at(i) - sheetRules.first(),
                    (pageRules.at(i) - pageRules.first()) * scaleY, 2.0)
            << "rule " << i;
    // The picture's height is 240 page pixels scaled, and its gap below the last rule is 10 page
    // pixels scaled, each within 3 px.
    EXPECT_NEAR(bottom - top + 1, 240 * scaleY, 3.0);
    EXPECT_NEAR(top - sheetRules.last(), 10 * scaleY, 3.0);
}

TEST_F(PrintDialogTest, CzechLettersArePrintedWhole) {
    const QString sentence = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Kůň"), {{{QStringLiteral("Věta"), sentence},
                                      {QStringLiteral("Ďábel"), QStringLiteral("Ůňěř")}},
                                     sentence,
                                     std::nullopt});
    control<QAction>(*window, "printCardAction")->trigger();
    control<QToolButton>(*dialog, "printButton")->click();
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    // The letters are checked on the page itself: read back as text, the test printers' PDFs
    // lose some letters that the page shows (see PdfFile::readableText). Every letter with its
    // mark makes the printed sheet hold as many pieces of ink as the page drawn here at about
    // the printer's scale; one caron missing from the note already makes a difference.
    const QImage sheet = PdfFile::pageImages(pdfs.first(), 300).value(0);
    // Rendered at 300 dpi and compared with the same card drawn here at that size.
    ASSERT_FALSE(sheet.isNull());
    QImage drawn(sheet.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    // Maps the W x H page onto the sheet's pixels, so both images show the page at the same size.
    painter.scale(double(sheet.width()) / W, double(sheet.height()) / H);
    // Built from the window's live widgets, the same source the printed page comes from.
    const WindowPrintSource shown(core->state(), *control<CardTable>(*window, "cardTable"),
                                  *control<QPlainTextEdit>(*window, "noteEditor"),
                                  *control<QLabel>(*window, "picture"),
                                  *control<CardList>(*window, "cardList"));
    CardPage(shown.cardPageContent()).paint(painter);
    painter.end();
    // Each diacritic is its own piece of ink, so a letter printed without its mark lowers the
    // sheet's count.
    EXPECT_EQ(PageInk::pieceCount(sheet, sheet.rect()), PageInk::pieceCount(drawn, drawn.rect()));
}

TEST_F(PrintDialogTest, GreyPrintTurnsTheRedPictureGrey) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Cervena"), threeLineCard(solidPicture(Qt::red)));
    control<QAction>(*window, "printCardAction")->trigger();
    control<QCheckBox>(*dialog, "printGrayCheck")->click();
    // The preview page reflects the grey option at once, without printing.
    const QImage page = dialog->pageImage();
    const QList<int> rules = ruleRows(page, 10, W - 11);
    ASSERT_EQ(rules.size(), 4);
    // A point 130 px below the last rule lies in the picture. Pure red becomes 85, a third of 255,
    // on all channels.
    EXPECT_EQ(page.pixel(180, rules.last() + 130), qRgb(85, 85, 85));

    control<QToolButton>(*dialog, "printButton")->click();
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    const QImage sheet = PdfFile::pageImages(pdfs.first(), 50).value(0);
    ASSERT_FALSE(sheet.isNull());
    int greyPixels = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb pixel = sheet.pixel(x, y);
            // Each pixel must be nearly neutral, with its channel differences summing to at most
            // 6. Pixels whose grey level is within 4 of 85 are counted as the picture.
            ASSERT_LE(
                std::abs(qRed(pixel) - qGreen(pixel)) + std::abs(qGreen(pixel) - qBlue(pixel)), 6)
                << x << ',' << y;
            greyPixels += std::abs(qGray(pixel) - 85) <= 4;
        }
    // The picture's area, 320 x 240 page pixels, at half the printer's scale or so.
    EXPECT_GT(greyPixels, 5000);
}

TEST_F(PrintDialogTest, CardWithoutPictureFileHasThePictureOptionOff) {
    // Without a picture file the picture option is off and disabled, while grey printing is still
    // offered.
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Bez"), threeLineCard(std::nullopt));
    control<QAction>(*window, "printCardAction")->trigger();
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printPictureCheck")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printPictureCheck")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "printGrayCheck")->isEnabled());
    const QImage page = dialog->pageImage();
    const QList<int> rules = ruleRows(page, 10, W - 11);
    ASSERT_EQ(rules.size(), 4);
    // Below the last rule only the web address, at the bottom.
    EXPECT_FALSE(PageInk::hasInk(page, QRect(0, rules.last() + 1, W, H - 30 - rules.last())));
    for (int y = rules.last() + 1; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(qRed(page.pixel(x, y)), qBlue(page.pixel(x, y))) << x << ',' << y;
}

TEST_F(PrintDialogTest, TablePrintsWhatItShowsInFull) {
    start({QStringLiteral("Kartoteka")});
    CardContent many = threeLineCard(std::nullopt);
    many.lines.clear();
    for (int i = 0; i < 30; ++i)
        many.lines.append({QStringLiteral("K%1").arg(i), QStringLiteral("V%1").arg(i)});
    openCard(QStringLiteral("Dlouha"), many);
    CardTable& table = *control<CardTable>(*window, "cardTable");
    // One printed body line's height. Every row and rule offset below is a multiple of it.
    const int lh = QFontMetrics(CardPage::bodyFont()).height();

    struct Case {
        const char* label;
        int scrolledTo;
        int valueWidth;
        int columns;
    };
    // The design widths 167 + 400 fill the table exactly: the scroll bar of a long table does
    // not push the value column out of the page, a value column widened past the table does.
    for (const Case& c :
         {Case{"design widths", 0, 400, 2}, Case{"scrolled down", 5, 400, 2},
          Case{"narrower value column", 0, 300, 2}, Case{"value column widened", 0, 600, 1}}) {
        // Column 1 holds the values. Each case sets its width and scroll position, and
        // processEvents lets the table relayout before measuring.
        table.setColumnWidth(1, c.valueWidth);
        table.verticalScrollBar()->setValue(c.scrolledTo);
        QApplication::processEvents();
        // Every row is as high as the first; the title row is the header, outside the viewport,
        // whose height depends on whether the columns need a horizontal scroll bar.
        const int fullRows = table.viewport()->height() / table.rowHeight(0);
        // The table must show fewer rows than it has, or printing only the shown rows would be
        // indistinguishable from printing all of them.
        ASSERT_LT(fullRows, 30);
        control<QAction>(*window, "printCardAction")->trigger();
        const QImage page = dialog->pageImage();
        const QList<int> rules = ruleRows(page, 10, W - 11);
        ASSERT_EQ(rules.size(), 4) << c.label;
        // The table body begins 15 px below the second rule.
        const int bodyTop = rules.at(1) + 15;
        // As many rows as shown in full, from the first; then the rule 10 + C lines below.
        const int shownRows = fullRows;
        QList<bool> expected(shownRows, true);
        expected << false;
        // Checks shownRows + 1 line slots of height lh between x 20 and 271: every shown row is
        // inked and the slot after them is blank. The start is row 0 even when scrolled.
        EXPECT_EQ(PageInk::inkedLines(page, 20, 271, bodyTop, lh, shownRows + 1), expected)
            << c.label;
        // The third rule's position depends on the column count. For example, 12 rows with lh 20
        // and two columns put it at bodyTop + 240 + 10 + 40.
        EXPECT_EQ(rules.at(2), bodyTop + shownRows * lh + 10 + c.columns * lh) << c.label;
        // The value area right of x 272 carries ink only when the value column still fits on the
        // page.
        EXPECT_EQ(PageInk::hasInk(page, QRect(272, bodyTop, W - 272, shownRows * lh)),
                  c.columns == 2)
            << c.label;
    }
    // The printed rows start with the first line of the table, whatever its scroll position.
    table.verticalScrollBar()->setValue(5);
    // Scrolled by 5 rows and narrowed, yet the printed text starts at K0/V0, and K29 falls beyond
    // the shown rows.
    table.setColumnWidth(1, 300);
    QApplication::processEvents();
    control<QAction>(*window, "printCardAction")->trigger();
    control<QToolButton>(*dialog, "printButton")->click();
    const QString text = printedPages(QStringLiteral("Kartoteka")).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("K0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("V0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("K29"))) << text.toStdString();
}

TEST_F(PrintDialogTest, EveryWordOfTheNoteReachesThePage) {
    start({QStringLiteral("Kartoteka")});
    const QString sentence =
        QStringLiteral("Odstavec jedna: Příliš žluťoučký kůň úpěl ďábelské ódy.");
    CardContent card = threeLineCard(std::nullopt);
    // Eight copies joined by spaces make a note long enough to wrap several times.
    card.note = QStringList(8, sentence).join(u' ');
    openCard(QStringLiteral("Poznamka"), card);
    control<QAction>(*window, "printCardAction")->trigger();
    const QString path = printToPdf(QStringLiteral("poznamka.pdf"));
    const QString text = PdfFile::pageTexts(path).join(u'\n');
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The note's words follow the table's last value in order, and the web address ends the page.
    const qsizetype from = words.indexOf(QStringLiteral("1950")) + 1;
    ASSERT_GT(from, 0) << text.toStdString();
    // Words are compared after 1950, the last table value. They must be the note's words in order,
    // followed only by the web address, so wrapping dropped no word.
    EXPECT_EQ(words.mid(from), card.note.split(u' ') << QStringLiteral("www.vorkelund.cz"))
        << text.toStdString();
    // On the printer's page too: its lines stay inside the page, away from its right edge.
    const QImage page = dialog->pageImage();
    const QList<int> rules = ruleRows(page, 10, W - 11);
    ASSERT_EQ(rules.size(), 4);
    const QRect note =
        PageInk::bounds(page, QRect(0, rules.at(2) + 1, W, rules.at(3) - rules.at(2) - 1));
    EXPECT_GE(note.left(), 20);
    EXPECT_LE(note.right(), W - 20);
}

TEST_F(PrintDialogTest, EmptyCardFolderListPrintsTheHeaderOnly) {
    start({QStringLiteral("Kartoteka")});
    control<QAction>(*window, "printCardListAction")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(*dialog, "titleLabel")->text(), QStringLiteral("Tisk: Seznam všech"));
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printPictureCheck")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printGrayCheck")->isEnabled());
    const QImage preview = control<QLabel>(*dialog, "preview")->pixmap().toImage();
    // On the preview only the header area is inked. Nothing appears from y 40 down to the footer.
    EXPECT_TRUE(PageInk::hasInk(preview, QRect(5, 10, 120, 20)));
    EXPECT_FALSE(PageInk::hasInk(preview, QRect(0, 40, 210, 257)));

    // Keypad Enter prints like Return.
    QTest::keyClick(dialog, Qt::Key_Enter);
    EXPECT_FALSE(dialog->isVisible());
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(PdfFile::title(pdfs.first()),
              QString::fromLatin1(QStringLiteral("Vorkelund Kartotéka - Seznam souborů").toUtf8()));
    const QStringList pages = PdfFile::pageTexts(pdfs.first());
    ASSERT_EQ(pages.size(), 1);
    // Lines are trimmed and empty ones dropped, leaving only the header and the footer address.
    QStringList lines = PdfFile::readableText(pages.first()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    EXPECT_EQ(
        lines,
        (QStringList{PdfFile::readableText(QStringLiteral("Vorkelund Kartotéka - seznam souborů")),
                     QStringLiteral("www.vorkelund.cz")}));
}

TEST_F(PrintDialogTest, LongListContinuesOnMorePages) {
    QStringList names;
    // Zero-padding to three digits makes alphabetical order equal numeric order, which is the
    // order the list and the pages are expected in.
    for (int i = 0; i < 150; ++i)
        names << QStringLiteral("karta %1.krt").arg(i, 3, 10, QLatin1Char('0'));
    // Written before start, so the list reads them when the window is created.
    for (const QString& name : names)
        folder.write("FILES/" + name.toStdString(), "");
    start({QStringLiteral("Kartoteka")});
    ASSERT_EQ(control<CardList>(*window, "cardList")->names(), names);
    control<QAction>(*window, "printCardListAction")->trigger();
    control<QToolButton>(*dialog, "printButton")->click();
    EXPECT_FALSE(dialog->isVisible());

    const QStringList pages = printedPages(QStringLiteral("Kartoteka"));
    ASSERT_GE(pages.size(), 2);
    // The progress bar ends with its maximum and value both equal to the page count.
    EXPECT_EQ(control<QProgressBar>(*dialog, "printingProgress")->maximum(), pages.size());
    EXPECT_EQ(control<QProgressBar>(*dialog, "printingProgress")->value(), pages.size());
    // Every name once, in the list's order, over the pages.
    QStringList printed;
    for (const QString& page : pages)
        for (const QString& line : page.split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("karta ")))
                printed << line.trimmed();
    // Each name appears exactly once across the pages, in order, and the last name is not on the
    // first page.
    EXPECT_EQ(printed, names);
    EXPECT_TRUE(pages.last().contains(names.last()));
    EXPECT_FALSE(pages.first().contains(names.last()));
}

TEST_F(PrintDialogTest, WithoutPrinterTheDialogOffersThePdfFileAlone) {
    for (int i = 0; i < 3; ++i)
        folder.write("FILES/karta " + std::to_string(i) + ".krt", "");
    // No print system at all. The list holds only the PDF entry, and neither print command shows a
    // box.
    start({});
    openCard(QStringLiteral("Karta"), threeLineCard(std::nullopt));
    EXPECT_EQ(listedPrinters(), QStringList{PrintDialog::pdfEntryText()});
    for (QAction* command : {control<QAction>(*window, "printCardAction"),
                             control<QAction>(*window, "printCardListAction")}) {
        command->trigger();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
            << scripted.prompts.allBoxes().join(u'|').toStdString();
    }
    // Row 0 is the PDF entry here, already current, so Return goes straight to the save prompt.
    EXPECT_EQ(control<QListWidget>(*dialog, "printerList")->currentRow(), 0);
    // Enter writes the list: every card name once.
    const QString path = QString::fromStdString((folder.path() / "seznam.pdf").string());
    // Answers the save prompt, whose recorded form is title|suggested path|filter, with the
    // default name in the user's home folder.
    scripted.prompts.saveFileAnswers.push_back(path);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(scripted.prompts.saveFilePrompts,
              QStringList{QStringLiteral("Uložit do PDF|") + userHomeFolder() +
                          QStringLiteral("/Seznam souborů.pdf|*.pdf")});
    const QString text = PdfFile::pageTexts(path).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Vorkelund Kartotéka - seznam souborů")))
        << text.toStdString();
    for (const QString& name : control<CardList>(*window, "cardList")->names())
        EXPECT_EQ(text.count(name), 1) << name.toStdString() << '\n' << text.toStdString();
    EXPECT_EQ(PdfFile::title(path), QStringLiteral("Vorkelund Kartotéka - Seznam souborů"));

    // The printer set-up still says that there is no printer.
    scripted.prompts.messages.clear();
    // Printer setup still reports that there is no printer, even though printing to PDF worked.
    control<QAction>(*window, "printerSetupAction")->trigger();
    EXPECT_EQ(scripted.prompts.messages, QStringList{QStringLiteral("Nenalezena žádná tiskárna!")});
}

TEST_F(PrintDialogTest, PdfFileHoldsTheCardPageWithItsTextAndSharpPicture) {
    start({QStringLiteral("Kartoteka")});
    const QString sentence = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    // Columns of colour one pixel wide: any resampling of the picture blurs them.
    QImage picture(320, 240, QImage::Format_RGB32);
    // Alternating red and blue one-pixel columns. Any smoothing of the picture mixes them into
    // purple.
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 240; ++y)
            picture.setPixel(x, y, x % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    openCard(QStringLiteral("Kůň"), {{{QStringLiteral("Věta"), sentence},
                                      {QStringLiteral("Ďábel"), QStringLiteral("Ůňěř")}},
                                     sentence,
                                     picture});
    control<QAction>(*window, "printCardAction")->trigger();
    ASSERT_EQ(listedPrinters().last(), PrintDialog::pdfEntryText());
    const QString path = printToPdf(QStringLiteral("kun.pdf"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(scripted.prompts.saveFilePrompts,
              QStringList{QStringLiteral("Uložit do PDF|") + userHomeFolder() +
                          QStringLiteral("/Kůň.pdf|*.pdf")});
    EXPECT_TRUE(system->waitForPdfs(QStringLiteral("Kartoteka"), 0).isEmpty());
    EXPECT_EQ(PdfFile::title(path), QStringLiteral("Vorkelund Kartotéka - Kůň"));
    const QStringList pages = PdfFile::pageTexts(path);
    // The sentence appears twice, as a table value and as the note, and every other text once.
    ASSERT_EQ(pages.size(), 1);
    // Every Czech letter comes back as text.
    for (const QString& text : {QStringLiteral("Kůň"), QStringLiteral("Předmět"),
                                QStringLiteral("Ďábel"), QStringLiteral("Ůňěř"), sentence})
        EXPECT_EQ(pages.first().count(text), text == sentence ? 2 : 1) << text.toStdString();
    // The picture is in the file at its own 320 x 240 pixels, and shows them at 300 dpi.
    EXPECT_EQ(PdfFile::pictureSizes(path), QList<QSize>{QSize(320, 240)});
    // The picture is embedded at its own 320 x 240 size. The first red row found at 300 dpi marks
    // the picture's top, and row is sampled 100 px below it.
    const QImage sheet = PdfFile::pageImages(path, 300).value(0);
    ASSERT_FALSE(sheet.isNull());
    int left = sheet.width(), right = -1, top = -1;
    for (int y = 0; y < sheet.height() && top < 0; ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (qRed(sheet.pixel(x, y)) > 200 && qGreen(sheet.pixel(x, y)) < 60) {
                top = y;
                break;
            }
    ASSERT_GE(top, 0);
    const int row = top + 100;
    for (int x = 0; x < sheet.width(); ++x) {
        const QRgb pixel = sheet.pixel(x, row);
        if (qGreen(pixel) < 60 && qRed(pixel) + qBlue(pixel) > 200) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // Over 600 sheet pixels for 320 picture columns, so each column covers about two pixels.
    ASSERT_GT(right - left, 600);
    // Along a row, pure red and pure blue columns take turns 320 times.
    int changes = 0;
    // Mixed pixels, where red and blue differ by less than 150, are skipped. The count then
    // records only switches between clean red and clean blue, and 300 or more means the columns
    // stayed distinct.
    bool wasRed = qRed(sheet.pixel(left, row)) > qBlue(sheet.pixel(left, row));
    for (int x = left; x <= right; ++x) {
        const QRgb pixel = sheet.pixel(x, row);
        if (std::abs(qRed(pixel) - qBlue(pixel)) < 150)
            continue;
        const bool red = qRed(pixel) > qBlue(pixel);
        changes += red != wasRed;
        wasRed = red;
    }
    EXPECT_GE(changes, 300);
    EXPECT_TRUE(scripted.prompts.errors.isEmpty())
        << scripted.prompts.errors.join(u'|').toStdString();
}

TEST_F(PrintDialogTest, GreyPdfHasOnlyGreys) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Cervena"), threeLineCard(solidPicture(Qt::red)));
    control<QAction>(*window, "printCardAction")->trigger();
    control<QCheckBox>(*dialog, "printGrayCheck")->click();
    const QString path = printToPdf(QStringLiteral("seda.pdf"));
    const QImage sheet = PdfFile::pageImages(path, 50).value(0);
    ASSERT_FALSE(sheet.isNull());
    int pictureGrey = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb pixel = sheet.pixel(x, y);
            ASSERT_LE(
                std::abs(qRed(pixel) - qGreen(pixel)) + std::abs(qGreen(pixel) - qBlue(pixel)), 2)
                << x << ',' << y;
            // Rendered directly from the saved file, so the neutrality tolerance is tighter than
            // for the printer's sheet: at most 2, and within 3 of grey 85.
            pictureGrey += std::abs(qGray(pixel) - 85) <= 3;
        }
    EXPECT_GT(pictureGrey, 5000);
}

TEST_F(PrintDialogTest, PdfFileThatCannotBeWrittenIsNamedAndTheDialogStays) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Karta"), threeLineCard(std::nullopt));
    for (QAction* command : {control<QAction>(*window, "printCardAction"),
                             control<QAction>(*window, "printCardListAction")}) {
        command->trigger();
        // The folder chybi does not exist, so the PDF cannot be written. Each print command must
        // report the path in one error, keep the dialog open with its panel hidden, and leave no
        // file.
        const QString path =
            QString::fromStdString((folder.path() / "chybi" / "karta.pdf").string());
        choosePdfEntry();
        scripted.prompts.saveFileAnswers.push_back(path);
        control<QToolButton>(*dialog, "printButton")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(control<QWidget>(*dialog, "printingPanel")->isVisible());
        ASSERT_EQ(scripted.prompts.errors.size(), 1);
        EXPECT_TRUE(scripted.prompts.errors.first().startsWith(
            QStringLiteral("Soubor PDF nelze zapsat \"") + path + u'"'))
            << scripted.prompts.errors.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        scripted.prompts.errors.clear();
        // A save dialog closed without a name writes nothing and leaves the dialog open.
        choosePdfEntry();
        // No save answer is queued now, so the prompt gives back no name. Nothing is written and
        // no error is shown.
        control<QToolButton>(*dialog, "printButton")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(scripted.prompts.errors.isEmpty());
        dialog->close();
    }
    // Neither failed attempt sent anything to the real printer.
    EXPECT_TRUE(system->waitForPdfs(QStringLiteral("Kartoteka"), 0).isEmpty());
}

TEST_F(PrintDialogTest, DialogFollowsTheOpenCard) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Prvni"), threeLineCard(solidPicture(Qt::blue)));
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(control<QCheckBox>(*dialog, "printPictureCheck")->isChecked());
    CardContent second = threeLineCard(std::nullopt);
    second.lines = {{QStringLiteral("Jméno"), QStringLiteral("Eva")}};
    openCard(QStringLiteral("Druha"), second);
    // Opening another card while the dialog is visible retitles it to the new card. Because that
    // card has no picture file, the option is turned off and disabled.
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(*dialog, "titleLabel")->text(), QStringLiteral("Tisk: Druha"));
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printPictureCheck")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*dialog, "printPictureCheck")->isEnabled());
    // The placeholder picture is not on the page: below the last rule only the web address.
    const QImage page = dialog->pageImage();
    // The page shows no ink below the last rule except the footer.
    const QList<int> rules = ruleRows(page, 10, W - 11);
    ASSERT_EQ(rules.size(), 4);
    EXPECT_FALSE(PageInk::hasInk(page, QRect(0, rules.last() + 1, W, H - 30 - rules.last())));
    // Ticking the option again cannot bring the placeholder onto the page either.
    control<QCheckBox>(*dialog, "printPictureCheck")->setEnabled(true);
    // The option is forced on by the test. The page still shows no picture, since the card has
    // none.
    control<QCheckBox>(*dialog, "printPictureCheck")->setChecked(true);
    EXPECT_FALSE(
        PageInk::hasInk(dialog->pageImage(), QRect(0, rules.last() + 1, W, H - 30 - rules.last())));
    control<QToolButton>(*dialog, "printButton")->click();
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(PdfFile::title(pdfs.first()),
              QString::fromLatin1(QStringLiteral("Vorkelund Kartotéka - Druha").toUtf8()));
    const QString text = PdfFile::pageTexts(pdfs.first()).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Eva"))) << text.toStdString();
    // The printed text is the new card's; Brno belongs only to the first card.
    EXPECT_FALSE(text.contains(QStringLiteral("Brno"))) << text.toStdString();

    // A card that closes closes the dialog.
    control<QAction>(*window, "printCardAction")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    // The empty callback is enough here. Processing events lets the dialog see that the card
    // closed and hide itself.
    core->management().deleteOpenCard([] {});
    QApplication::processEvents();
    EXPECT_FALSE(core->state().cardOpen);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PrintDialogTest, CardCommandDuringAListJobIsServedAfterIt) {
    for (int i = 0; i < 3; ++i)
        folder.write("FILES/karta" + std::to_string(i) + ".krt", "");
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Otevrena"), threeLineCard(std::nullopt));
    control<QAction>(*window, "printCardListAction")->trigger();
    // F5 comes while the list job lets the window system handle input.
    QTimer::singleShot(0, window.get(),
                       [this]() { control<QAction>(*window, "printCardAction")->trigger(); });
    // The timer fires while the list job processes events, triggering the card print. Only the
    // list is printed, and the card command is served after the job, retitling the dialog and
    // enabling the grey option.
    control<QToolButton>(*dialog, "printButton")->click();
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(PdfFile::title(pdfs.first()),
              QString::fromLatin1(QStringLiteral("Vorkelund Kartotéka - Seznam souborů").toUtf8()));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLabel>(*dialog, "titleLabel")->text(), QStringLiteral("Tisk: Otevrena"));
    EXPECT_TRUE(control<QCheckBox>(*dialog, "printGrayCheck")->isEnabled());
}

TEST_F(PrintDialogTest, JobForAPausedPrinterIsSaidToWaitInItsQueue) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Karta"), threeLineCard(std::nullopt));
    // A paused printer accepts the job into its queue. The dialog closes and a message explains
    // the wait, with one job left queued.
    system->pausePrinter(QStringLiteral("Kartoteka"));
    control<QAction>(*window, "printCardAction")->trigger();
    control<QToolButton>(*dialog, "printButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Tiskárna \"Kartoteka\" je pozastavena: úloha čeká v "
                                         "její frontě, dokud tiskárnu znovu nespustíte.")});
    EXPECT_EQ(TestPrintSystem::queuedJobs(), 1);
}

TEST_F(PrintDialogTest, PrinterRefusingTheJobIsReportedAndThePanelGoes) {
    struct Case {
        const char* label;
        void (MainWindow::*command)();
        bool closes;
    };
    // The two commands differ after a refusal. The card command keeps the dialog open and shows an
    // error naming the printer. The list command closes it with a general message.
    for (const Case& c : {Case{"card", &MainWindow::printSelectedCard, false},
                          Case{"list", &MainWindow::printCardList, true}}) {
        start({QStringLiteral("Kartoteka")});
        openCard(QStringLiteral("Karta"), threeLineCard(std::nullopt));
        system->rejectJobs(QStringLiteral("Kartoteka"));
        ((*window).*c.command)();
        // The command is called through the member pointer; the panel must be gone in both cases.
        control<QToolButton>(*dialog, "printButton")->click();
        EXPECT_FALSE(control<QWidget>(*dialog, "printingPanel")->isVisible()) << c.label;
        EXPECT_EQ(dialog->isVisible(), !c.closes) << c.label;
        if (c.closes) {
            EXPECT_EQ(scripted.prompts.messages,
                      QStringList{QStringLiteral("Nastala chyba. Zkontrolujte prosím, jestli je "
                                                 "vaše tiskárna připojena.")});
        } else {
            ASSERT_EQ(scripted.prompts.errors.size(), 1) << c.label;
            EXPECT_TRUE(scripted.prompts.errors.first().contains(QStringLiteral("Kartoteka")))
                << scripted.prompts.errors.first().toStdString();
        }
        // start rebuilds the window but keeps the scripted prompts, so the records are cleared for
        // the next case.
        scripted.prompts.messages.clear();
        scripted.prompts.errors.clear();
    }
}

TEST_F(PrintDialogTest, EscapeWhilePrintingCancelsTheJobQuietly) {
    for (int i = 0; i < 3; ++i)
        folder.write("FILES/karta" + std::to_string(i) + ".krt", "");
    start({QStringLiteral("Kartoteka")});
    control<QAction>(*window, "printCardListAction")->trigger();
    // The key waits in the queue until the job lets the window system handle input.
    QCoreApplication::postEvent(dialog,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The Escape key queued above is delivered while the job processes events and cancels it. The
    // dialog stays open with the panel hidden and no box.
    control<QToolButton>(*dialog, "printButton")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(control<QWidget>(*dialog, "printingPanel")->isVisible());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
        << scripted.prompts.allBoxes().join(u'|').toStdString();
    // Escape when nothing is printed closes the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // The cancelled job never reached the print system: the next one is its first job.
    control<QAction>(*window, "printCardListAction")->trigger();
    // The next job's file ends in -job_1, so the cancelled job never reached the print system.
    control<QToolButton>(*dialog, "printButton")->click();
    const QStringList pdfs = system->waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs.first().endsWith(QStringLiteral("-job_1.pdf"))) << pdfs.first().toStdString();
}

TEST_F(PrintDialogTest, PreviewClickOpensTheOutputPictureWhenThereIsOne) {
    start({QStringLiteral("Kartoteka")});
    openCard(QStringLiteral("Karta"), threeLineCard(std::nullopt));
    control<QAction>(*window, "printCardAction")->trigger();
    QTest::mouseClick(control<QLabel>(*dialog, "preview"), Qt::LeftButton);
    // With no Output.bmp in the work folder, clicking the preview opens nothing. Once the file
    // exists, the click opens that file's path.
    EXPECT_TRUE(scripted.shell.openedAddresses.isEmpty());
    const QString output = core->state().workFolder + QStringLiteral("Output.bmp");
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::mouseClick(control<QLabel>(*dialog, "preview"), Qt::LeftButton);
    EXPECT_EQ(scripted.shell.openedAddresses, QStringList{output});
}

} // namespace
