#pragma once

#include "platform/printers.h"

#include <QString>
#include <functional>

// Print jobs written into PDF files instead of sent to a printer, for a desktop without one or a
// card to send on: an A4 sheet with a printer's 5 mm margins, drawn at 300 dots an inch, the text
// kept as text and pictures at their own resolution.
class PdfFileWriter {
public:
    // Runs the job as a printer would and writes it to path. The file is replaced only once the
    // whole job is written: a job that fails or is cancelled leaves an earlier file as it was.
    // Throws AppError naming the file when it cannot be written.
    PrintOutcome write(const QString& path, const QString& documentTitle,
                       const std::function<void(PrintJob&)>& draw);
    // Cancels the job being drawn (from the abort button while write() runs).
    void cancel();

private:
    bool writing_ = false;
    bool cancelRequested_ = false;
};
