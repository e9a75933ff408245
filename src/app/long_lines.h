#pragma once

#include <QString>

class QPlainTextEdit;

// Lines too long to show. Laying out a line costs the window time that grows faster than the
// line (a 65 536-character note line takes about 1.7 s to wrap, a table cell of a million
// characters as long to paint; a line of a gigabyte crashed the table's painting), while a card
// may hold lines of any length. Such lines are shown cut, marked "…" and cannot be edited; the card
// keeps them whole and a save stores them unchanged.

// A table cell longer than this (4096 characters take about 20 ms to paint) is shown cut.
inline constexpr qsizetype TableCellShownLimit = 4096;
// A note line longer than this (10 000 characters wrap in about 45 ms) is shown cut.
inline constexpr qsizetype NoteLineShownLimit = 10000;

// The text itself when it has at most limit characters, otherwise its first limit characters
// (a surrogate pair is not split) followed by "…".
QString cutToShow(const QString& text, qsizetype limit);

// Shows the note in the editor. A note with a line longer than NoteLineShownLimit is shown with
// such lines cut and read-only, and the editor keeps the whole text for shownNote.
void showNote(QPlainTextEdit& editor, const QString& text);
// The note the editor holds: what the user sees and edits, or the whole text of a note shown
// cut.
QString shownNote(const QPlainTextEdit& editor);
