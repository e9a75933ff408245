#pragma once

#include <QPlainTextEdit>

// The card's note box: a plain text editor that takes plain text only from the clipboard and
// from drops, and nothing from an empty clipboard (where Qt 6.4's own paste crashes).
class NoteEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
