#pragma once

#include "dialogs/app_dialog.h"
#include "ui_delete_card_dialog.h"

class CardManagement;

// The delete confirmation for the open card; modal.
class DeleteCardDialog : public AppDialog, public Ui::DeleteCardDialog {
    Q_OBJECT
public:
    DeleteCardDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                     CardManagement& management);

    // Names the open card's file and shows the dialog modally.
    void showForCurrentCard();
    // Prepares the dialog for showing: fileNameLabel names the open card's file.
    void prepare();
    // The "Ano" button and Enter.
    void deleteOpenCard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
