#pragma once

#include "temp_folder.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A private CUPS daemon with one PDF printer per name (the first is the default), started for a
// test by scripts/test_printers.sh and stopped with it. While it runs, this process's print
// clients (Qt and libcups) talk to it alone, never to the machine's print system.
class TestPrintSystem {
public:
    explicit TestPrintSystem(const QStringList& printers);
    ~TestPrintSystem();
    TestPrintSystem(const TestPrintSystem&) = delete;
    TestPrintSystem& operator=(const TestPrintSystem&) = delete;

    // Empty when the daemon did not start; the reason is in startError().
    bool started() const { return started_; }
    QString startError() const { return startError_; }

    // Deletes a printer, makes it refuse new jobs, or stops it so that it keeps them queued,
    // while the daemon runs.
    void removePrinter(const QString& name);
    void rejectJobs(const QString& name);
    void pausePrinter(const QString& name);
    // The number of jobs waiting in the print system's queues.
    static int queuedJobs();

    // The PDF files the printer has made, waiting up to a minute until there are count of them;
    // sorted by job number.
    QStringList waitForPdfs(const QString& printer, int count) const;

private:
    TempFolder folder_;
    bool started_ = false;
    QString startError_;
};

// Reading a PDF back with poppler's tools.
namespace PdfFile {
int pageCount(const QString& path);
// The text of each page, as pdftotext lays it out.
QStringList pageTexts(const QString& path);
// Text as the test printers keep it readable. Their backend turns the job into PostScript
// (poppler's cairo renderer) and back into PDF (ghostscript 10.00); on the way back ghostscript
// makes the fonts' glyphs beyond the Western code page (ř, ě, ů) a Type 3 font with no map to
// letters, and with them may scramble the map of a few other letters of the same font. The page
// still shows every letter; pdftotext leaves those out. Compare texts through this, and check
// letters that must be whole on the page image (PageInk::pieceCount).
QString readableText(const QString& text);
// Each page as an image at the resolution given in dots per inch.
QList<QImage> pageImages(const QString& path, int dotsPerInch);
// The document title recorded in the file.
QString title(const QString& path);
// The width and height in pixels of each picture the file holds, as pdfimages lists them.
QList<QSize> pictureSizes(const QString& path);
} // namespace PdfFile
