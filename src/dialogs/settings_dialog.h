#pragma once

#include "dialogs/app_dialog.h"
#include "ui_settings_dialog.h"

class SettingsTarget;

// "Nastavení": the column titles, automatic saving and the background colour, applied at once
// to every window and stored in config.ini; also the printer set-up. Modal.
class SettingsDialog : public AppDialog, public Ui::SettingsDialog {
    Q_OBJECT
public:
    SettingsDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                   SettingsTarget& target);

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
    // A choice in the chooser is the background colour from now on, applied or not.
    void colorChosen(int index);
    // Each entry's swatch; a system colour shows the palette's colour of its element now.
    void paintSwatches();

    SettingsTarget& target_;
};
