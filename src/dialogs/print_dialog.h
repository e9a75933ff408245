#pragma once

#include "dialogs/app_dialog.h"

#include "printing/card_page.h"
#include "printing/pdf_file_writer.h"
#include <memory>

#include <QImage>
#include <functional>
#include <optional>

class PrintSource;

namespace Ui {
class PrintDialog;
}

// What the print dialog prints: the open card, or the list of all cards.
enum class PrintMode { Card, CardList };

// The print dialog: the printers, a preview of the card page and its two options, and the
// print and cancel buttons. It prints the open card or the list of all cards, and does not block
// the main window.
class PrintDialog : public AppDialog {
    Q_OBJECT
public:
    PrintDialog(ProgramCore& core, QWidget* mainWindow, const PrintSource& source);
    ~PrintDialog() override;

    // The last entry of the printer list, always there: the job goes into a PDF file.
    static QString pdfEntryText();

    // The print commands: the open card, and the list of all cards. Given while a job is being
    // sent, a command is served once that job has ended.
    void showForCard();
    void showForCardList();
    // The main window's open card changed or closed: the dialog prepares itself for the card
    // open now, or closes, once the window's command has finished.
    void openCardChanged();
    // The "Tisk" button and Enter.
    void print();
    // The panel's "Zrušit" button, and Escape while a job is printed.
    void abortPrinting();

    // The card page as last rendered, 525 x 742.
    const QImage& pageImage() const { return pageImage_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::PrintDialog> ui_;
    using JobRunner = std::function<PrintOutcome(const QString& documentTitle,
                                                 const std::function<void(PrintJob&)>& draw)>;

    // The steps of each showing: the options, the preview, the page.
    void prepareAndShow();
    // The title, the picture option and the page for the card open now.
    void prepareForCard();
    void followOpenCard();
    bool hasPictureFile() const;
    void renderPage();
    void setPrintPicture(bool on);
    void setPrintGray(bool on);
    bool pdfChosen() const;
    std::optional<QString> askPdfPath();
    void printCard(const JobRunner& run);
    void printList(const JobRunner& run, bool toPdf);
    void sayJobWaits();
    void servePendingCommand();
    void showPreviewText(const QString& text);
    void openOutputPicture();

    const PrintSource& source_;
    PdfFileWriter pdfWriter_;
    bool printPicture_ = false;
    bool printGray_ = false;
    bool printing_ = false;
    bool writingPdf_ = false;
    bool followQueued_ = false;
    // Set by the print commands.
    PrintMode mode_ = PrintMode::Card;
    // A print command given while a job was being sent.
    std::optional<PrintMode> pendingCommand_;
    // The card the title, the options and the page were prepared for.
    QString preparedCardPath_;
    QString preparedCardName_;
    // The card as last rendered: what "Tisk" prints, at the printer's resolution.
    std::optional<CardPage> page_;
    QImage pageImage_;
};
