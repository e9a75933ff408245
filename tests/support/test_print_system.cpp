/*
 * Drives a private print daemon through the test printers script. The constructor starts it and
 * points libcups at the socket the script prints last. The destructor stops it and points clients
 * at a path where no daemon listens. The other members run script commands, poll the printer's PDF
 * folder against the active job count, or read PDFs back by parsing the text output of poppler's
 * command-line tools.
 */
#include "test_print_system.h"

#include "program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cups/cups.h>

#ifndef KARTOTEKA_TEST_PRINTERS_SCRIPT
#error "KARTOTEKA_TEST_PRINTERS_SCRIPT must name scripts/test_printers.sh"
#endif

namespace {
std::string script() {
    return KARTOTEKA_TEST_PRINTERS_SCRIPT;
}

QString pdfFolder(const TempFolder& folder, const QString& printer) {
    return QString::fromStdString(folder.path().string()) + QStringLiteral("/pdf/") + printer;
}

// The job number in names such as "Title-job_12.pdf".
int jobNumber(const QString& fileName) {
    // Takes the text after the last "job_" up to the first dot, so "Title-job_12.pdf" gives 12. A
    // name without "job_", or with no number there, gives 0.
    const qsizetype at = fileName.lastIndexOf(QStringLiteral("job_"));
    return at < 0 ? 0 : fileName.mid(at + 4).section(u'.', 0, 0).toInt();
}
} // namespace

TestPrintSystem::TestPrintSystem(const QStringList& printers) {
    std::vector<std::string> arguments{script(), "start", folder_.path().string()};
    for (const QString& printer : printers)
        arguments.push_back(printer.toStdString());
    // Merged output keeps the script's error messages, so startError can show them.
    const ProgramRun run = runProgram(arguments, ErrorOutput::Merged);
    if (run.exitCode != 0) {
        startError_ = QString::fromStdString(run.output);
        return;
    }
    // Only the last line of the trimmed output is taken as the server; any lines the script
    // printed before it are skipped.
    const QString socket = QString::fromStdString(run.output).trimmed().split(u'\n').last();
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // libcups keeps the server it looked up first; it reads the variable again after this.
    cupsSetServer(nullptr);
    started_ = true;
}

TestPrintSystem::~TestPrintSystem() {
    runProgram({script(), "stop", folder_.path().string()});
    // Print clients of later tests in this process find no daemon rather than the machine's.
    qputenv("CUPS_SERVER", (folder_.path().string() + "/stopped.sock").c_str());
    cupsSetServer(nullptr);
}

void TestPrintSystem::removePrinter(const QString& name) {
    runProgram({script(), "remove", folder_.path().string(), name.toStdString()});
}

void TestPrintSystem::rejectJobs(const QString& name) {
    runProgram({script(), "reject", folder_.path().string(), name.toStdString()});
}

void TestPrintSystem::pausePrinter(const QString& name) {
    runProgram({script(), "pause", folder_.path().string(), name.toStdString()});
}

// A null destination counts active jobs on every printer. The list is freed at once, since only
// the count is used.
int TestPrintSystem::queuedJobs() {
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    return active;
}

QStringList TestPrintSystem::waitForPdfs(const QString& printer, int count) const {
    const QDir folder(pdfFolder(folder_, printer));
    QElapsedTimer timer;
    timer.start();
    QStringList names;
    // Polls every 50 ms and stops once at least count PDFs exist and no job is active anywhere.
    // After 60 seconds it stops anyway and returns whatever is there, possibly fewer than count.
    for (;;) {
        names = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // A file is complete once the backend has stopped writing it: its job left the queue.
        if (names.size() >= count) {
            cups_job_t* jobs = nullptr;
            const int active = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active, jobs);
            if (active <= 0)
                break;
        }
        if (timer.elapsed() > 60000)
            break;
        QThread::msleep(50);
    }
    // Sorted by job number instead of by name, since by name "job_10" would come before "job_9".
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
    QStringList paths;
    for (const QString& name : names)
        paths << folder.filePath(name);
    return paths;
}

namespace PdfFile {

int pageCount(const QString& path) {
    // Reads the "Pages:" line of pdfinfo's output, and returns -1 when there is no such line, for
    // example when pdfinfo fails.
    const ProgramRun run = runProgram({"pdfinfo", path.toStdString()});
    for (const QString& line : QString::fromStdString(run.output).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QStringList pageTexts(const QString& path) {
    const ProgramRun run = runProgram({"pdftotext", "-layout", path.toStdString(), "-"});
    QStringList pages = QString::fromUtf8(run.output.c_str()).split(u'\f');
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Keeps newlines and characters from U+0020 to U+00FF and drops everything else: "ř1\t" gives "1".
QString readableText(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c == u'\n' || (c.unicode() >= 0x20 && c.unicode() <= 0xFF))
            kept += c;
    return kept;
}

QList<QImage> pageImages(const QString& path, int dotsPerInch) {
    // pdftoppm writes the images beside the PDF, appending each page's number and ".png" to this
    // prefix.
    const QString prefix = QFileInfo(path).absolutePath() + QStringLiteral("/page-") +
                           QFileInfo(path).completeBaseName();
    runProgram({"pdftoppm", "-r", std::to_string(dotsPerInch), "-png", path.toStdString(),
                prefix.toStdString()});
    QList<QImage> images;
    const QDir folder(QFileInfo(path).absolutePath());
    const QString stem = QFileInfo(prefix).fileName();
    QStringList names =
        folder.entryList({stem + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        images << QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32);
    return images;
}

QString title(const QString& path) {
    const ProgramRun run = runProgram({"pdfinfo", path.toStdString()});
    for (const QString& line : QString::fromUtf8(run.output.c_str()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:"))) {
            // The PDF printer stores the title as written in its PostScript: in parentheses.
            QString title = line.mid(6).trimmed();
            // Parentheses are removed only as a pair: "(Cards)" gives "Cards".
            if (title.startsWith(u'(') && title.endsWith(u')'))
                title = title.mid(1, title.size() - 2);
            return title;
        }
    return {};
}

QList<QSize> pictureSizes(const QString& path) {
    const ProgramRun run = runProgram({"pdfimages", "-list", path.toStdString()});
    QList<QSize> sizes;
    // Two header lines, then: page, num, type, width, height, ...
    const QStringList lines = QString::fromStdString(run.output).split(u'\n', Qt::SkipEmptyParts);
    // Fields 3 and 4 of each row hold the width and height; a row with fewer than five fields is
    // skipped.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).simplified().split(u' ');
        if (fields.size() > 4)
            sizes << QSize(fields.at(3).toInt(), fields.at(4).toInt());
    }
    return sizes;
}

} // namespace PdfFile
