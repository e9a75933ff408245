/*
 * Lays out a search result row as plain and bold pieces that fit a pixel width. fitAroundMatch
 * splits text into the part before the match, the match and the part after it. It then keeps all
 * three, cuts the match alone, or shares the room left beside the match between the two sides.
 * ResultRowLayout::of uses it for the name when the row has no line. With a line, the name gets at
 * least NameShare of the width, and the line the rest after Gap.
 */
#include "dialogs/result_row_layout.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// With a line beside it, the name takes at most this share of the row, unless the line leaves
// it more.
constexpr double NameShare = 0.45;

QFont boldOf(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

void appendPiece(QList<RowPiece>& pieces, const QString& text, bool marked) {
    // Empty texts are skipped, so no layout holds an empty piece.
    if (!text.isEmpty())
        pieces.append({text, marked});
}

} // namespace

int piecesWidth(const QList<RowPiece>& pieces, const QFontMetrics& plain,
                const QFontMetrics& bold) {
    int width = 0;
    for (const RowPiece& piece : pieces)
        width += (piece.marked ? bold : plain).horizontalAdvance(piece.text);
    return width;
}

QList<RowPiece> fitAroundMatch(const QString& text, TextMatch match, const QFontMetrics& plain,
                               const QFontMetrics& bold, int width) {
    // Clamping keeps the cut points inside the text, with end never before start: for text of 5
    // characters, start 3 and length 10 give start 3 and end 5.
    const qsizetype start = std::clamp<qsizetype>(match.start, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(match.start + match.length, start, text.size());
    const QString before = text.left(start);
    const QString found = text.mid(start, end - start);
    const QString after = text.mid(end);
    QList<RowPiece> pieces;
    const int beforeWidth = plain.horizontalAdvance(before);
    const int foundWidth = bold.horizontalAdvance(found);
    const int afterWidth = plain.horizontalAdvance(after);
    if (beforeWidth + foundWidth + afterWidth <= width) {
        appendPiece(pieces, before, false);
        appendPiece(pieces, found, true);
        appendPiece(pieces, after, false);
        return pieces;
    }
    // When the match alone is as wide as the row, only the match is shown, cut at its end.
    if (foundWidth >= width) {
        appendPiece(pieces, bold.elidedText(found, Qt::ElideRight, width), true);
        return pieces;
    }
    // Some of what comes before the match, so that it is read in its place; the rest after it.
    const int room = width - foundWidth;
    // The text before the match gets at least a third of the room when it is long, and more when
    // the text after is short. With width 100 and the match 40, room is 60. If before is 50 and
    // after is 10, max(20, 50) gives 50 and before stays whole. If after is 80, max(20, -20) gives
    // 20, and before is cut at its start to 20.
    const int beforeRoom = std::min(beforeWidth, std::max(room / 3, room - afterWidth));
    const QString shownBefore =
        beforeWidth <= beforeRoom ? before : plain.elidedText(before, Qt::ElideLeft, beforeRoom);
    // Uses the width actually drawn, so room that the cut before-text leaves unused goes to the
    // text after.
    const int afterRoom = room - plain.horizontalAdvance(shownBefore);
    const QString shownAfter =
        afterWidth <= afterRoom ? after : plain.elidedText(after, Qt::ElideRight, afterRoom);
    appendPiece(pieces, shownBefore, false);
    appendPiece(pieces, found, true);
    appendPiece(pieces, shownAfter, false);
    return pieces;
}

ResultRowLayout ResultRowLayout::of(const QString& name, const QString& line,
                                    std::optional<TextMatch> match, const QFont& font, int width) {
    const QFontMetrics plain(font);
    const QFontMetrics bold(boldOf(font));
    ResultRowLayout layout;
    // A negative width is treated as 0.
    width = std::max(0, width);
    // Only a null line means there is no line; an empty non-null line still takes the two-part
    // layout.
    if (line.isNull()) {
        if (match)
            layout.name = fitAroundMatch(name, *match, plain, bold, width);
        else
            appendPiece(layout.name, plain.elidedText(name, Qt::ElideRight, width), false);
        return layout;
    }
    const int lineWidth =
        match ? piecesWidth(fitAroundMatch(line, *match, plain, bold, width), plain, bold)
              : plain.horizontalAdvance(line);
    // A short line leaves the name more than its share. With width 200, a line of 50 gives max(90,
    // 142) = 142, and a line of 300 gives max(90, -108) = 90.
    const int nameRoom = std::max(static_cast<int>(width * NameShare), width - Gap - lineWidth);
    const QString shownName = plain.elidedText(name, Qt::ElideRight, nameRoom);
    appendPiece(layout.name, shownName, false);
    // The line starts after the name as actually drawn, so a short name pulls it left.
    layout.lineLeft = plain.horizontalAdvance(shownName) + Gap;
    const int lineRoom = width - layout.lineLeft;
    // When the row is narrower than the name plus Gap, the row gets no line: for width 0 the room
    // is at most -8.
    if (lineRoom <= 0)
        return layout;
    if (match)
        layout.line = fitAroundMatch(line, *match, plain, bold, lineRoom);
    else
        appendPiece(layout.line, plain.elidedText(line, Qt::ElideRight, lineRoom), false);
    return layout;
}
