#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

// A print job while it is being drawn. The painter's origin is the top-left corner of the
// printable area of the current page, in printer pixels.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual QPainter& painter() = 0;
    // The printable area of a page in printer pixels.
    virtual QSize pageSize() const = 0;
    virtual void newPage() = 0;
    // Lets the window system handle input, so that the user can cancel the job; true once the
    // job has been cancelled. Drawing should stop then.
    virtual bool cancelled() = 0;
};

enum class PrintOutcome {
    Printed,   // the job went to the printer
    Queued,    // the printer took the job but is paused: it waits in the printer's queue
    Cancelled, // cancelled while it was drawn; nothing went to the printer
};

// The installed printers, the one in use, and print jobs on it.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList printerNames() const = 0;
    // Empty when there is no printer.
    virtual QString defaultPrinterName() const = 0;
    // The printer that jobs go to; the default printer until another one is chosen.
    virtual QString currentPrinterName() const = 0;
    virtual void setCurrentPrinterName(const QString& name) = 0;
    // The printer set-up dialog; true when the user confirmed it.
    virtual bool showSetupDialog() = 0;
    // Runs one job on the current printer under the document title: draw fills its pages. Throws
    // AppError when the job cannot be started or the printer does not take it.
    virtual PrintOutcome print(const QString& documentTitle,
                               const std::function<void(PrintJob&)>& draw) = 0;
    // Cancels the job being drawn (from the abort button while print() runs).
    virtual void cancelJob() = 0;
};
