#pragma once

#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"

class CardFilesReadAhead;
class QTranslator;

// The program's windows as it runs: the main window and every dialog over it, made once at start
// and kept until the end, the dialogs handed to the main window.
class ProgramWindows {
public:
    // readAhead, when given, holds the usual card folder's list read while the program started.
    ProgramWindows(const Platform& platform, AppState& state, CardFilesReadAhead* readAhead);

    MainWindow mainWindow;
    SettingsDialog settingsDialog;
    AboutDialog aboutDialog;
    NewCardDialog newCardDialog;
    DeleteCardDialog deleteCardDialog;
    SearchDialog searchDialog;
    PrintDialog printDialog;
};

// The application's own settings, made before any window: its name, and Qt's own boxes and
// dialogs ("Ano", "Zrušit", "Otevřít") in Czech through qtTexts, which must outlive them.
void setUpApplication(QTranslator& qtTexts);
