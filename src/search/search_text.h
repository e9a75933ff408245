#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <string>

// Upper case as Unicode defines it. The Czech locale has no casing rules of its own, so this is
// also its upper case: "ř" and "Ř", "č" and "Č" compare equal.
QString upperCase(const QString& text);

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

    // The same over a card's table or note as stored (Windows-1250), up to its first NUL, as the
    // card shows it.
    int countMemberLines(const QByteArray& member) const;

private:
    int countLinesCased(const QString& casedText) const;

    QString wanted_;
    Qt::CaseSensitivity sensitivity_;
    // Stored text is searched as bytes: each byte stands for the letter it decodes to (upper-
    // cased when case is ignored), bytes of the same letter fold into one, and the search text
    // is folded alike. Empty when the search text holds a letter no byte stands for, or a line
    // break: then it is on no line of a member searched so.
    std::array<char, 256> fold_{};
    std::string foldedWanted_;
};
