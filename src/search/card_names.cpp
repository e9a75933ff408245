/*
 * Searches and names entries of the card list. entryMatches runs one case-insensitive LineMatcher
 * over every entry, entriesHoldingText keeps only its rows, asCardFileName appends the card
 * extension, and entryNamed finds a row by name.
 */
#include "search/card_names.h"

QList<int> entriesHoldingText(const QStringList& entries, const QString& text) {
    QList<int> rows;
    for (const EntryMatch& found : entryMatches(entries, text))
        rows.append(found.row);
    return rows;
}

QList<EntryMatch> entryMatches(const QStringList& entries, const QString& text) {
    const LineMatcher wanted(text, Qt::CaseInsensitive);
    QList<EntryMatch> found;
    for (qsizetype row = 0; row < entries.size(); ++row)
        if (const std::optional<TextMatch> match = wanted.firstMatch(entries[row]))
            found.append({static_cast<int>(row), *match});
    return found;
}

QString asCardFileName(const QString& text) {
    const qsizetype dot = text.lastIndexOf(u'.');
    QString extension;
    if (dot >= 0) {
        extension = text.mid(dot);
        // A "\" or ":" after the last dot means there is no extension, so "x.krt\y" still gets
        // ".krt" appended.
        if (extension.contains(u'\\') || extension.contains(u':'))
            extension.clear();
    }
    if (extension.toUpper() == QStringLiteral(".KRT"))
        return text;
    return text + QStringLiteral(".krt");
}

int entryNamed(const QStringList& entries, const QString& name) {
    // The exact name is sought over the whole list first, so for "JAN.krt" a later "JAN.krt" row
    // beats an earlier "Jan.krt". Only without an exact match does the first case-insensitive one
    // count.
    const qsizetype exact = entries.indexOf(name);
    if (exact >= 0)
        return static_cast<int>(exact);
    for (qsizetype row = 0; row < entries.size(); ++row)
        if (entries[row].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(row);
    return -1;
}
