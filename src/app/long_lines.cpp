/*
 * Shows notes and cells with overlong lines cut. cutToShow trims one string. showNote rebuilds the
 * note line by line; when any line is cut, it keeps the whole text as a property on the editor and
 * makes the editor read-only. shownNote returns that property ahead of the editor's text.
 */
#include "app/long_lines.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace {

// The whole note of an editor that shows it cut, kept on the editor itself.
constexpr const char* WholeNoteProperty = "wholeNote";

} // namespace

QString cutToShow(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    // Stepping back keeps a surrogate pair whole: with limit 3 and a high surrogate at index 2,
    // end becomes 2.
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

void showNote(QPlainTextEdit& editor, const QString& text) {
    bool cut = false;
    QString shown;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > NoteLineShownLimit) {
            // Lines before the first long one are taken at once, newlines included.
            if (!cut)
                shown = text.left(start);
            cut = true;
        }
        if (cut) {
            shown += cutToShow(text.mid(start, end - start), NoteLineShownLimit);
            if (end < text.size())
                shown += u'\n';
        }
        start = end + 1;
    }
    editor.setProperty(WholeNoteProperty, cut ? QVariant(text) : QVariant());
    editor.setReadOnly(cut);
    editor.setToolTip(cut ? QStringLiteral("Poznámka má příliš dlouhé řádky: jsou zobrazeny "
                                           "zkrácené a poznámku nelze upravovat. Uloží se celá.")
                          : QString());
    editor.setPlainText(cut ? shown : text);
}

QString shownNote(const QPlainTextEdit& editor) {
    const QVariant whole = editor.property(WholeNoteProperty);
    return whole.isValid() ? whole.toString() : editor.toPlainText();
}
