#pragma once

#include "platform/printers.h"

#include <QPageLayout>
#include <QString>
#include <optional>

// The printers of the print system (CUPS). A job is drawn with Qt Print Support into a spool
// file laid out for the printer, and handed to CUPS by this class, so that a printer that does
// not take the job is reported instead of passing silently.
class QtPrinters final : public Printers {
public:
    QtPrinters();
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    QString currentPrinterName() const override;
    void setCurrentPrinterName(const QString& name) override;
    bool showSetupDialog() override;
    PrintOutcome print(const QString& documentTitle,
                       const std::function<void(PrintJob&)>& draw) override;
    void cancelJob() override;

private:
    QString currentPrinter_;
    // The page the set-up dialog chose, and the print system's options it set (pages per sheet
    // and their order, as name and value pairs), for the printer they were chosen for.
    std::optional<QPageLayout> pageLayout_;
    QStringList setupOptions_;
    QString pageLayoutPrinter_;
    bool printing_ = false;
    bool cancelRequested_ = false;
};
