#pragma once

#include <QString>
#include <QStringList>

// The installed printers and the one in use; the print jobs themselves come with printing.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList printerNames() const = 0;
    // Index into printerNames(), or -1 when there is no printer.
    virtual int currentPrinterIndex() const = 0;
    virtual void setCurrentPrinterIndex(int index) = 0;
    // The printer set-up dialog; true when the user confirmed it.
    virtual bool showSetupDialog() = 0;
};
