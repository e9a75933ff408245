#pragma once

#include "archive/archive_writer.h"
#include "cards/app_state.h"

#include <QString>

class CardEditor;
class Prompts;
class ProcessEnd;

// Opening, saving, reverting and leaving the open card: the card file, its members in the work
// folder and the editor that shows them. Operations throw AppError; the window's command guard
// shows it.
class CardWorkspace {
public:
    CardWorkspace(AppState& state, Prompts& prompts, ProcessEnd& processEnd, CardEditor& editor,
                  const QString& programFolder);

    // Open the card selected in the list.
    void openSelectedCard();
    // Save the open card into its card file.
    void saveCard();
    // Before a card is left: save without asking (automatic saving) or ask.
    void saveOrAsk();
    // Back to the last saved state of the open card.
    void revertCard();
    // Leave the program: save or ask, store the column widths, empty the work folder, end.
    void quit();

    // The last archive writer stays referenced here until the next save or new card.
    ComPtr<IArchiveWriter>& archiveWriterSlot() { return archiveWriterSlot_; }
    const ArchiveLibrarySearch& librarySearch() const { return librarySearch_; }
    QString memberPath(const QString& suffix) const;

private:
    void loadMembers();
    // The no-card state: nothing is shown that a save could write anywhere.
    void closeCard();

    AppState& state_;
    Prompts& prompts_;
    ProcessEnd& processEnd_;
    CardEditor& editor_;
    QString programFolder_;
    ArchiveLibrarySearch librarySearch_;
    ComPtr<IArchiveWriter> archiveWriterSlot_;
};
