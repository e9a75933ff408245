/*
 * Sorts each dropped path by its upper-cased extension: a text file may replace the note, and a
 * picture opens the picture dialog on that file.
 */
#include "core/dropped_files.h"

#include "cards/card_editor.h"
#include "cards/card_format.h"
#include "core/picture_commands.h"
#include "picture/card_picture.h"
#include "platform/prompts.h"

#include <QFileInfo>

void takeDroppedFiles(const QStringList& paths, CardEditor& editor, Prompts& prompts,
                      PictureCommands& pictures) {
    for (const QString& path : paths) {
        const QString extension = upperCaseExtension(path);
        if (extension == QStringLiteral(".TXT")) {
            // An empty note is replaced without asking; otherwise the user's No keeps the note and
            // the file is not read.
            if (editor.noteText().isEmpty() ||
                prompts.askQuestion(QStringLiteral("Vyměnit \"") + QFileInfo(path).fileName() +
                                    QStringLiteral("\" za dosavadní text?")))
                editor.setNoteText(readDroppedTextFile(path));
        }
        if (isPictureExtension(extension))
            pictures.choosePictureStartingAt(path);
    }
}
