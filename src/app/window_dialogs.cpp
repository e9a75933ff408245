/*
 * Builds every dialog with the program core and the main window as parent; the settings and search
 * dialogs also act on the window, and the print dialog reads from printSource.
 */
#include "app/window_dialogs.h"

#include "app/main_window.h"
#include "core/program_core.h"

WindowDialogs::WindowDialogs(ProgramCore& core, MainWindow& window, const PrintSource& printSource)
    : settings(core, &window, window), about(core, &window), newCard(core, &window),
      deleteCard(core, &window), search(core, &window, window, core.workspace().archiveEngine()),
      print(core, &window, printSource) {}
