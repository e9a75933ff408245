#include "cards/card_format.h"

#include "cards/card_entries.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"

#include <QFileInfo>

#include <algorithm>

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

namespace {

// Line breaks as the note box holds them: CR LF, a lone CR and a lone LF each become "\n".
QString noteLines(const QString& text) {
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

// UTF-8 in the strict sense: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(QByteArrayView bytes) {
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

QString parseNote(const QByteArray& bytes) {
    return noteLines(decodeUpToNul(bytes));
}

QString parseDroppedText(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul);
    const bool highBytes = std::any_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 127; });
    if (!highBytes || !isValidUtf8(text))
        return parseNote(bytes);
    QByteArrayView body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    return noteLines(QString::fromUtf8(body));
}

QString readDroppedTextFile(const QString& path) {
    // A file many times larger than a note may be could never be saved with the card: say so
    // before reading it all into memory.
    const std::int64_t limit = cardMemberLimit(CardMember::Note);
    const QFileInfo file(path);
    if (file.isFile() && file.size() > 4 * limit)
        throw AppError(QString(QStringLiteral("Soubor \"") + file.fileName() +
                               QStringLiteral("\" je na poznámku karty příliš velký: poznámka "
                                              "může mít nejvýše ") +
                               QString::number(limit / 1024) + QStringLiteral("\u00A0kB"))
                           .toStdString());
    return parseDroppedText(readWholeFile(path));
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
