#pragma once

#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"

class MainWindow;
class PrintSource;

// The dialogs over the main window, made by it once and kept until it goes.
class WindowDialogs {
public:
    WindowDialogs(ProgramCore& core, MainWindow& window, const PrintSource& printSource);

    SettingsDialog settings;
    AboutDialog about;
    NewCardDialog newCard;
    DeleteCardDialog deleteCard;
    SearchDialog search;
    PrintDialog print;
};
