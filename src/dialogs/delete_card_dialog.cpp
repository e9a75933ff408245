#include "dialogs/delete_card_dialog.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

DeleteCardDialog::DeleteCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                                   CardManagement& management)
    : AppDialog(platform, state, mainWindow, QStringLiteral("deleteCardDialog"),
                QStringLiteral("Odstranit ?"), QSize(254, 87)),
      management_(management) {
    setModal(true);
    questionLabel = new QLabel(QStringLiteral("Opravdu chcete odstranit:"), this);
    questionLabel->setObjectName(QStringLiteral("questionLabel"));
    QFont big = questionLabel->font();
    big.setPixelSize(16);
    questionLabel->setFont(big);
    questionLabel->setWordWrap(true);
    questionLabel->setGeometry(8, 5, 240, 24);
    fileNameLabel = new QLabel(this);
    fileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    fileNameLabel->move(24, 34);
    noButton = makeDialogButton(this, QStringLiteral("noButton"), QStringLiteral("Ne"),
                                noDotColor(), QRect(112, 53, 65, 30));
    yesButton = makeDialogButton(this, QStringLiteral("yesButton"), QStringLiteral("Ano"),
                                 yesDotColor(), QRect(184, 53, 65, 30));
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
