#include "dialogs/new_card_dialog.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

NewCardDialog::NewCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                             CardManagement& management)
    : AppDialog(platform, state, mainWindow, QStringLiteral("newCardDialog"),
                QStringLiteral("Nový soubor"), QSize(254, 77)),
      management_(management) {
    setModal(false);
    nameLabel = new QLabel(QStringLiteral("Jméno:"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    QFont big = nameLabel->font();
    big.setPixelSize(16);
    nameLabel->setFont(big);
    nameLabel->adjustSize();
    nameLabel->move(8, 8);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setGeometry(80, 8, 169, 21);
    cancelButton = makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Zrušit"),
                                    noDotColor(), QRect(88, 44, 76, 30));
    addButton = makeDialogButton(this, QStringLiteral("addButton"), QStringLiteral("Přidat"),
                                 yesDotColor(), QRect(176, 44, 73, 30));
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
