#include "app/program_windows.h"

#include "cards/card_workspace.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

ProgramWindows::ProgramWindows(const Platform& platform, AppState& state,
                               CardFilesReadAhead* readAhead)
    : mainWindow(platform, state, readAhead),
      settingsDialog(platform, state, &mainWindow, mainWindow),
      aboutDialog(platform, state, &mainWindow),
      newCardDialog(platform, state, &mainWindow, mainWindow.management()),
      deleteCardDialog(platform, state, &mainWindow, mainWindow.management()),
      searchDialog(platform, state, &mainWindow, mainWindow,
                   mainWindow.workspace().archiveEngine()),
      printDialog(platform, state, &mainWindow, mainWindow.printSource()) {
    mainWindow.setDialogs({&settingsDialog, &aboutDialog, &newCardDialog, &deleteCardDialog,
                           &searchDialog, &printDialog});
}

void setUpApplication(QTranslator& qtTexts) {
    QApplication::setApplicationName(QStringLiteral("kartoteka"));
    // No display name: Qt would append it to every window title on the desktop ("Nový soubor —
    // Vorkelund Kartotéka"). Each window sets its whole caption, the boxes the program's title.
    if (qtTexts.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}
