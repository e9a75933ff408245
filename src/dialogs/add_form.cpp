/*
 * Builds the new-card dialog by hand at fixed pixel positions and sends the typed name to
 * CardManagement. The dialog is not modal, so the main window stays usable while it is shown, and
 * each showing starts from an empty field. The Přidat button and Enter share one path that closes
 * the dialog only after a successful create, so a refused name stays in the field for correction.
 */
#include "dialogs/add_form.h"

#include "cards/card_management.h"
#include "dialogs/dialog_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TAddForm::TAddForm(const Platform& platform, AppState& state, QWidget* mainWindow,
                   CardManagement& management)
    : AppDialog(platform, state, mainWindow, QStringLiteral("AddForm"),
                QStringLiteral("Nový soubor"), QSize(254, 77)),
      management_(management) {
    setModal(false);
    Label7 = new QLabel(QStringLiteral("Jméno:"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont big = Label7->font();
    big.setPixelSize(16);
    Label7->setFont(big);
    Label7->adjustSize();
    Label7->move(8, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(80, 8, 169, 21);
    SpeedButton3 = makeDialogButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Zrušit"),
                                    noDotColor(), QRect(88, 44, 76, 30));
    SpeedButton2 = makeDialogButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Přidat"),
                                    yesDotColor(), QRect(176, 44, 73, 30));
    connect(SpeedButton3, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QToolButton::clicked, this, &TAddForm::CreateNewCard);
}

void TAddForm::showEmpty() {
    // Clears the name left from the last showing, since the dialog is hidden rather than destroyed
    // between uses.
    Edit1->clear();
    centreOnMainWindow();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

void TAddForm::CreateNewCard() {
    bool created = false;
    // An AppError from the create is shown by the guard and leaves created false, so the dialog
    // stays open.
    guard_.run([this, &created]() { created = management_.CreateNewCard(Edit1->text()); });
    if (created)
        close();
}

void TAddForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter goes straight to the create; without this return it would also reach the base
        // handler.
        CreateNewCard();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}
