/*
 * Splits the column-title line by hand, scanning it once with an index over a view cut at the
 * first NUL, and joins a list back into a form that this splitter reads as the same list.
 * needsQuotes mirrors, on the join side, the characters at which an unquoted title stops.
 */
#include "settings/delimited_titles.h"

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t delimiter = u';';

// NUL is left out because the split never sees one past the cut; needsQuotes counts it, so a NUL
// inside a title still gets quotes.
bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool needsQuotes(const QString& title) {
    for (QChar c : title)
        if (c.unicode() <= 32 || c == quote || c == delimiter)
            return true;
    return false;
}

} // namespace

QStringList splitDelimitedTitles(const QString& line) {
    // Text after a NUL is not part of the line, as in the 8-bit files the line comes from.
    const qsizetype nul = line.indexOf(QChar(u'\0'));
    const QStringView text = QStringView(line).left(nul < 0 ? line.size() : nul);
    const qsizetype size = text.size();

    QStringList titles;
    qsizetype i = 0;
    while (i < size && isBlank(text[i]))
        ++i;
    while (i < size) {
        QString title;
        // Quoted: the text up to each quote is copied, and a doubled quote adds one quote and goes
        // on, so "x""y" gives x"y.
        if (text[i] == quote) {
            ++i;
            for (;;) {
                const qsizetype next = text.indexOf(quote, i);
                if (next < 0) {
                    // No closing double quote: the title is the rest of the line.
                    title += text.mid(i);
                    i = size;
                    break;
                }
                title += text.mid(i, next - i);
                if (next + 1 < size && text[next + 1] == quote) {
                    title += quote;
                    i = next + 2;
                    continue;
                }
                i = next + 1;
                break;
            }
        } else {
            const qsizetype start = i;
            // Unquoted: the title runs to a blank or ";". When i already stands on a ";" the title
            // is empty, which is how "a;;b" yields a, an empty title and b.
            while (i < size && text[i].unicode() > 32 && text[i] != delimiter)
                ++i;
            title = text.mid(start, i - start).toString();
        }
        titles.append(title);

        while (i < size && isBlank(text[i]))
            ++i;
        if (i < size && text[i] == delimiter) {
            // Without this a line ending in ";" would lose its last empty title, since the loop
            // stops at size: "a ;" gives a and an empty title, but "a; " gives only a.
            if (i + 1 == size)
                titles.append(QString());
            ++i;
            while (i < size && isBlank(text[i]))
                ++i;
        }
    }
    return titles;
}

QString joinDelimitedTitles(const QStringList& titles) {
    // A lone empty title would otherwise be an empty line, which reads back as no title.
    if (titles.size() == 1 && titles.front().isEmpty())
        return QStringLiteral("\"\"");
    QString result;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0)
            result += delimiter;
        const QString& title = titles[i];
        if (needsQuotes(title)) {
            QString doubled = title;
            doubled.replace(QChar(quote), QStringLiteral("\"\""));
            result += quote + doubled + quote;
        } else {
            result += title;
        }
    }
    return result;
}
