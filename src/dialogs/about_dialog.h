#pragma once

#include "dialogs/app_dialog.h"

#include <memory>

namespace Ui {
class AboutDialog;
}

// "O Kartotéce": the program's name, version and a note; the web address opens the web page
// and leaves the dialog open. Modal.
class AboutDialog : public AppDialog {
    Q_OBJECT
public:
    AboutDialog(ProgramCore& core, QWidget* mainWindow);
    ~AboutDialog() override;

    // Shows the dialog modally, centred on the main window.
    void showAbout();
    void openWebPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::AboutDialog> ui_;
};
