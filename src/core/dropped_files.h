#pragma once

#include <QStringList>

class CardEditor;
class PictureCommands;
class Prompts;

// Files dropped on the window while a card is open, in order: a text file replaces the note
// (asked first when the note is not empty), a picture goes through the picture dialog opened on
// it. A picture that fails to decode ends the whole drop with its AppError.
void takeDroppedFiles(const QStringList& paths, CardEditor& editor, Prompts& prompts,
                      PictureCommands& pictures);
