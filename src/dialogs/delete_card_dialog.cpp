#include "dialogs/delete_card_dialog.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QFileInfo>
#include <QKeyEvent>

DeleteCardDialog::DeleteCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                                   CardManagement& management)
    : AppDialog(platform, state, mainWindow), management_(management) {
    setupUi(this);
    fixFormSize();
    setModal(true);
    showNoDot(noButton);
    showYesDot(yesButton);
    connect(noButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(yesButton, &QToolButton::clicked, this, &DeleteCardDialog::deleteOpenCard);
}

void DeleteCardDialog::prepare() {
    fileNameLabel->setText(QFileInfo(state_.currentCardPath).fileName());
    fileNameLabel->adjustSize();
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
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        deleteOpenCard();
        return;
    }
    AppDialog::keyPressEvent(event);
}
