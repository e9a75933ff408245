/*
 * Builds a dialog that creates a card from a typed name without blocking the main window. The add
 * button and Enter call createNewCard, which runs management_.createNewCard inside guard_ and
 * closes the dialog only when that returned true. A refused or failing name leaves the dialog open
 * with its text. showEmpty clears the field before each showing.
 */
#include "dialogs/new_card_dialog.h"

#include "cards/card_management.h"
#include "core/program_core.h"
#include "dialogs/dialog_button.h"
#include "ui_new_card_dialog.h"

#include <QKeyEvent>

NewCardDialog::NewCardDialog(ProgramCore& core, QWidget* mainWindow)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::NewCardDialog>()),
      management_(core.management()) {
    ui_->setupUi(this);
    fixFormSize();
    setModal(false);
    showNoDot(ui_->cancelButton);
    showYesDot(ui_->addButton);
    connect(ui_->cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui_->addButton, &QToolButton::clicked, this, &NewCardDialog::createNewCard);
}

void NewCardDialog::showEmpty() {
    ui_->nameEdit->clear();
    centreOnMainWindow();
    show();
    // A dialog already showing stays where it is on show(), so it is raised and activated to come
    // to the front.
    raise();
    activateWindow();
    ui_->nameEdit->setFocus();
}

void NewCardDialog::createNewCard() {
    // Stays false when the guarded call throws, so the dialog then stays open.
    bool created = false;
    guard_.run([this, &created]() { created = management_.createNewCard(ui_->nameEdit->text()); });
    if (created)
        close();
}

void NewCardDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        createNewCard();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}

NewCardDialog::~NewCardDialog() = default;
