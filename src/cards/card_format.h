#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The text members of a card, byte for byte as cards written on Windows hold them
// (Windows-1250, CR LF).

// One line of the card's table: the key is the text before the line's first "=".
struct TableLine {
    QString key;
    QString value;

    friend bool operator==(const TableLine&, const TableLine&) = default;
};

// The table member NAME.tbl. Lines end at CR LF, a lone CR or a lone LF; a break at the very end
// makes no extra empty line; a NUL ends the text. A line without "=" has an empty key and the
// whole line as its value.
QList<TableLine> parseTable(const QByteArray& bytes);
// key + "=" + value + CR LF for every line, the last one included; an empty table is an empty
// file.
QByteArray serializeTable(const QList<TableLine>& lines);

// The note member NAME.txt as the note box holds it: CR LF, a lone CR and a lone LF each become
// one "\n". A NUL ends the text, as it ends the text of the note box on Windows.
QString parseNote(const QByteArray& bytes);
// A text file dropped on a card, as the note box takes it: a file that is valid UTF-8 and holds
// letters beyond ASCII is UTF-8 (today's desktops write text so), without its byte-order mark;
// any other file is Windows-1250 like the note member. Line breaks and a NUL as in parseNote.
QString parseDroppedText(const QByteArray& bytes);
// The same on a file; one over four times a note's limit is refused unread (AppError).
QString readDroppedTextFile(const QString& path);
// Every line break of the text ("\n", and a CR or a Unicode line or paragraph separator that a
// paste may bring) stored as CR LF; no break is added after the last line.
QByteArray serializeNote(const QString& text);

// The same on files; each throws AppError when the file cannot be read or written.
QList<TableLine> loadTableFile(const QString& path);
void saveTableFile(const QString& path, const QList<TableLine>& lines);
QString loadNoteFile(const QString& path);
void saveNoteFile(const QString& path, const QString& text);
