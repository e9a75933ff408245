#pragma once

#include <QString>
#include <functional>

class CardEditor;
class CardWorkspace;
class Prompts;
struct AppState;

// New, delete and rename: the commands that change which card files the folder holds.
// Operations throw AppError for failures the command guard shows.
class CardManagement {
public:
    CardManagement(AppState& state, Prompts& prompts, CardEditor& editor, CardWorkspace& workspace);

    // Writes an empty card named name; true when it was made (the dialog then closes).
    bool createNewCard(const QString& name);
    // Deletes the open card's file and closes the card. closeDialog runs once the file is gone
    // from the list, or before the message that it could not be deleted: the card then stays
    // open with its edits. False when the dialog stays open.
    bool deleteOpenCard(const std::function<void()>& closeDialog);
    // Renames the open card, asking for the new name.
    void renameCard();

    // The longest card name in bytes: its picture's work file, the name and "1.bmp", must fit
    // the 255 bytes a file name may have.
    static constexpr int MaxCardNameBytes = 250;
    // The text that refuses a name that would leave the card folder, could not be a card's or is
    // too long for its files; empty when the name is fine.
    static QString cardNameProblem(const QString& name);

private:
    // The name of an entry in the card folder, other than except, that the card file name
    // fileName would stand for; empty when there is none.
    QString cardFileNamed(const QString& fileName, const QString& except = QString()) const;
    // Gives the open card's file and its members in the work folder the new name, all or none;
    // throws AppError naming the card and the reason when one cannot be renamed.
    void moveCardFiles(const QString& newName);

    AppState& state_;
    Prompts& prompts_;
    CardEditor& editor_;
    CardWorkspace& workspace_;
};
