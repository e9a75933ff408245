/*
 * Both paths accept only data with text, so an empty or text-less source changes nothing.
 */
#include "app/note_editor.h"

#include <QMimeData>

bool NoteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

void NoteEditor::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
