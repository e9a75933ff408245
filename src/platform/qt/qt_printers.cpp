#include "platform/qt/qt_printers.h"

#include "platform/app_error.h"
#include "platform/paged_print_job.h"
#include "platform/result_text.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <unistd.h>

namespace {
// Where Qt's print engine keeps the print system's options that its dialogs set, such as pages
// per sheet: a list of names and values.
constexpr auto cupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// True when the print system has stopped the printer: it keeps the jobs it takes.
bool printerPaused(const QString& name) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return false;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool paused = state && std::strcmp(state, "5") == 0;
    cupsFreeDests(1, dest);
    return paused;
}

std::string text(const QString& message) {
    return message.toStdString();
}

QString quoted(const QString& name) {
    return u'"' + name + u'"';
}
} // namespace

QtPrinters::QtPrinters() : currentPrinter_(defaultPrinterName()) {}

QStringList QtPrinters::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinters::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

QString QtPrinters::currentPrinterName() const {
    return currentPrinter_;
}

void QtPrinters::setCurrentPrinterName(const QString& name) {
    currentPrinter_ = name;
}

bool QtPrinters::showSetupDialog() {
    QPrinter printer;
    if (!currentPrinter_.isEmpty())
        printer.setPrinterName(currentPrinter_);
    if (pageLayout_ && pageLayoutPrinter_ == printer.printerName()) {
        printer.setPageLayout(*pageLayout_);
        printer.printEngine()->setProperty(cupsOptionsProperty, setupOptions_);
    }
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    currentPrinter_ = printer.printerName();
    pageLayout_ = printer.pageLayout();
    setupOptions_ = printer.printEngine()->property(cupsOptionsProperty).toStringList();
    pageLayoutPrinter_ = currentPrinter_;
    return true;
}

PrintOutcome QtPrinters::print(const QString& documentTitle,
                               const std::function<void(PrintJob&)>& draw) {
    const QString name = currentPrinter_;
    if (name.isEmpty() || !printerNames().contains(name))
        throw AppError(text(u"Tiskárna " + quoted(name) + u" není k dispozici."));

    // A spool file whose name does not end in ".pdf": Qt keeps the printer's own page set-up and
    // writes the job there instead of sending it. Its name goes at once and the job reaches it
    // through our descriptor, so a program that ends in the middle of a job leaves nothing.
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/kartoteka-print-XXXXXX.job"));
    errno = 0;
    if (!spool.open()) {
        // The system's reason in our words; Qt's own text is English.
        const QString reason =
            errno != 0 ? QString::fromStdString(systemErrorText(errno)) : spool.errorString();
        throw AppError(text(u"Nelze vytvořit soubor tiskové úlohy: " + reason));
    }
    spool.setAutoRemove(false);
    ::unlink(QFile::encodeName(spool.fileName()).constData());
    const QString spoolPath = QStringLiteral("/proc/self/fd/") + QString::number(spool.handle());

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (pageLayout_ && pageLayoutPrinter_ == name)
        printer.setPageLayout(*pageLayout_);
    printer.setDocName(documentTitle);
    printer.setFullPage(false);
    printer.setOutputFileName(spoolPath);

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(text(u"Tisk na tiskárnu " + quoted(name) + u" nelze zahájit."));
    printing_ = true;
    cancelRequested_ = false;
    PagedPrintJob job(printer, painter, cancelRequested_, "Novou stránku tisku nelze začít");
    try {
        draw(job);
    } catch (...) {
        printing_ = false;
        printer.abort();
        painter.end();
        throw;
    }
    printing_ = false;
    if (cancelRequested_) {
        printer.abort();
        painter.end();
        return PrintOutcome::Cancelled;
    }
    if (!painter.end())
        throw AppError("Tiskovou úlohu nelze dokončit.");

    cups_option_t* options = nullptr;
    int optionCount = 0;
    const QByteArray media = printer.pageLayout().pageSize().key().toUtf8();
    if (!media.isEmpty())
        optionCount = cupsAddOption("media", media.constData(), optionCount, &options);
    if (pageLayoutPrinter_ == name)
        for (qsizetype i = 0; i + 1 < setupOptions_.size(); i += 2)
            optionCount =
                cupsAddOption(setupOptions_.at(i).toUtf8().constData(),
                              setupOptions_.at(i + 1).toUtf8().constData(), optionCount, &options);
    const int jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.toUtf8().constData(),
                                     QFile::encodeName(spoolPath).constData(),
                                     documentTitle.toUtf8().constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId == 0)
        throw AppError(text(
            u"Tiskárna " + quoted(name) + u" úlohu nepřijala: " +
            QString::fromStdString(printJobErrorText(cupsLastError(), cupsLastErrorString()))));
    return printerPaused(name) ? PrintOutcome::Queued : PrintOutcome::Printed;
}

void QtPrinters::cancelJob() {
    if (printing_)
        cancelRequested_ = true;
}
