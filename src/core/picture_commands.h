#pragma once

#include "platform/prompts.h"

class CardEditor;
class CardWorkspace;
struct AppState;

// The open card's picture: choosing a file into it through the open-file dialog, and removing
// it. The work folder's picture member is the card's picture; the editor shows it.
class PictureCommands {
public:
    PictureCommands(AppState& state, Prompts& prompts, CardEditor& editor,
                    const CardWorkspace& workspace);

    // Lets the user choose a picture file and stores it as the open card's picture. Every
    // normal end marks the card modified, a cancelled dialog and an unknown extension included;
    // a picture that cannot be decoded throws AppError.
    void choosePicture();
    // The same, with the dialog opened on the file (a file dropped on the window).
    void choosePictureStartingAt(const QString& path);
    // Removes the open card's picture; says so when the file cannot be removed.
    void removePicture();

private:
    AppState& state_;
    Prompts& prompts_;
    CardEditor& editor_;
    const CardWorkspace& workspace_;
    // The dialog remembers its folder from one choice to the next.
    OpenFileDialog dialog_;
};
