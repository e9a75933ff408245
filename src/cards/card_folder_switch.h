#pragma once

#include <QString>
#include <optional>

class CardEditor;
class CardWorkspace;
class Prompts;
struct AppState;

// Switching the card list to another folder, and back to the folder chosen last, which
// last.file beside the executable remembers (one line, the path without a trailing "/").
// cardFolder always names the folder the list shows, also after a switch that failed.
// Operations throw AppError; the window's command guard shows it.
class CardFolderSwitch {
public:
    CardFolderSwitch(AppState& state, Prompts& prompts, CardEditor& editor,
                     CardWorkspace& workspace, const QString& programFolder);

    // Reads the remembered folder into lastCardFolder for the menu to show; nothing when no
    // folder is remembered. Runs while the submenu opens, where no box may show: a last.file
    // that cannot be read (or is no plain file) counts as nothing remembered, and its error
    // shows when the entry is chosen.
    std::optional<QString> refreshLastCardFolder() noexcept;
    // Saves the open card without asking, lets the user choose a folder, remembers it and lists
    // its cards. Cancelling the chooser leaves the saved card open.
    void openCardFolder();
    // Saves the open card without asking and lists the cards of the remembered folder; does
    // nothing when no folder is remembered.
    void openLastCardFolder();
    // Opens a card file named from outside (the command line, a file manager): saves the open
    // card without asking, lists and remembers the card's folder as openCardFolder does, then
    // opens the card. When the user declines to write over the open card's file changed
    // elsewhere, the open card stays as it is and nothing else opens.
    void openCardFile(const QString& cardPath);

    QString lastFilePath() const;

private:
    // The first line of last.file; nothing when the file is missing or that line is empty.
    std::optional<QString> readLastFile() const;
    // Writes the folder into last.file; throws AppError when it cannot be written.
    void rememberFolder(const QString& folder) const;
    // Points cardFolder and the list at the folder; throws, changing neither, when the folder
    // cannot be read.
    void switchTo(const QString& folder);

    AppState& state_;
    Prompts& prompts_;
    CardEditor& editor_;
    CardWorkspace& workspace_;
    QString programFolder_;
};
