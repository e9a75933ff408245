#pragma once

#include "search/matching_lines.h"

#include <QList>
#include <QString>

#include <initializer_list>

// The lines a search found on one card, each as a result row shows it. Their letters are kept
// one after another in one string: a search of a large folder keeps a hundred thousand lines,
// and a string for each line was most of a warm search's time and memory.
class FoundLines {
public:
    FoundLines() = default;
    FoundLines(std::initializer_list<MatchingLine> lines);
    explicit FoundLines(const QList<MatchingLine>& lines);

    qsizetype size() const { return pieces_.size(); }
    bool isEmpty() const { return pieces_.isEmpty(); }
    MatchingLine at(qsizetype index) const;

    void append(const MatchingLine& line);
    // Adds a line of size letters, its match at [matchStart, matchStart + matchLength), and
    // answers where its letters are to be written; valid until the lines are next changed.
    QChar* appendLetters(int size, int matchStart, int matchLength);
    // Keeps the first count lines.
    void truncate(qsizetype count);
    // Gives back the room kept for lines to come.
    void squeeze();

private:
    struct Piece {
        int start = 0; // in letters_
        int size = 0;
        int matchStart = 0;
        int matchLength = 0;
    };
    QString letters_;
    QList<Piece> pieces_;
};
