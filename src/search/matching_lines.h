#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A line that holds the search text, as a result row shows it: the line, or a piece of a long
// line around the match with "…" where it was cut, and where the match stands in it.
struct MatchingLine {
    QString text;
    int matchStart = 0;
    int matchLength = 0;
};

// Where a text holds the search text first, in that text's own characters.
struct TextMatch {
    int start = 0;
    int length = 0;
};

// Finds the lines that hold a search text and where on them it stands, with the same lines and
// the same idea of letter case as the search's count: a line ends at CR LF, a lone CR or a lone
// LF; ignoring case compares upper case with upper case, and a letter whose upper case is longer
// ("ß" gives "SS") marks the letter it came from.
class LineMatcher {
public:
    // At most this many characters of a line are kept around its match: a result row shows
    // little more, and a hostile card's megabyte line must not be copied for every row.
    static constexpr int PieceBefore = 60;
    static constexpr int PieceLength = 200;

    LineMatcher(const QString& text, Qt::CaseSensitivity sensitivity);

    // The first match in text; nothing when it holds none (an empty search text is held nowhere).
    std::optional<TextMatch> firstMatch(const QString& text) const;

    // The lines of text that hold the search text, in order, each cut around its first match;
    // at most limit of them.
    QList<MatchingLine> textLines(const QString& text, int limit) const;

private:
    QString wanted_;
    Qt::CaseSensitivity sensitivity_;
};

// The piece of line shown for a match at match: the whole line when it is short, otherwise a
// piece around the match with "…" where it was cut. Control characters show as spaces.
MatchingLine linePiece(QStringView line, TextMatch match);

// The same in two steps, for a line whose letters are made only where shown: the letters
// [from, to) of a line of lineSize letters are shown for a match at match, ...
struct LinePiece {
    LinePiece(int lineSize, TextMatch match);
    int from = 0;
    int to = 0;
    bool cutAfter = false;
    // ... as size letters, the match at [matchStart, matchStart + matchLength) of them ...
    int size = 0;
    int matchStart = 0;
    int matchLength = 0;
    // ... which frame writes into room for size letters: "…" where the line was cut, the line's
    // letters left for the caller to write where it answers.
    QChar* frame(QChar* room) const;
};
