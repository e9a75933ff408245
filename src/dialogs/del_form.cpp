/*
 * Builds the modal delete confirmation by hand and asks CardManagement to delete the open card.
 * Each showing first writes the open card's file name into Label1 and recentres the dialog. Ano
 * and Enter share one path, while Ne and Escape reject the dialog without deleting anything.
 */
#include "dialogs/del_form.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

TDelForm::TDelForm(const Platform& platform, AppState& state, QWidget* mainWindow,
                   CardManagement& management)
    : AppDialog(platform, state, mainWindow, QStringLiteral("DelForm"),
                QStringLiteral("Odstranit ?"), QSize(254, 87)),
      management_(management) {
    setModal(true);
    Label7 = new QLabel(QStringLiteral("Opravdu chcete odstranit:"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont big = Label7->font();
    big.setPixelSize(16);
    Label7->setFont(big);
    Label7->setWordWrap(true);
    Label7->setGeometry(8, 5, 240, 24);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 34);
    SpeedButton1 = makeDialogButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Ne"),
                                    noDotColor(), QRect(112, 53, 65, 30));
    SpeedButton3 = makeDialogButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Ano"),
                                    yesDotColor(), QRect(184, 53, 65, 30));
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QToolButton::clicked, this, &TDelForm::DeleteCurrentCard);
}

void TDelForm::prepare() {
    // Only the file name is shown: "/x/a.tbl" appears as "a.tbl".
    Label1->setText(QFileInfo(state_.CurrentCardPath).fileName());
    // The label has no fixed width, so it is resized to fit each new name before the dialog is
    // centred.
    Label1->adjustSize();
    centreOnMainWindow();
}

void TDelForm::showForCurrentCard() {
    prepare();
    exec();
}

void TDelForm::DeleteCurrentCard() {
    // The dialog closes before any late message, so the message shows over the main window.
    guard_.run([this]() { management_.DeleteCurrentCard([this]() { accept(); }); });
}

void TDelForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms the deletion, as the Ano button does, rather than falling to the base
        // handler.
        DeleteCurrentCard();
        return;
    }
    AppDialog::keyPressEvent(event);
}
