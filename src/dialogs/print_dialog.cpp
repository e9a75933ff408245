#include "dialogs/print_dialog.h"

#include "cards/work_folder.h"
#include "dialogs/dialog_button.h"
#include "platform/printers.h"
#include "printing/card_list_print.h"
#include "printing/card_page_print.h"
#include "printing/print_source.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

namespace {
const QString noPrinterText = QStringLiteral("Nenalezena žádná tiskárna.");
} // namespace

PrintDialog::PrintDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                         const PrintSource& source)
    : AppDialog(platform, state, mainWindow), source_(source) {
    setupUi(this);
    fixFormSize();
    setModal(false);
    showNoDot(cancelButton);
    showYesDot(printButton);
    showNoDot(abortButton);
    printingPanel->hide();
    preview->installEventFilter(this);
    connect(cancelButton, &QToolButton::clicked, this, &QDialog::close);
    connect(printButton, &QToolButton::clicked, this, &PrintDialog::print);
    connect(abortButton, &QToolButton::clicked, this, &PrintDialog::abortPrinting);
    connect(printPictureCheck, &QCheckBox::toggled, this, &PrintDialog::setPrintPicture);
    connect(printGrayCheck, &QCheckBox::toggled, this, &PrintDialog::setPrintGray);

    // The printers of this moment; printers added later appear after the next start.
    const QStringList names = platform_.printers.printerNames();
    if (names.isEmpty())
        return;
    printerList->clear();
    printerList->addItems(names);
    // The default printer is selected, except when it is the first entry.
    const qsizetype current = names.indexOf(platform_.printers.defaultPrinterName());
    if (current > 0)
        printerList->setCurrentRow(static_cast<int>(current));
    hasPrinters_ = true;
    pageImage_ = QImage(CardPage::Width, CardPage::Height, QImage::Format_RGB32);
    pageImage_.fill(Qt::white);
}

void PrintDialog::showForCard() {
    state_.printMode = PrintMode::Card;
    titleLabel->setText(QStringLiteral("Tisk: ") + state_.currentCardName);
    prepareAndShow();
    // The picture option only when the card has a picture file.
    const bool hasPicture = QFileInfo::exists(
        memberPath(state_.workFolder, state_.currentCardName, QStringLiteral("1.bmp")));
    if (hasPicture) {
        printPictureCheck->setEnabled(true);
        printPictureCheck->setChecked(true);
    } else {
        printPictureCheck->setChecked(false);
        printPictureCheck->setEnabled(false);
    }
}

void PrintDialog::showForCardList() {
    state_.printMode = PrintMode::CardList;
    titleLabel->setText(QStringLiteral("Tisk: Seznam všech"));
    prepareAndShow();
}

void PrintDialog::prepareAndShow() {
    // A command given while the dialog is open prepares it again, with the window's contents of
    // that moment.
    centreOnMainWindow();
    show();
    raise();
    activateWindow();
    if (!hasPrinters_) {
        platform_.prompts.showMessage(noPrinterText);
        // The box may belong to the main window, which takes the keys when it closes: Enter and
        // Escape are the dialog's.
        activateWindow();
        return;
    }
    guard_.run([this]() { applyBackgroundColor(); });
    if (state_.printMode == PrintMode::CardList) {
        showPreviewText(QStringLiteral("Seznam souborů"));
        printPictureCheck->setEnabled(false);
        printGrayCheck->setEnabled(false);
        return;
    }
    printPictureCheck->setEnabled(true);
    printGrayCheck->setEnabled(true);
    {
        // One rendering with both options set, rather than one for each.
        const QSignalBlocker pictureBlocker(printPictureCheck);
        const QSignalBlocker grayBlocker(printGrayCheck);
        printPictureCheck->setChecked(true);
        printGrayCheck->setChecked(false);
    }
    printPicture_ = true;
    printGray_ = false;
    renderPage();
}

void PrintDialog::showPreviewText(const QString& text) {
    QPixmap blank(preview->size());
    blank.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter painter(&blank);
        QFont font = preview->font();
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(5, 10 + QFontMetrics(font).ascent()), text);
    }
    preview->setPixmap(blank);
}

void PrintDialog::renderPage() {
    if (!hasPrinters_)
        return;
    CardPageContent content = source_.cardPageContent();
    content.printPicture = printPicture_;
    content.printGray = printGray_;
    page_.emplace(std::move(content));
    pageImage_ = page_->render();
    preview->setPixmap(QPixmap::fromImage(cardPagePreview(pageImage_)));
}

void PrintDialog::setPrintPicture(bool on) {
    printPicture_ = on;
    renderPage();
}

void PrintDialog::setPrintGray(bool on) {
    printGray_ = on;
    renderPage();
}

void PrintDialog::print() {
    if (printing_)
        return;
    if (!hasPrinters_) {
        platform_.prompts.showMessage(noPrinterText);
        return;
    }
    Printers& printers = platform_.printers;
    const QList<QListWidgetItem*> selected = printerList->selectedItems();
    QString printer = selected.isEmpty() ? printers.defaultPrinterName() : selected.first()->text();
    // A print system may have printers and no default one: the first of the list serves then.
    if (printer.isEmpty())
        printer = printerList->item(0)->text();
    printers.setCurrentPrinterName(printer);
    printingProgress->setVisible(state_.printMode == PrintMode::CardList);
    printingProgress->setValue(0);
    printingPanel->show();
    printingPanel->raise();
    printing_ = true;
    if (state_.printMode == PrintMode::CardList)
        printList();
    else
        printCard();
    printing_ = false;
}

void PrintDialog::printCard() {
    if (!page_)
        renderPage();
    PrintOutcome outcome = PrintOutcome::Cancelled;
    const bool ran = guard_.run([this, &outcome]() {
        outcome = platform_.printers.print(QStringLiteral("Vorkelund Kartotéka - ") +
                                               state_.currentCardName,
                                           [this](PrintJob& job) { printCardPage(job, *page_); });
    });
    printingPanel->hide();
    // A failed or cancelled job leaves the dialog open, to try again or choose another printer.
    if (ran && outcome == PrintOutcome::Printed)
        close();
}

void PrintDialog::printList() {
    const QStringList names = source_.cardFileNames();
    const auto drawList = [this, &names](PrintJob& job) {
        printCardList(job, names, [this](int page, int pageCount) {
            printingProgress->setMaximum(pageCount);
            printingProgress->setValue(page);
        });
    };
    PrintOutcome outcome = PrintOutcome::Printed;
    try {
        outcome = platform_.printers.print(QStringLiteral("Vorkelund Kartotéka - Seznam souborů"),
                                           drawList);
    } catch (const std::exception&) {
        platform_.prompts.showMessage(QStringLiteral(
            "Nastala chyba. Zkontrolujte prosím, jestli je vaše tiskárna připojena."));
    }
    printingPanel->hide();
    // A cancelled job ends quietly with the dialog open.
    if (outcome == PrintOutcome::Printed)
        close();
}

void PrintDialog::abortPrinting() {
    platform_.printers.cancelJob();
    printingPanel->hide();
}

void PrintDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        print();
        return;
    case Qt::Key_Escape:
        if (printing_)
            abortPrinting();
        else
            close();
        return;
    default:
        AppDialog::keyPressEvent(event);
    }
}

bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == preview && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openOutputPicture();
        return true;
    }
    return AppDialog::eventFilter(watched, event);
}

void PrintDialog::openOutputPicture() {
    const QString output = state_.workFolder + QStringLiteral("Output.bmp");
    if (QFileInfo::exists(output))
        platform_.shell.openAddress(output);
}
