// The printers of a real print system: a private CUPS daemon whose PDF printers turn each job
// into a file that the test reads back.

#include "page_ink.h"
#include "platform/app_error.h"
#include "platform/qt/qt_printers.h"
#include "qt_print.h"
#include "temp_folder.h"
#include "test_print_system.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Draws one line of text at the top of each page.
std::function<void(PrintJob&)> textPages(const QStringList& texts) {
    // The callback keeps its own copy of the texts. Each text gets its own page, and a new page is
    // started only before the second and later texts, so n texts give n pages.
    return [texts](PrintJob& job) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(20);
        job.painter().setFont(font);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                job.newPage();
            // The text is drawn a tenth of the page height down, in page units, so it lands inside
            // the page whatever the paper size.
            job.painter().drawText(QPoint(0, job.pageSize().height() / 10), texts.at(i));
        }
    };
}

TEST(QtPrinters, ListsThePrintSystemsPrintersAndItsDefault) {
    TestPrintSystem system({QStringLiteral("Zeta"), QStringLiteral("Alfa")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    QtPrinters printers;
    // Sorted before comparing, so the test does not depend on the order in which the print system
    // lists its printers.
    QStringList names = printers.printerNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Zeta")}));
    // The first printer given to TestPrintSystem is the default, and a fresh QtPrinters starts on
    // it.
    EXPECT_EQ(printers.defaultPrinterName(), QStringLiteral("Zeta"));
    EXPECT_EQ(printers.currentPrinterName(), QStringLiteral("Zeta"));
}

TEST(QtPrinters, WithoutAPrintSystemThereIsNoPrinterAndNoJob) {
    // A daemon that has stopped leaves this process with no print system at all.
    { TestPrintSystem stopped({QStringLiteral("Kartoteka")}); }
    QtPrinters printers;
    EXPECT_TRUE(printers.printerNames().isEmpty());
    EXPECT_TRUE(printers.defaultPrinterName().isEmpty());
    bool drawn = false;
    // The failure is reported before the drawing callback runs, so the callback is not called.
    EXPECT_THROW(printers.print(QStringLiteral("x"), [&](PrintJob&) { drawn = true; }), AppError);
    EXPECT_FALSE(drawn);
}

TEST(QtPrinters, JobBecomesAPdfOnTheChosenPrinter) {
    TestPrintSystem system({QStringLiteral("Prvni"), QStringLiteral("Druha")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    QtPrinters printers;
    printers.setCurrentPrinterName(QStringLiteral("Druha"));
    const QString title = QStringLiteral("Vorkelund Kartotéka - zkouška");
    EXPECT_EQ(
        printers.print(title, textPages({QStringLiteral("PAGE ONE"), QStringLiteral("PAGE TWO")})),
        PrintOutcome::Printed);
    // One PDF is awaited on the chosen printer and none on the other one, which shows that the job
    // went to Druha alone.
    const QStringList pdfs = system.waitForPdfs(QStringLiteral("Druha"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(system.waitForPdfs(QStringLiteral("Prvni"), 0).isEmpty());
    const QStringList pages = PdfFile::pageTexts(pdfs.first());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("PAGE ONE")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("PAGE TWO")));
    // The PDF printer stores the job's title, read as single bytes.
    EXPECT_EQ(PdfFile::title(pdfs.first()), QString::fromLatin1(title.toUtf8()));
}

TEST(QtPrinters, PrinterThatDoesNotTakeTheJobIsAnError) {
    struct Case {
        const char* label;
        // A pointer to the member function that spoils the printer after QtPrinters has already
        // chosen it.
        void (TestPrintSystem::*spoil)(const QString&);
    };
    for (const Case& c : {Case{"removed", &TestPrintSystem::removePrinter},
                          Case{"refusing jobs", &TestPrintSystem::rejectJobs}}) {
        // Each case starts its own print system, so the first spoiling does not carry over into
        // the second case.
        TestPrintSystem system({QStringLiteral("Kartoteka")});
        ASSERT_TRUE(system.started()) << system.startError().toStdString();
        QtPrinters printers;
        ASSERT_EQ(printers.currentPrinterName(), QStringLiteral("Kartoteka"));
        (system.*c.spoil)(QStringLiteral("Kartoteka"));
        try {
            printers.print(QStringLiteral("x"), textPages({QStringLiteral("LOST")}));
            // Reached only if print returned without throwing.
            ADD_FAILURE() << c.label << ": the job passed as printed";
        } catch (const AppError& error) {
            // The error text has to name the printer the job was meant for.
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("Kartoteka")))
                << c.label << ": " << error.what();
        }
    }
}

TEST(QtPrinters, CancelledJobNeverReachesThePrinter) {
    TestPrintSystem system({QStringLiteral("Kartoteka")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    QtPrinters printers;
    int pagesDrawn = 0;
    // Worked: pages 0 and 1 are drawn, and the job is cancelled after page 1. Before page 2,
    // cancelled() is true, so the callback returns with two pages counted and the outcome is
    // Cancelled.
    const PrintOutcome outcome = printers.print(QStringLiteral("zrušeno"), [&](PrintJob& job) {
        for (int page = 0; page < 5; ++page) {
            if (job.cancelled())
                return;
            if (page > 0)
                job.newPage();
            job.painter().drawText(QPoint(10, 100), QStringLiteral("CANCELLED"));
            ++pagesDrawn;
            if (page == 1)
                printers.cancelJob();
        }
    });
    EXPECT_EQ(outcome, PrintOutcome::Cancelled);
    EXPECT_EQ(pagesDrawn, 2);
    // The next job is the first and only one the printer gets.
    ASSERT_EQ(printers.print(QStringLiteral("po zrušení"), textPages({QStringLiteral("AFTER")})),
              PrintOutcome::Printed);
    // A single PDF on the printer, holding only the later job's text, shows that the cancelled job
    // did not arrive.
    const QStringList pdfs = system.waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(PdfFile::pageTexts(pdfs.first()).join(QString()).contains(QStringLiteral("AFTER")));
    EXPECT_FALSE(
        PdfFile::pageTexts(pdfs.first()).join(QString()).contains(QStringLiteral("CANCELLED")));
}

TEST(QtPrinters, JobLeavesNoFileInTheTemporaryFolder) {
    TestPrintSystem system({QStringLiteral("Kartoteka")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    // The temporary folder of this test alone, so that other programs' files do not count.
    const TempFolder temporary;
    // The old TMPDIR, if there is one, is kept so it can be put back.
    const std::optional<QByteArray> previous =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    const QDir folder(QString::fromStdString(temporary.path().string()));
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QtPrinters printers;
    QStringList whileDrawn;
    // The folder is listed inside the callback, while the job is being drawn, so any file made
    // there during drawing would be seen.
    const PrintOutcome outcome = printers.print(QStringLiteral("x"), [&](PrintJob& job) {
        textPages({QStringLiteral("SPOOLED")})(job);
        // A program killed at this moment leaves what the folder holds now.
        whileDrawn = folder.entryList(all);
    });
    // TMPDIR is restored before any assertion, so an ASSERT that fails and returns early still
    // leaves the environment as it was.
    if (previous)
        qputenv("TMPDIR", *previous);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(outcome, PrintOutcome::Printed);
    EXPECT_EQ(whileDrawn, QStringList());
    EXPECT_EQ(folder.entryList(all), QStringList());
    const QStringList pdfs = system.waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(
        PdfFile::pageTexts(pdfs.first()).join(QString()).contains(QStringLiteral("SPOOLED")));
}

TEST(QtPrinters, PausedPrinterKeepsTheJobInItsQueue) {
    TestPrintSystem system({QStringLiteral("Kartoteka")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    // The printer is paused before the job is sent, so the job stays in its queue.
    system.pausePrinter(QStringLiteral("Kartoteka"));
    QtPrinters printers;
    EXPECT_EQ(printers.print(QStringLiteral("x"), textPages({QStringLiteral("WAITING")})),
              PrintOutcome::Queued);
    EXPECT_EQ(TestPrintSystem::queuedJobs(), 1);
}

TEST(QtPrinters, PagesPerSheetChosenInTheSetupDialogReachThePrinter) {
    TestPrintSystem system({QStringLiteral("Kartoteka")});
    ASSERT_TRUE(system.started()) << system.startError().toStdString();
    QtPrinters printers;
    // The real set-up dialog, answered as a person would: two pages on a sheet, then OK.
    QStringList offered;
    // With a delay of 0, this runs once an event loop processes events, which here is the modal
    // dialog's own loop. From there it answers the dialog as a user would.
    QTimer::singleShot(0, [&offered]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* perSheet = dialog->findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
        if (perSheet) {
            for (int i = 0; i < perSheet->count(); ++i)
                offered << perSheet->itemText(i);
            // If the item is missing, indexOf gives -1 and the selection is cleared; the assertion
            // after the dialog then reports the items that were offered.
            perSheet->setCurrentIndex(static_cast<int>(offered.indexOf(QStringLiteral("2 (2x1)"))));
        }
        dialog->accept();
    });
    // A true result means the dialog was accepted.
    ASSERT_TRUE(printers.showSetupDialog());
    ASSERT_TRUE(offered.contains(QStringLiteral("2 (2x1)"))) << offered.join(u' ').toStdString();
    ASSERT_EQ(printers.print(QStringLiteral("x"),
                             textPages({QStringLiteral("PAGE ONE"), QStringLiteral("PAGE TWO")})),
              PrintOutcome::Printed);
    const QStringList pdfs = system.waitForPdfs(QStringLiteral("Kartoteka"), 1);
    ASSERT_EQ(pdfs.size(), 1);
    const QStringList sheets = PdfFile::pageTexts(pdfs.first());
    // Two pages on one sheet make a single page in the PDF, and that page holds both texts.
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first().contains(QStringLiteral("PAGE ONE")));
    EXPECT_TRUE(sheets.first().contains(QStringLiteral("PAGE TWO")));
}

} // namespace
