/*
 * Runs the program's start in a fixed order: folders, then the card list, then config.ini and
 * colw.ini. A folder problem is shown at once and does not stop the rest. The reading steps share
 * one guarded block, so the first error there ends them and leaves the later parts of the answer
 * unread.
 */
#include "core/start_up.h"

#include "core/program_files.h"

#include "cards/app_state.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_folder_listing.h"
#include "cards/program_folders.h"
#include "platform/command_guard.h"
#include "platform/prompts.h"
#include "settings/color_value.h"
#include "settings/config_file.h"

#include <QFileInfo>

StartUp startProgram(AppState& state, const QString& programFolder, int designColumns,
                     CardFilesReadAhead* readAhead, Prompts& prompts, const CommandGuard& guard) {
    // Nothing is ever built from a folder that is not there.
    const ProgramFolders folders = prepareProgramFolders(programFolder);
    state.cardFolder = folders.cardFolder;
    state.workFolder = folders.workFolder;
    if (!folders.problem.isEmpty())
        prompts.showError(folders.problem);
    StartUp start;
    guard.run([&]() {
        // The folder is gone through here unless that was done while the program started.
        std::optional<QStringList> names =
            readAhead ? readAhead->take(state.cardFolder) : std::nullopt;
        // The flag is read only when the read-ahead gave a list, so it stays false whenever the
        // folder is listed here.
        start.cardNamesStale = names && readAhead->tookStaleList();
        start.cardNames = names ? *names : tidyAndListCardFolder(state.cardFolder);

        const bool hasProgramFolder = isAbsoluteFolderPath(programFolder);
        const QString configPath = configFilePath(programFolder);
        int columns = designColumns;
        if (hasProgramFolder && QFileInfo::exists(configPath)) {
            const ConfigFile config = readConfigFile(configPath);
            start.titles = config.titles;
            // The number of titles replaces designColumns, so colw.ini is read for as many columns
            // as config.ini names.
            columns = static_cast<int>(config.titles.size());
            state.backgroundColor = config.backgroundColor;
            start.backgroundColor = colorFromText(state.backgroundColor);
            state.autoSave = config.autoSave;
        } else {
            // With no config.ini, or no usable program folder, the defaults fill the state while
            // titles and backgroundColor stay unset in the answer.
            const ConfigFile defaults = defaultConfigFile();
            state.autoSave = defaults.autoSave;
            state.backgroundColor = defaults.backgroundColor;
        }

        // Widths are appended in the order read; the column index passed to the callback is not
        // used.
        if (hasProgramFolder)
            readColumnWidths(columnWidthsPath(programFolder), columns,
                             [&start](int, int width) { start.columnWidths << width; });
    });
    return start;
}
