#include "app/main_window.h"
#include "app/termination_signals.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_workspace.h"
#include "cards/work_folder_lock.h"
#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"
#include "platform/program_folder.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_process_end.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_shell.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    // The usual card folder's list is read while the application and the windows are made.
    const QString programFolder = runningProgramFolder();
    CardFilesReadAhead cardFilesReadAhead(
        programFolder.isEmpty() ? QString() : programFolder + QStringLiteral("FILES/"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kartoteka"));
    // No display name: Qt would append it to every window title on the desktop ("Nový soubor —
    // Vorkelund Kartotéka"). Each window sets its whole caption, the boxes the program's title.

    // The program speaks Czech; Qt's own boxes and dialogs ("Ano", "Zrušit", "Otevřít") too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QtPrompts prompts;
    QtShell shell;
    QtProcessEnd processEnd;
    QtPrinters printers;
    const Platform platform{prompts, shell, processEnd, printers, programFolder};
    // Every file of the program is built from its folder: without it, paths would fall back
    // to the current directory.
    if (platform.programFolder.isEmpty()) {
        prompts.showMessage(
            QStringLiteral("Nelze zjistit složku programu. Kartotéka se proto nespustí."));
        return 1;
    }

    // Two copies started from the same folder would empty each other's work folder.
    WorkFolderLock lock(platform.programFolder);
    if (!lock.acquire()) {
        prompts.showMessage(
            QStringLiteral("Kartotéka z této složky už je spuštěná. Druhá kopie by si s ní pletla "
                           "rozpracované soubory, proto se nespustí."));
        return 1;
    }
    // The exit command ends the process at once; the lock file must not outlive it.
    processEnd.setLastStep([&lock]() { lock.release(); });

    AppState state;
    MainWindow mainWindow(platform, state, &cardFilesReadAhead);
    SettingsDialog settingsDialog(platform, state, &mainWindow, mainWindow);
    AboutDialog aboutDialog(platform, state, &mainWindow);
    NewCardDialog newCardDialog(platform, state, &mainWindow, mainWindow.management());
    DeleteCardDialog deleteCardDialog(platform, state, &mainWindow, mainWindow.management());
    SearchDialog searchDialog(platform, state, &mainWindow, mainWindow,
                              mainWindow.workspace().librarySearch());
    PrintDialog printDialog(platform, state, &mainWindow, mainWindow.printSource());
    mainWindow.setDialogs({&settingsDialog, &aboutDialog, &newCardDialog, &deleteCardDialog,
                           &searchDialog, &printDialog});
    mainWindow.show();
    // Being told to end (logout, shutdown, kill) is closing the window: the open card is saved
    // or asked about first.
    TerminationSignals termination([&mainWindow]() { mainWindow.close(); });
    return QApplication::exec();
}
