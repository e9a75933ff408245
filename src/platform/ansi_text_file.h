#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the program (configuration files, card members, last.file) are 8-bit
// Windows-1250 with CR LF, exactly as cards and settings written on Windows have them; inside
// the program all text is QString. These helpers are the one place where the two meet.

// QString -> Windows-1250 bytes. A character the code page cannot hold becomes one "?" (a
// surrogate pair counts as one character), so saving never fails on an odd character.
QByteArray encodeAnsi(const QString& text);
// The characters of text that encodeAnsi would store as "?", each once, in the order they
// first appear; empty when the code page holds the whole text.
QStringList charactersOutsideAnsi(const QString& text);
// The sentence that refuses such characters, naming them (the first ten, then "…"): "obsahuje
// znaky, které " + holder + " neumí uložit: Ω. Odstraňte je …". Empty when there are none.
// containsWord is the verb's form that fits the subject ("obsahuje", "obsahují").
QString charactersOutsideAnsiRefusal(const QString& text, const QString& containsWord,
                                     const QString& holder);
// Windows-1250 bytes -> QString. Every byte has a meaning: the five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) become U+0081 … U+0098 as on Windows, and
// encodeAnsi gives them back, so foreign bytes survive an open and save unchanged.
QString decodeAnsi(const QByteArray& bytes);

// Whole-file input and output; both throw AppError with a readable text naming the file and
// the system's reason ("Cannot open file \"…\". No such file or directory").
QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);
// Like writeWholeFile, but the file is replaced only once the new content is whole on the disk:
// a write that fails, or a crash in the middle, leaves the old file as it was.
void replaceWholeFile(const QString& path, const QByteArray& bytes);

// Reads a Windows-1250 text file line by line. A line ends at CR LF or at a lone LF; a lone CR
// stays in the line. Reading past the end gives an empty line, as the configuration readers
// expect.
class AnsiLineReader {
public:
    // Reads the whole file at once; throws AppError when it cannot be opened or read.
    explicit AnsiLineReader(const QString& path);

    QString readLine();
    bool atEnd() const;

private:
    QString text_;
    qsizetype position_ = 0;
};

// Writes the lines, each followed by CR LF, as Windows-1250; replaces the file whole
// (replaceWholeFile).
void writeAnsiLines(const QString& path, const QStringList& lines);

// The integer conversion of configuration values: optional leading spaces, an optional sign,
// then decimal digits, or "$" / "0x" followed by hexadecimal digits (hexadecimal covers the
// full 32 bits, so "$FFFFFFFF" is -1). The value must fit a signed 32-bit integer. Anything
// else, an empty text and trailing blanks included, throws
// AppError("'" + text + "' is not a valid integer value").
int parseInteger(const QString& text);
