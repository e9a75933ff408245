/*
 * Builds a modal confirmation that names the open card's file and, on the yes button or Enter,
 * asks the card management to delete the open card, while the no button rejects.
 * showForCurrentCard runs prepare and then exec, so the label and position are set before the
 * dialog blocks. The deletion runs inside guard_, and accept() happens only in the callback handed
 * to deleteOpenCard.
 */
#include "dialogs/delete_card_dialog.h"

#include "cards/card_management.h"
#include "core/program_core.h"
#include "dialogs/dialog_button.h"
#include "ui_delete_card_dialog.h"

#include <QFileInfo>
#include <QKeyEvent>

DeleteCardDialog::DeleteCardDialog(ProgramCore& core, QWidget* mainWindow)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::DeleteCardDialog>()),
      management_(core.management()) {
    ui_->setupUi(this);
    fixFormSize();
    setModal(true);
    showNoDot(ui_->noButton);
    showYesDot(ui_->yesButton);
    connect(ui_->noButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui_->yesButton, &QToolButton::clicked, this, &DeleteCardDialog::deleteOpenCard);
}

void DeleteCardDialog::prepare() {
    // Only the file name is shown, without its folder; adjustSize lets the label take that name's
    // width.
    ui_->fileNameLabel->setText(QFileInfo(state_.currentCardPath).fileName());
    ui_->fileNameLabel->adjustSize();
    centreOnMainWindow();
}

void DeleteCardDialog::showForCurrentCard() {
    prepare();
    exec();
}

void DeleteCardDialog::deleteOpenCard() {
    // The dialog closes before any late message, so the message shows over the main window.
    guard_.run([this]() { management_.deleteOpenCard([this]() { accept(); }); });
}

void DeleteCardDialog::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter confirm the deletion.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        deleteOpenCard();
        return;
    }
    // Every other key keeps the base dialog's handling.
    AppDialog::keyPressEvent(event);
}

DeleteCardDialog::~DeleteCardDialog() = default;
