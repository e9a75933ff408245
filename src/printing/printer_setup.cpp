/*
 * Shows the platform's printer set-up dialog, or only a message when no printer is listed.
 */
#include "printing/printer_setup.h"

#include "platform/printers.h"
#include "platform/prompts.h"

void showPrinterSetup(Printers& printers, Prompts& prompts) {
    if (printers.printerNames().isEmpty()) {
        prompts.showMessage(QStringLiteral("Nenalezena žádná tiskárna!"));
        return;
    }
    printers.showSetupDialog();
}
