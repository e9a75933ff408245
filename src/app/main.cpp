#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/termination_signals.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_workspace.h"
#include "cards/work_folder_lock.h"
#include "platform/program_folder.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_process_end.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_shell.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv) {
    // The usual card folder's list is read while the application and the windows are made.
    const QString programFolder = runningProgramFolder();
    CardFilesReadAhead cardFilesReadAhead(
        programFolder.isEmpty() ? QString() : programFolder + QStringLiteral("FILES/"));
    QApplication application(argc, argv);
    QTranslator qtTexts;
    setUpApplication(qtTexts);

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
    ProgramWindows windows(platform, state, &cardFilesReadAhead);
    MainWindow& mainWindow = windows.mainWindow;
    mainWindow.show();
    // Being told to end (logout, shutdown, kill) is closing the window: the open card is saved
    // or asked about first.
    TerminationSignals termination([&mainWindow]() { mainWindow.close(); });
    return QApplication::exec();
}
