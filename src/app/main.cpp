#include "app/application_setup.h"
#include "app/card_from_outside.h"
#include "app/main_window.h"
#include "app/running_copy.h"
#include "app/termination_signals.h"
#include "cards/card_argument.h"
#include "cards/card_files_read_ahead.h"
#include "cards/saved_card_list.h"
#include "cards/work_folder_lock.h"
#include "core/program_core.h"
#include "platform/program_folder.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_process_end.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_shell.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv) {
    // Installed or run from a folder of its own: that decides where every file of the program
    // lives. The usual card folder's list is read while the application and the windows are
    // made.
    const ProgramPlaces places = findProgramPlaces(runningProgramFolder());
    CardFilesReadAhead cardFilesReadAhead(
        places.folder.isEmpty() ? QString() : places.folder + QStringLiteral("FILES/"),
        places.folder.isEmpty() ? QString() : SavedCardList::filePathIn(places.folder));
    QApplication application(argc, argv);
    QTranslator qtTexts;
    setUpApplication(qtTexts);
    // Qt has taken its own options out; what is left is the file manager's card, if any.
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString startFolder = QDir::currentPath();

    QtPrompts prompts;
    QtShell shell;
    QtProcessEnd processEnd;
    QtPrinters printers;
    const Platform platform{prompts,  shell,         processEnd,
                            printers, places.folder, places.installFolder};
    // Every file of the program is built from its folder: without it, paths would fall back
    // to the current directory.
    if (platform.programFolder.isEmpty()) {
        prompts.showMessage(places.problem + QStringLiteral(" Kartotéka se proto nespustí."));
        return 1;
    }

    // Two copies started for the same folder would empty each other's work folder: the second
    // hands its card to the first, which comes forward, and ends.
    WorkFolderLock lock(platform.programFolder);
    const QString socketPath = runningCopySocketPath(platform.programFolder);
    if (!lock.acquire()) {
        const CardArgument argument = readCardArgument(arguments, startFolder);
        if (!argument.message.isEmpty())
            prompts.showMessage(argument.message);
        if (handToRunningCopy(socketPath, argument.cardPath))
            return 0;
        prompts.showMessage(
            QStringLiteral("Kartotéka z této složky už je spuštěná. Druhá kopie by si s ní pletla "
                           "rozpracované soubory, proto se nespustí."));
        return 1;
    }
    RunningCopyListener runningCopy;
    // Without the socket a second copy only refuses to start, as it always did.
    runningCopy.listen(socketPath);
    // The exit command ends the process at once; the lock file must not outlive it. Once the
    // window is there, the next start also finds the card list as this program leaves the
    // folder: a card made, renamed or deleted would otherwise have the next start read it all.
    const MainWindow* window = nullptr;
    processEnd.setLastStep(
        [&lock, &runningCopy, &window,
         savedList = SavedCardList(SavedCardList::filePathIn(platform.programFolder))]() {
            if (window != nullptr)
                window->keepCardListIn(savedList);
            runningCopy.close();
            lock.release();
        });

    ProgramCore core(platform);
    MainWindow mainWindow(core, &cardFilesReadAhead);
    window = &mainWindow;
    mainWindow.show();
    QObject::connect(
        &runningCopy, &RunningCopyListener::startedAgain, &mainWindow,
        [&mainWindow, &prompts](const QString& cardPath) {
            answerSecondStart(mainWindow, prompts, cardPath);
        },
        Qt::QueuedConnection);
    // The card comes after the window has shown, so its boxes stand over the window.
    QTimer::singleShot(0, &mainWindow,
                       [&]() { openCommandLineCard(mainWindow, prompts, arguments, startFolder); });
    // Being told to end (logout, shutdown, kill) is closing the window: the open card is saved
    // or asked about first.
    TerminationSignals termination([&mainWindow]() { mainWindow.close(); });
    return QApplication::exec();
}
