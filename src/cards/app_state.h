#pragma once

#include <QString>

// The state every window shares for the whole run. It lives with the card storage because the
// open, save and exit operations are its main readers and writers.
struct AppState {
    QString cardFolder;      // folder whose cards are listed; ends in "/"
    QString workFolder;      // holds the open card's members; ends in "/"
    QString currentCardPath; // full path of the open card file
    QString currentCardName; // card file name without ".krt"
    bool modified = false;   // the open card has unsaved edits
    bool autoSave = false;   // save without asking when a modified card is left
    bool cardOpen = false;   // a card is shown in the editor
    QString backgroundColor; // signed decimal colour value, kept as the text it was read as
    QString lastCardFolder;  // the card folder chosen last
};
