#pragma once

#include "dialogs/app_dialog.h"
#include "printing/card_page.h"
#include "ui_print_dialog.h"

#include <QImage>
#include <optional>

class PrintSource;

// The print dialog: the printers, a preview of the card page and its two options, and the
// print and cancel buttons. It prints the open card or the list of all cards, and does not block
// the main window.
class PrintDialog : public AppDialog, public Ui::PrintDialog {
    Q_OBJECT
public:
    PrintDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                const PrintSource& source);

    // The print commands: the open card, and the list of all cards.
    void showForCard();
    void showForCardList();
    // The "Tisk" button and Enter.
    void print();
    // The panel's "Zrušit" button, and Escape while a job is printed.
    void abortPrinting();

    // The card page as last rendered, 525 x 742; null when no printer was installed at start.
    const QImage& pageImage() const { return pageImage_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The steps of each showing: the options, the preview, the page.
    void prepareAndShow();
    void renderPage();
    void setPrintPicture(bool on);
    void setPrintGray(bool on);
    void printCard();
    void printList();
    void showPreviewText(const QString& text);
    void openOutputPicture();

    const PrintSource& source_;
    // The printers were listed once, at creation; without one nothing is ever rendered.
    bool hasPrinters_ = false;
    bool printPicture_ = false;
    bool printGray_ = false;
    bool printing_ = false;
    // The card as last rendered: what "Tisk" prints, at the printer's resolution.
    std::optional<CardPage> page_;
    QImage pageImage_;
};
