#pragma once

#include "dialogs/app_dialog.h"
#include "ui_new_card_dialog.h"

class CardManagement;

// The new-card dialog: a name field and two buttons; it does not block the main window.
class NewCardDialog : public AppDialog, public Ui::NewCardDialog {
    Q_OBJECT
public:
    NewCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                  CardManagement& management);

    // Shows the dialog with an empty name field, without blocking the main window.
    void showEmpty();
    // The "Přidat" button and Enter in the name field.
    void createNewCard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
