#pragma once

#include <QString>

// The state every window shares for the whole run. It lives with the card storage because the
// open, save and exit operations are its main readers and writers.
struct AppState {
    QString CardFolder;      // folder whose cards are listed; ends in "/"
    QString WorkFolder;      // holds the open card's members; ends in "/"
    QString CurrentCardPath; // full path of the open card file
    QString CurrentCardName; // card file name without ".krt"
    int Modified = 0;        // 1 while the open card has unsaved edits
    bool AutoSave = false;   // save without asking when a modified card is left
    bool CardOpen = false;   // a card is shown in the editor
    QString BackgroundColor; // signed decimal colour value, kept as the text it was read as
    QString LastCardFolder;  // the card folder chosen last
};
