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
    // Deletes the open card's file. closeDialog runs once the file is gone from the list, before
    // a late complaint that the file is still there. False when the dialog stays open.
    bool deleteOpenCard(const std::function<void()>& closeDialog);
    // Renames the open card, asking for the new name.
    void renameCard();

    // The text that refuses a name that would leave the card folder, or empty when it is fine.
    static QString cardNameProblem(const QString& name);

private:
    // The name of a file in the card folder, other than the open card's own, that the card
    // file name fileName would stand for; empty when there is none.
    QString otherCardFileNamed(const QString& fileName) const;

    AppState& state_;
    Prompts& prompts_;
    CardEditor& editor_;
    CardWorkspace& workspace_;
};
