#pragma once

#include "printing/card_page.h"

#include <QStringList>

// What the main window shows that printing needs, read at the moment of printing.
class PrintSource {
public:
    virtual ~PrintSource() = default;
    // The open card as the window shows it, unsaved edits included; the print options are the
    // dialog's to set.
    virtual CardPageContent cardPageContent() const = 0;
    // The entries of the card list, in its order.
    virtual QStringList cardFileNames() const = 0;
};
