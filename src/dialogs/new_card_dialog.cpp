#include "dialogs/new_card_dialog.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QKeyEvent>

NewCardDialog::NewCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                             CardManagement& management)
    : AppDialog(platform, state, mainWindow), management_(management) {
    setupUi(this);
    fixFormSize();
    setModal(false);
    showNoDot(cancelButton);
    showYesDot(addButton);
    connect(cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(addButton, &QToolButton::clicked, this, &NewCardDialog::createNewCard);
}

void NewCardDialog::showEmpty() {
    nameEdit->clear();
    centreOnMainWindow();
    show();
    raise();
    activateWindow();
    nameEdit->setFocus();
}

void NewCardDialog::createNewCard() {
    bool created = false;
    guard_.run([this, &created]() { created = management_.createNewCard(nameEdit->text()); });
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
