#pragma once

#include "dialogs/app_dialog.h"

class CardManagement;
class QLabel;
class QToolButton;

// The delete confirmation for the open card; modal.
class DeleteCardDialog : public AppDialog {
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

    QLabel* questionLabel = nullptr;
    QLabel* fileNameLabel = nullptr;
    QToolButton* noButton = nullptr;
    QToolButton* yesButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
