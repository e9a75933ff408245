#pragma once

#include "search/matching_lines.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QFontMetrics;

// A run of a result row's text as it is drawn: the marked match is bold.
struct RowPiece {
    QString text;
    bool marked = false;

    bool operator==(const RowPiece&) const = default;
};

// What a result row shows in its width: the card's name, then the line it matched, cut around
// the match with "…" so the match stays in sight. A name search's row marks the match in the name.
struct ResultRowLayout {
    // Room between the name and the line, in pixels.
    static constexpr int Gap = 8;

    QList<RowPiece> name;
    QList<RowPiece> line; // empty when the row has no line
    int lineLeft = 0;     // where the line starts, from the row's text start

    // Lays out a row of width pixels in font. line is null when the row has none; match is
    // where the match stands in the line, or in the name when there is no line.
    static ResultRowLayout of(const QString& name, const QString& line,
                              std::optional<TextMatch> match, const QFont& font, int width);
};

// text cut to width pixels so that its match stays in sight: the piece before the match (cut at
// its start), the match in bold (cut at its end only when it alone is too wide) and the piece
// after it (cut at its end). Empty pieces are left out.
QList<RowPiece> fitAroundMatch(const QString& text, TextMatch match, const QFontMetrics& plain,
                               const QFontMetrics& bold, int width);

// The width of pieces drawn in plain and bold.
int piecesWidth(const QList<RowPiece>& pieces, const QFontMetrics& plain, const QFontMetrics& bold);
