#pragma once

#include <QString>
#include <QStringList>

// The column titles as one line of text (config.ini line 1 and the settings dialog's field):
// titles separated by ";" or by runs of blanks (codes 1 to 32), a title in double quotes may
// hold blanks and ";" with inner double quotes doubled, and a ";" as the very last character
// adds an empty title. A NUL character ends the line.
QStringList splitDelimitedTitles(const QString& line);

// The form that reads back the same titles: joined by ";", a title holding a blank, a double
// quote or ";" quoted with its double quotes doubled, a single empty title as two double
// quotes. splitDelimitedTitles(joinDelimitedTitles(x)) == x for every list whose titles hold
// no NUL character.
QString joinDelimitedTitles(const QStringList& titles);
