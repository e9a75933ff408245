#pragma once

#include "cards/app_state.h"
#include "cards/card_folder_switch.h"
#include "cards/card_management.h"
#include "cards/card_workspace.h"
#include "core/attached_editor.h"
#include "core/picture_commands.h"
#include "core/start_up.h"
#include "platform/command_guard.h"
#include "platform/platform.h"

#include <memory>

class TextCache;

// The program without its windows: the state every window shares and the card operations (open,
// save, revert, leave, new, delete, rename, the card folder). It is made before any window; the
// main window attaches itself as the editor that shows the open card, and the windows reach the
// operations through it. Operations throw AppError; the windows' command guards show it.
class ProgramCore {
public:
    explicit ProgramCore(const Platform& platform);
    ProgramCore(const ProgramCore&) = delete;
    ProgramCore& operator=(const ProgramCore&) = delete;

    // The window that shows the open card, from its construction to its destruction.
    void attachEditor(CardEditor& editor) { editor_.attach(editor); }
    void detachEditor() { editor_.detach(); }

    // The start of the program (see startProgram); the attached window shows what it answers.
    StartUp startUp(int designColumns, CardFilesReadAhead* readAhead);
    // Leave the program: save or ask, store the column widths, empty the work folder, end.
    // When the save fails, asks whether to leave without saving; No keeps the program running.
    void quit();

    // Files dropped on the window (see takeDroppedFiles); nothing while no card is open.
    void takeDroppedFiles(const QStringList& paths);

    const Platform& platform() const { return platform_; }
    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    CardWorkspace& workspace() { return workspace_; }
    CardManagement& management() { return management_; }
    CardFolderSwitch& folderSwitch() { return folderSwitch_; }
    PictureCommands& pictures() { return pictures_; }
    // The search's text cache in the program folder; none without a program folder.
    const std::shared_ptr<TextCache>& textCache() const { return textCache_; }

private:
    Platform platform_;
    CommandGuard guard_;
    AppState state_;
    AttachedEditor editor_;
    CardWorkspace workspace_;
    CardManagement management_;
    CardFolderSwitch folderSwitch_;
    PictureCommands pictures_;
    // Shared with the searches, which may outlive a window.
    std::shared_ptr<TextCache> textCache_;
};
