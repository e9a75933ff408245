/*
 * Keeps the letters of every found line back to back in one string, with a small Piece for each
 * line giving its start, size and match. Both constructors and append go through appendLetters,
 * which grows both lists and answers where the new letters go; at copies a line's letters back out
 * of the shared string by its Piece.
 */
#include "search/found_lines.h"

#include <algorithm>

FoundLines::FoundLines(std::initializer_list<MatchingLine> lines) {
    for (const MatchingLine& line : lines)
        append(line);
}

FoundLines::FoundLines(const QList<MatchingLine>& lines) {
    for (const MatchingLine& line : lines)
        append(line);
}

MatchingLine FoundLines::at(qsizetype index) const {
    const Piece& piece = pieces_.at(index);
    return {letters_.mid(piece.start, piece.size), piece.matchStart, piece.matchLength};
}

void FoundLines::append(const MatchingLine& line) {
    std::copy(line.text.cbegin(), line.text.cend(),
              appendLetters(static_cast<int>(line.text.size()), line.matchStart, line.matchLength));
}

QChar* FoundLines::appendLetters(int size, int matchStart, int matchLength) {
    const qsizetype start = letters_.size();
    // Room for a few lines at once: most cards that hold the text hold it on several.
    if (letters_.capacity() - start < size)
        letters_.reserve(std::max<qsizetype>({256, start + size, letters_.capacity() * 2}));
    if (pieces_.size() == pieces_.capacity())
        pieces_.reserve(std::max<qsizetype>(8, pieces_.size() * 2));
    letters_.resize(start + size);
    pieces_.append({static_cast<int>(start), size, matchStart, matchLength});
    return letters_.data() + start;
}

void FoundLines::truncate(qsizetype count) {
    if (count >= pieces_.size())
        return;
    // Cutting the letters at the start of the first line dropped keeps exactly the kept lines'
    // letters; a count of zero or less empties both lists.
    letters_.truncate(count > 0 ? pieces_[count].start : 0);
    pieces_.resize(std::max<qsizetype>(count, 0));
}

void FoundLines::squeeze() {
    letters_.squeeze();
    pieces_.squeeze();
}
