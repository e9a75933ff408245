#include "cards/card_format.h"

#include "platform/ansi_text_file.h"

namespace {

// The text before the first NUL, decoded: neither member may go on past a NUL.
QString decodeUpToNul(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return decodeAnsi(nul < 0 ? bytes : bytes.left(nul));
}

// Calls `line` for every line of the text; a line ends at CR LF, a lone CR or a lone LF, and a
// break at the very end makes no extra line.
template <typename LineFunction> void forEachLine(const QString& text, LineFunction line) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        line(QStringView(text).mid(start, end - start));
        if (end < size && text[end] == u'\r')
            ++end;
        if (end < size && text[end] == u'\n')
            ++end;
        start = end;
    }
}

} // namespace

QList<TableLine> parseTable(const QByteArray& bytes) {
    QList<TableLine> lines;
    forEachLine(decodeUpToNul(bytes), [&](QStringView line) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            lines.append(TableLine{QString(), line.toString()});
        else
            lines.append(TableLine{line.left(equals).toString(), line.mid(equals + 1).toString()});
    });
    return lines;
}

QByteArray serializeTable(const QList<TableLine>& lines) {
    QString text;
    for (const TableLine& line : lines)
        text += line.key + u'=' + line.value + u"\r\n";
    return encodeAnsi(text);
}

QString parseNote(const QByteArray& bytes) {
    const QString text = decodeUpToNul(bytes);
    QString note;
    note.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            note += u'\n';
            if (i + 1 < size && text[i + 1] == u'\n')
                ++i;
        } else {
            note += c;
        }
    }
    return note;
}

QByteArray serializeNote(const QString& text) {
    QString stored;
    stored.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < size && text[i + 1] == u'\n')
                ++i;
            stored += u"\r\n";
        } else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            stored += u"\r\n";
        } else {
            stored += c;
        }
    }
    return encodeAnsi(stored);
}

QList<TableLine> loadTableFile(const QString& path) {
    return parseTable(readWholeFile(path));
}

void saveTableFile(const QString& path, const QList<TableLine>& lines) {
    writeWholeFile(path, serializeTable(lines));
}

QString loadNoteFile(const QString& path) {
    return parseNote(readWholeFile(path));
}

void saveNoteFile(const QString& path, const QString& text) {
    writeWholeFile(path, serializeNote(text));
}
