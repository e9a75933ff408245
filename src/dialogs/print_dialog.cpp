#include "dialogs/print_dialog.h"

#include "cards/card_entries.h"
#include "cards/work_folder.h"
#include "core/program_core.h"
#include "dialogs/clickable_label.h"
#include "dialogs/dialog_button.h"
#include "platform/home_folder.h"
#include "platform/printers.h"
#include "printing/card_list_print.h"
#include "printing/card_page_print.h"
#include "printing/print_source.h"
#include "ui_print_dialog.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {
const QString listTitle = QStringLiteral("Seznam souborů");
} // namespace

QString PrintDialog::pdfEntryText() {
    return QStringLiteral("Uložit do PDF…");
}

PrintDialog::PrintDialog(ProgramCore& core, QWidget* mainWindow, const PrintSource& source)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::PrintDialog>()), source_(source) {
    ui_->setupUi(this);
    fixFormSize();
    setModal(false);
    showNoDot(ui_->cancelButton);
    showYesDot(ui_->printButton);
    showNoDot(ui_->abortButton);
    ui_->printingPanel->hide();
    connect(ui_->preview, &ClickableLabel::clicked, this, &PrintDialog::openOutputPicture);
    connect(ui_->cancelButton, &QToolButton::clicked, this, &QDialog::close);
    connect(ui_->printButton, &QToolButton::clicked, this, &PrintDialog::print);
    connect(ui_->abortButton, &QToolButton::clicked, this, &PrintDialog::abortPrinting);
    connect(ui_->printPictureCheck, &QCheckBox::toggled, this, &PrintDialog::setPrintPicture);
    connect(ui_->printGrayCheck, &QCheckBox::toggled, this, &PrintDialog::setPrintGray);

    // The printers of this moment; printers added later appear after the next start. A PDF file
    // can always be written, so the page is always rendered.
    const QStringList names = platform_.printers.printerNames();
    ui_->printerList->clear();
    ui_->printerList->addItems(names);
    ui_->printerList->addItem(pdfEntryText());
    // The default printer is selected, except when it is the first entry; without a printer
    // the PDF entry, which is then the only one.
    const qsizetype current = names.indexOf(platform_.printers.defaultPrinterName());
    if (current > 0)
        ui_->printerList->setCurrentRow(static_cast<int>(current));
    else if (names.isEmpty())
        ui_->printerList->setCurrentRow(0);
    pageImage_ = QImage(CardPage::Width, CardPage::Height, QImage::Format_RGB32);
    pageImage_.fill(Qt::white);
}

void PrintDialog::showForCard() {
    if (printing_) {
        pendingCommand_ = PrintMode::Card;
        return;
    }
    mode_ = PrintMode::Card;
    prepareAndShow();
    // Each showing starts in colour.
    {
        const QSignalBlocker grayBlocker(ui_->printGrayCheck);
        ui_->printGrayCheck->setChecked(false);
    }
    printGray_ = false;
    prepareForCard();
}

void PrintDialog::showForCardList() {
    if (printing_) {
        pendingCommand_ = PrintMode::CardList;
        return;
    }
    mode_ = PrintMode::CardList;
    ui_->titleLabel->setText(QStringLiteral("Tisk: Seznam všech"));
    prepareAndShow();
    showPreviewText(listTitle);
    ui_->printPictureCheck->setEnabled(false);
    ui_->printGrayCheck->setEnabled(false);
}

void PrintDialog::prepareAndShow() {
    // A command given while the dialog is open prepares it again, with the window's contents of
    // that moment.
    centreOnMainWindow();
    show();
    raise();
    activateWindow();
    guard_.run([this]() { applyBackgroundColor(); });
}

void PrintDialog::prepareForCard() {
    preparedCardPath_ = state_.currentCardPath;
    preparedCardName_ = state_.currentCardName;
    ui_->titleLabel->setText(QStringLiteral("Tisk: ") + state_.currentCardName);
    // The picture option only when the card has a picture file; one rendering with the options
    // set, rather than one for each.
    const bool hasPicture = hasPictureFile();
    {
        const QSignalBlocker pictureBlocker(ui_->printPictureCheck);
        ui_->printPictureCheck->setChecked(hasPicture);
    }
    ui_->printPictureCheck->setEnabled(hasPicture);
    ui_->printGrayCheck->setEnabled(true);
    printPicture_ = hasPicture;
    renderPage();
}

void PrintDialog::openCardChanged() {
    // The window is in the middle of its command: its table and note may not be filled yet.
    if (followQueued_)
        return;
    followQueued_ = true;
    QTimer::singleShot(0, this, &PrintDialog::followOpenCard);
}

void PrintDialog::followOpenCard() {
    followQueued_ = false;
    // A job being sent has its page already; the dialog closes or is prepared again after it.
    if (!isVisible() || printing_ || mode_ == PrintMode::CardList)
        return;
    if (!state_.cardOpen) {
        close();
        return;
    }
    if (state_.currentCardPath != preparedCardPath_ || state_.currentCardName != preparedCardName_)
        prepareForCard();
}

bool PrintDialog::hasPictureFile() const {
    return state_.cardOpen &&
           QFileInfo::exists(memberPath(state_.workFolder, state_.currentCardName,
                                        cardMemberSuffix(CardMember::Picture)));
}

void PrintDialog::showPreviewText(const QString& text) {
    QPixmap blank(ui_->preview->size());
    blank.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter painter(&blank);
        QFont font = ui_->preview->font();
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(5, 10 + QFontMetrics(font).ascent()), text);
    }
    ui_->preview->setPixmap(blank);
}

void PrintDialog::renderPage() {
    CardPageContent content = source_.cardPageContent();
    // The picture box shows a placeholder when the card has no picture: that is never printed.
    content.printPicture = printPicture_ && hasPictureFile();
    content.printGray = printGray_;
    page_.emplace(std::move(content));
    pageImage_ = page_->render();
    ui_->preview->setPixmap(QPixmap::fromImage(cardPagePreview(pageImage_)));
}

void PrintDialog::setPrintPicture(bool on) {
    printPicture_ = on;
    renderPage();
}

void PrintDialog::setPrintGray(bool on) {
    printGray_ = on;
    renderPage();
}

bool PrintDialog::pdfChosen() const {
    const QList<QListWidgetItem*> selected = ui_->printerList->selectedItems();
    if (!selected.isEmpty())
        return selected.first()->text() == pdfEntryText() &&
               ui_->printerList->row(selected.first()) == ui_->printerList->count() - 1;
    // Nothing selected: the default printer, else the first entry, which is the PDF entry when
    // there is no printer.
    return platform_.printers.defaultPrinterName().isEmpty() && ui_->printerList->count() == 1;
}

std::optional<QString> PrintDialog::askPdfPath() {
    const QString name = mode_ == PrintMode::CardList ? listTitle : state_.currentCardName;
    QString home = userHomeFolder();
    if (home.isEmpty())
        home = QStringLiteral("/");
    if (!home.endsWith(u'/'))
        home += u'/';
    return platform_.prompts.chooseSaveFile(
        QStringLiteral("Uložit do PDF"), home + name + QStringLiteral(".pdf"),
        {QStringLiteral("Dokument PDF"), QStringLiteral("*.pdf")});
}

void PrintDialog::print() {
    if (printing_)
        return;
    if (mode_ == PrintMode::Card && !state_.cardOpen) {
        close();
        return;
    }
    const bool toPdf = pdfChosen();
    JobRunner run;
    if (toPdf) {
        const std::optional<QString> path = askPdfPath();
        if (!path)
            return;
        run = [this, file = *path](const QString& title,
                                   const std::function<void(PrintJob&)>& draw) {
            return pdfWriter_.write(file, title, draw);
        };
    } else {
        Printers& printers = platform_.printers;
        const QList<QListWidgetItem*> selected = ui_->printerList->selectedItems();
        QString printer =
            selected.isEmpty() ? printers.defaultPrinterName() : selected.first()->text();
        // A print system may have printers and no default one: the first of the list serves then.
        if (printer.isEmpty())
            printer = ui_->printerList->item(0)->text();
        printers.setCurrentPrinterName(printer);
        run = [&printers](const QString& title, const std::function<void(PrintJob&)>& draw) {
            return printers.print(title, draw);
        };
    }
    ui_->printingProgress->setVisible(mode_ == PrintMode::CardList);
    ui_->printingProgress->setValue(0);
    ui_->printingPanel->show();
    ui_->printingPanel->raise();
    printing_ = true;
    writingPdf_ = toPdf;
    if (mode_ == PrintMode::CardList)
        printList(run, toPdf);
    else
        printCard(run);
    printing_ = false;
    writingPdf_ = false;
    servePendingCommand();
}

void PrintDialog::printCard(const JobRunner& run) {
    // The page always shows the card open now.
    if (!page_ || state_.currentCardPath != preparedCardPath_ ||
        state_.currentCardName != preparedCardName_)
        prepareForCard();
    PrintOutcome outcome = PrintOutcome::Cancelled;
    const bool ran = guard_.run([this, &run, &outcome]() {
        outcome = run(QStringLiteral("Vorkelund Kartotéka - ") + preparedCardName_,
                      [this](PrintJob& job) { printCardPage(job, *page_); });
    });
    ui_->printingPanel->hide();
    // A failed or cancelled job leaves the dialog open, to try again or choose another printer.
    if (ran && outcome != PrintOutcome::Cancelled)
        close();
    if (outcome == PrintOutcome::Queued)
        sayJobWaits();
}

void PrintDialog::printList(const JobRunner& run, bool toPdf) {
    const QStringList names = source_.cardFileNames();
    const auto drawList = [this, &names](PrintJob& job) {
        printCardList(job, names, [this](int page, int pageCount) {
            ui_->printingProgress->setMaximum(pageCount);
            ui_->printingProgress->setValue(page);
        });
    };
    PrintOutcome outcome = PrintOutcome::Printed;
    if (toPdf) {
        // A file that cannot be written is named in its own message; the dialog stays open.
        if (!guard_.run([&]() {
                outcome = run(QStringLiteral("Vorkelund Kartotéka - ") + listTitle, drawList);
            }))
            outcome = PrintOutcome::Cancelled;
    } else {
        try {
            outcome = run(QStringLiteral("Vorkelund Kartotéka - ") + listTitle, drawList);
        } catch (const std::exception&) {
            platform_.prompts.showMessage(QStringLiteral(
                "Nastala chyba. Zkontrolujte prosím, jestli je vaše tiskárna připojena."));
        }
    }
    ui_->printingPanel->hide();
    // A cancelled job ends quietly with the dialog open.
    if (outcome != PrintOutcome::Cancelled)
        close();
    if (outcome == PrintOutcome::Queued)
        sayJobWaits();
}

void PrintDialog::sayJobWaits() {
    platform_.prompts.showMessage(QStringLiteral("Tiskárna \"") +
                                  platform_.printers.currentPrinterName() +
                                  QStringLiteral("\" je pozastavena: úloha čeká v její frontě, "
                                                 "dokud tiskárnu znovu nespustíte."));
}

void PrintDialog::servePendingCommand() {
    const std::optional<PrintMode> command = pendingCommand_;
    pendingCommand_.reset();
    if (command == PrintMode::CardList)
        showForCardList();
    else if (command == PrintMode::Card && state_.cardOpen)
        showForCard();
}

void PrintDialog::abortPrinting() {
    if (writingPdf_)
        pdfWriter_.cancel();
    else
        platform_.printers.cancelJob();
    ui_->printingPanel->hide();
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

void PrintDialog::openOutputPicture() {
    const QString output = state_.workFolder + QStringLiteral("Output.bmp");
    if (QFileInfo::exists(output))
        platform_.shell.openAddress(output);
}

PrintDialog::~PrintDialog() = default;
