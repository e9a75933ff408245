#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// Upper case as the Czech locale writes it, so "ř" and "Ř" compare equal when letter case is
// ignored.
QString czechUpper(const QString& text);

// What the user searches for, and whether letter case counts. Ignoring case compares the
// upper-cased text with the upper-cased search text.
class SearchText {
public:
    SearchText(const QString& text, Qt::CaseSensitivity sensitivity);

    // Whether text holds the search text. An empty search text is held nowhere.
    bool isIn(const QString& text) const;

    // How many lines of text hold the search text. A line ends at CR LF, a lone CR or a lone LF;
    // a search text holding a line break is on no line.
    int countLines(const QString& text) const;

private:
    QString wanted_;
    Qt::CaseSensitivity sensitivity_;
};
