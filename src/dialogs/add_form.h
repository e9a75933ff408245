#pragma once

#include "dialogs/app_dialog.h"

class CardManagement;
class QLabel;
class QLineEdit;
class QToolButton;

// The new-card dialog: a name field and two buttons; it does not block the main window.
class TAddForm : public AppDialog {
    Q_OBJECT
public:
    TAddForm(const Platform& platform, AppState& state, QWidget* mainWindow,
             CardManagement& management);

    // Shows the dialog with an empty name field, without blocking the main window.
    void showEmpty();
    // The "Přidat" button and Enter in the name field.
    void CreateNewCard();

    QLabel* Label7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
