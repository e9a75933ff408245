#pragma once

#include "dialogs/app_dialog.h"

class CardManagement;
class QLabel;
class QToolButton;

// The delete confirmation for the open card; modal.
class TDelForm : public AppDialog {
    Q_OBJECT
public:
    TDelForm(const Platform& platform, AppState& state, QWidget* mainWindow,
             CardManagement& management);

    // Names the open card's file and shows the dialog modally.
    void showForCurrentCard();
    // Prepares the dialog for showing: Label1 names the open card's file.
    void prepare();
    // The "Ano" button and Enter.
    void DeleteCurrentCard();

    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardManagement& management_;
};
