#include "platform/qt/qt_printers.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinters::QtPrinters() : currentPrinter_(QPrinterInfo::defaultPrinterName()) {}

QStringList QtPrinters::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

int QtPrinters::currentPrinterIndex() const {
    const QStringList names = printerNames();
    int index = static_cast<int>(names.indexOf(currentPrinter_));
    if (index < 0 && !names.isEmpty())
        return 0;
    return index;
}

void QtPrinters::setCurrentPrinterIndex(int index) {
    const QStringList names = printerNames();
    if (index >= 0 && index < names.size())
        currentPrinter_ = names.at(index);
}

bool QtPrinters::showSetupDialog() {
    QPrinter printer;
    if (!currentPrinter_.isEmpty())
        printer.setPrinterName(currentPrinter_);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    currentPrinter_ = printer.printerName();
    return true;
}
