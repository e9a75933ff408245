#pragma once

#include "platform/printers.h"

#include <QString>

class QtPrinters final : public Printers {
public:
    QtPrinters();
    QStringList printerNames() const override;
    int currentPrinterIndex() const override;
    void setCurrentPrinterIndex(int index) override;
    bool showSetupDialog() override;

private:
    QString currentPrinter_;
};
