/*
 * Builds the shared state and card operations around one editor forwarder, and orders start, drops
 * and leaving. Every operation gets the same state, prompts and forwarder; members are built in
 * declaration order, so state_ and editor_ exist before the operations that hold them. A text
 * cache exists only with an absolute program folder, and it drops a card's entry whenever the
 * workspace reports that card's file changed.
 */
#include "core/program_core.h"

#include "cards/program_folders.h"
#include "core/dropped_files.h"
#include "core/program_files.h"
#include "platform/app_error.h"
#include "search/text_cache.h"
#include "settings/config_file.h"

ProgramCore::ProgramCore(const Platform& platform)
    : platform_(platform), guard_(platform_.prompts),
      workspace_(state_, platform_.prompts, platform_.processEnd, editor_, platform_.programFolder),
      management_(state_, platform_.prompts, editor_, workspace_),
      folderSwitch_(state_, platform_.prompts, editor_, workspace_, platform_.programFolder),
      pictures_(state_, platform_.prompts, editor_, workspace_) {
    if (isAbsoluteFolderPath(platform_.programFolder)) {
        textCache_ = std::make_shared<TextCache>(TextCache::filePathIn(platform_.programFolder));
        workspace_.setCardFileChanged([cache = textCache_](const QString& cardPath) {
            // Splits at the last slash: "/a/b.tbl" gives folder "/a/" and name "b.tbl"; with no
            // slash, -1 gives an empty folder and the whole path as the name.
            const qsizetype slash = cardPath.lastIndexOf(u'/');
            cache->forget(cardPath.left(slash + 1), cardPath.mid(slash + 1));
        });
    }
}

StartUp ProgramCore::startUp(int designColumns, CardFilesReadAhead* readAhead) {
    return startProgram(state_, platform_.programFolder, designColumns, readAhead,
                        platform_.prompts, guard_);
}

void ProgramCore::takeDroppedFiles(const QStringList& paths) {
    if (state_.cardOpen)
        ::takeDroppedFiles(paths, editor_, platform_.prompts, pictures_);
}

void ProgramCore::quit() {
    // A false answer keeps the program running, with no widths written and the work folder
    // untouched.
    if (!workspace_.mayEndProgram())
        return;
    // Without an absolute program folder there is nowhere to write colw.ini, so the widths are
    // dropped.
    if (isAbsoluteFolderPath(platform_.programFolder)) {
        try {
            writeColumnWidths(columnWidthsPath(platform_.programFolder), editor_.columnWidths());
        } catch (const AppError& error) {
            // The widths are a comfort, not data: say so and still end.
            platform_.prompts.showError(QString::fromUtf8(error.what()));
        }
    }
    workspace_.endProgram();
}
