#pragma once

#include "search/byte_set.h"
#include "search/found_lines.h"
#include "search/matching_lines.h"

#include <QByteArray>
#include <QList>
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
    // The same count, and in one pass those lines appended to lines, each cut around its first
    // match as a result row shows it, until lines holds limit of them.
    int findMemberLines(const QByteArray& member, int limit, FoundLines& lines) const;

private:
    int countLinesCased(const QString& casedText) const;
    // The member's lines, as findMemberLines, for a member of size bytes and its folded copy.
    int findFoldedLines(const unsigned char* member, std::size_t size, int limit,
                        FoundLines& lines) const;
    // Appends the line [lineStart, lineEnd) of a member, its match at hit, as a row shows it.
    void takeLine(const unsigned char* lineStart, const unsigned char* lineEnd,
                  const unsigned char* hit, FoundLines& lines) const;

    QString wanted_;
    Qt::CaseSensitivity sensitivity_;
    LineMatcher matcher_; // for the members whose letters must be matched as text
    // Stored text is searched as bytes: each byte stands for the letter it decodes to (upper-
    // cased when case is ignored), bytes of the same letter fold into one, and the search text
    // is folded alike. Empty when the search text holds a letter no byte stands for, or a line
    // break: then it is on no line of a member searched so.
    std::array<char, 256> fold_{};
    std::string foldedWanted_;
    ByteSet firstLetters_;   // the bytes that fold into the search text's first
    ByteSet lastLetters_;    // and into its last
    ByteSet longUpperBytes_; // the bytes whose capital is two letters
    ByteSet lineBreaks_;     // CR and LF
};
