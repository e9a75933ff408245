#pragma once

#include "search/matching_lines.h"

#include <QList>
#include <QString>
#include <QStringList>

// Searching the card list by name: entries are card file names as the list shows them
// ("Recept.krt").

// The rows of the entries that hold text, letter case ignored (Czech upper case), in list order.
// An empty text is held by no entry.
QList<int> entriesHoldingText(const QStringList& entries, const QString& text);

// The same with where in each entry the text stands.
struct EntryMatch {
    int row = 0;
    TextMatch match;
};
QList<EntryMatch> entryMatches(const QStringList& entries, const QString& text);

// The text as a whole card file name: ".krt" is appended unless the text already ends in that
// extension in any letter case. The extension is what follows the last "." unless a "\" or ":"
// comes after it.
QString asCardFileName(const QString& text);

// The row of the entry equal to name ignoring letter case, or -1. Linux keeps "Jan.krt" and
// "JAN.krt" apart, so an entry of exactly that name wins over an earlier one in another case.
int entryNamed(const QStringList& entries, const QString& name);
