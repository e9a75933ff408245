#pragma once

#include "archive/archive_writer.h"
#include "cards/app_state.h"
#include "cards/card_file_stamp.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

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
    // Save the open card into the file it was opened from. When that file was changed or
    // deleted on disk since it was opened or last saved, asks first: write over it (or store it
    // anew), store the edits as a new card beside it, which then is the open card, or store
    // nothing. False when nothing was written (no card open, or the user chose to store
    // nothing); the edits then stay. A failure throws AppError naming the card and the reason;
    // the edits stay.
    bool saveCard();
    // Before a card is left: save without asking (automatic saving) or ask. False when the card
    // must not be left: its edits were not stored and the user did not choose to drop them.
    [[nodiscard]] bool saveOrAsk();
    // Before a command that saves the open card directly and then leaves it (a change of the
    // card folder): false when the card must not be left.
    [[nodiscard]] bool saveBeforeLeaving();
    // Back to the last saved state of the open card.
    void revertCard();
    // Before the program ends: save or ask; when the save fails, asks whether to leave without
    // saving. False when the program must keep running.
    [[nodiscard]] bool mayEndProgram();
    // Empties the work folder and ends the process.
    void endProgram();
    // What closing leaves of the open card's edits: nothing, or, for a card whose file was
    // deleted, the question about them when the program ends (nothing is written then).
    enum class LeftEdits { None, StillAsked };
    // The no-card state: nothing is shown that a save could write anywhere.
    void closeCard(LeftEdits edits = LeftEdits::None);

    // Whether the open card's file is still as the program last read or wrote it.
    bool cardFileUnchanged() const;
    // Takes the open card file's stamp afresh: the program itself renamed it.
    void restampCardFile();

    // Told the path of every card file the program writes, renames or deletes, so that what
    // keeps copies of card texts (the search's cache) drops them.
    void setCardFileChanged(std::function<void(const QString& cardPath)> changed) {
        cardFileChanged_ = std::move(changed);
    }
    void cardFileChanged(const QString& cardPath) const {
        if (cardFileChanged_)
            cardFileChanged_(cardPath);
    }

    // The last archive writer stays referenced here until the next save or new card.
    std::unique_ptr<ArchiveWriter>& archiveWriterSlot() { return archiveWriterSlot_; }
    // The program's one engine library, which every reader and writer uses.
    const std::shared_ptr<ArchiveEngine>& archiveEngine() const { return archiveEngine_; }
    QString memberPath(const QString& suffix) const;

private:
    // Shows the unpacked members; a picture that cannot be shown gives way to the placeholder
    // and leaves its reason in pictureFault.
    void loadMembers(QString& pictureFault);
    enum class Writing { Over, AsNewCard, Nothing };
    // Asks before a save writes over a card file that someone else changed or deleted since
    // the program last read or wrote it. newCardName is set to the name a new card would take
    // when that is offered.
    Writing askBeforeWriting(QString& newCardName);
    // A name beside the open card, free in the card folder, that says it holds the user's edits.
    QString nameForOwnVersion() const;
    // Makes newName the open card's name: its work files and the card file it is saved into.
    void becomeCard(const QString& newName);

    AppState& state_;
    Prompts& prompts_;
    ProcessEnd& processEnd_;
    CardEditor& editor_;
    QString programFolder_;
    // Loaded for the program's life, so open, save, new card and search do not each load and
    // unload the library (loading costs about as much as opening a card). Declared before the
    // writer slot, so it ends after the writer.
    std::shared_ptr<ArchiveEngine> archiveEngine_;
    std::unique_ptr<ArchiveWriter> archiveWriterSlot_;
    // The open card file as it was when it was opened or last saved.
    std::optional<CardFileStamp> cardFileStamp_;
    std::function<void(const QString&)> cardFileChanged_;
};
