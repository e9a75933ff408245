#include "search/search_text.h"

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QString czechUpper(const QString& text) {
    static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    return czech.toUpper(text);
}

SearchText::SearchText(const QString& text, Qt::CaseSensitivity sensitivity)
    : wanted_(sensitivity == Qt::CaseSensitive ? text : czechUpper(text)),
      sensitivity_(sensitivity) {}

bool SearchText::isIn(const QString& text) const {
    if (wanted_.isEmpty())
        return false;
    const QString hay = sensitivity_ == Qt::CaseSensitive ? text : czechUpper(text);
    return hay.contains(wanted_);
}

int SearchText::countLines(const QString& text) const {
    if (wanted_.isEmpty() || std::any_of(wanted_.cbegin(), wanted_.cend(), isLineBreak))
        return 0;
    // Upper-casing leaves line breaks where they are, so the whole text is upper-cased once and
    // each hit counts the line it stands on; the search goes on after that line.
    const QString hay = sensitivity_ == Qt::CaseSensitive ? text : czechUpper(text);
    int lines = 0;
    qsizetype from = 0;
    while (from < hay.size()) {
        const qsizetype hit = hay.indexOf(wanted_, from);
        if (hit < 0)
            break;
        ++lines;
        qsizetype end = hit + wanted_.size();
        while (end < hay.size() && !isLineBreak(hay[end]))
            ++end;
        from = end + 1;
    }
    return lines;
}
