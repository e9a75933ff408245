#pragma once

#include "dialogs/app_dialog.h"

class CardManagement;
class QLabel;
class QLineEdit;
class QToolButton;

// The new-card dialog: a name field and two buttons; it does not block the main window.
class NewCardDialog : public AppDialog {
    Q_OBJECT
public:
    NewCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                  CardManagement& management);

    // Shows the dialog with an empty name field, without blocking the main window.
    void showEmpty();
    // The "Přidat" button and Enter in the name field.
    void createNewCard();

    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* cancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
