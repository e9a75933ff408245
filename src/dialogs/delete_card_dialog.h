#pragma once

#include "dialogs/app_dialog.h"

#include <memory>

class CardManagement;

namespace Ui {
class DeleteCardDialog;
}

// The delete confirmation for the open card; modal.
class DeleteCardDialog : public AppDialog {
    Q_OBJECT
public:
    DeleteCardDialog(ProgramCore& core, QWidget* mainWindow);
    ~DeleteCardDialog() override;

    // Names the open card's file and shows the dialog modally.
    void showForCurrentCard();
    // Prepares the dialog for showing: fileNameLabel names the open card's file.
    void prepare();
    // The "Ano" button and Enter.
    void deleteOpenCard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::DeleteCardDialog> ui_;
    CardManagement& management_;
};
