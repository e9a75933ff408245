#include "dialogs/about_dialog.h"

#include "core/program_core.h"
#include "dialogs/clickable_label.h"
#include "dialogs/dialog_button.h"
#include "platform/program_info.h"
#include "platform/qt/window_font.h"
#include "ui_about_dialog.h"

#include <QKeyEvent>

AboutDialog::AboutDialog(ProgramCore& core, QWidget* mainWindow)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::AboutDialog>()) {
    setFont(windowFont());
    ui_->setupUi(this);
    fixFormSize();
    setModal(true);
    QFont title = ui_->titleLabel->font();
    title.setPixelSize(13);
    ui_->titleLabel->setFont(title);
    // The note lies on the dialog's own colour, whatever colour the settings give it.
    ui_->note->viewport()->setBackgroundRole(QPalette::Window);
    // The form places the text itself; no extra margin inside the box. The five paragraphs fit
    // the box at 11 pixels; DejaVu Sans is wider than the font the note was written for, so it
    // is drawn narrower (its condensed face where installed), or the last word of "…pomožte s
    // jejím vývojem" would wrap alone onto a line of its own.
    ui_->note->document()->setDocumentMargin(0);
    QFont noteFont = ui_->note->font();
    noteFont.setPixelSize(11);
    noteFont.setStretch(80);
    ui_->note->setFont(noteFont);
    ui_->webLink->setText(ProgramInfo::webAddressText());
    ui_->webLink->setToolTip(ProgramInfo::webAddressText());
    ui_->webLink->adjustSize();
    connect(ui_->webLink, &ClickableLabel::clicked, this, &AboutDialog::openWebPage);
    showYesDot(ui_->okButton);
    connect(ui_->okButton, &QToolButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showAbout() {
    centreOnMainWindow();
    exec();
}

void AboutDialog::openWebPage() {
    // What the browser makes of the address is its own affair: nothing is reported.
    platform_.shell.openAddress(ProgramInfo::webPage());
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}

AboutDialog::~AboutDialog() = default;
