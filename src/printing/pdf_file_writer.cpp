/*
 * Writes a PDF through a QSaveFile, so the target file changes only when the whole document is
 * committed; cancel, called while drawing, makes write discard the file instead.
 */
#include "printing/pdf_file_writer.h"

#include "platform/app_error.h"
#include "platform/file_error.h"
#include "platform/paged_print_job.h"
#include "platform/program_info.h"
#include "platform/result_text.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>

namespace {
constexpr int dotsPerInch = 300;
constexpr double marginMillimetres = 5;

// The reason of the last failed call, in our Czech words for the system's error when it left one.
AppError writeError(const QString& path, int error, const QSaveFile& file) {
    const std::string what = "Soubor PDF nelze zapsat";
    if (error != 0)
        return fileError(what, path.toStdString(), resultCodeText(ResultCode::fromErrno(error)));
    return fileError(what, path.toStdString(), file.errorString().toStdString());
}
} // namespace

PrintOutcome PdfFileWriter::write(const QString& path, const QString& documentTitle,
                                  const std::function<void(PrintJob&)>& draw) {
    QSaveFile file(path);
    // Cleared first so that an errno left by an earlier call is not reported as the reason; with
    // 0, writeError uses the file's own error text.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(path, errno, file);

    QPdfWriter writer(&file);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
        QPageLayout::Millimeter));
    writer.setTitle(documentTitle);
    writer.setCreator(ProgramInfo::title());

    QPainter painter;
    if (!painter.begin(&writer))
        throw writeError(path, 0, file);
    writing_ = true;
    // An earlier cancel must not stop this document; a cancel outside a write is ignored through
    // writing_.
    cancelRequested_ = false;
    PagedPrintJob job(writer, painter, cancelRequested_, "Novou stránku PDF nelze začít");
    try {
        draw(job);
    } catch (...) {
        writing_ = false;
        painter.end();
        file.cancelWriting();
        throw;
    }
    writing_ = false;
    // Ending the painter finishes the PDF in the file, so it must come before commit.
    painter.end();
    if (cancelRequested_) {
        file.cancelWriting();
        return PrintOutcome::Cancelled;
    }
    errno = 0;
    if (!file.commit())
        throw writeError(path, errno, file);
    return PrintOutcome::Printed;
}

void PdfFileWriter::cancel() {
    if (writing_)
        cancelRequested_ = true;
}
