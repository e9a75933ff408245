#pragma once

#include "dialogs/app_dialog.h"

#include <memory>

class SettingsTarget;

namespace Ui {
class SettingsDialog;
}

// "Nastavení": the column titles, automatic saving and the background colour, applied at once
// to every window and stored in config.ini; also the printer set-up. Modal.
class SettingsDialog : public AppDialog {
    Q_OBJECT
public:
    SettingsDialog(ProgramCore& core, QWidget* mainWindow, SettingsTarget& target);
    ~SettingsDialog() override;

    // Fills the fields from the current settings and shows the dialog modally.
    void showSettings();
    // Fills the fields from the current settings: the colour of backgroundColor (none when it
    // is not one of the chooser's), the titles in delimited form, Ano or Ne.
    void prepare();
    // "Použít" and Enter: applies the settings and closes; stays open when config.ini cannot be
    // written.
    void applySettings();
    // "Nastavení tiskárny".
    void setUpPrinter();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::SettingsDialog> ui_;
    // A choice in the chooser is the background colour from now on, applied or not.
    void colorChosen(int index);
    // Each entry's swatch; a system colour shows the palette's colour of its element now.
    void paintSwatches();

    SettingsTarget& target_;
};
