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
    AboutDialog(const Platform& platform, AppState& state, QWidget* mainWindow);
    ~AboutDialog() override;

    // Shows the dialog modally, centred on the main window.
    void showAbout();
    void openWebPage();

    const Ui::AboutDialog& form() const { return *ui_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AboutDialog> ui_;
};
