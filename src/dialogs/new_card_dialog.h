#pragma once

#include "dialogs/app_dialog.h"

#include <memory>

class CardManagement;

namespace Ui {
class NewCardDialog;
}

// The new-card dialog: a name field and two buttons; it does not block the main window.
class NewCardDialog : public AppDialog {
    Q_OBJECT
public:
    NewCardDialog(ProgramCore& core, QWidget* mainWindow);
    ~NewCardDialog() override;

    // Shows the dialog with an empty name field, without blocking the main window.
    void showEmpty();
    // The "Přidat" button and Enter in the name field.
    void createNewCard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::NewCardDialog> ui_;
    CardManagement& management_;
};
