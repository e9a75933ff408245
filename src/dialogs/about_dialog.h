#pragma once

#include "dialogs/app_dialog.h"
#include "ui_about_dialog.h"

// "O Kartotéce": the program's name, version and a note; the web address opens the web page
// and leaves the dialog open. Modal.
class AboutDialog : public AppDialog, public Ui::AboutDialog {
    Q_OBJECT
public:
    AboutDialog(const Platform& platform, AppState& state, QWidget* mainWindow);

    // Shows the dialog modally, centred on the main window.
    void showAbout();
    void openWebPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
