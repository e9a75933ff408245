#include "search/matching_lines.h"

#include "search/search_text.h"

#include <algorithm>
#include <vector>

namespace {

const QChar Ellipsis(0x2026);

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Every UTF-16 unit's upper case when it is one unit, which is what upper-casing a whole text
// gives for all but a few letters: those ("ß" gives "SS"), and the halves of a surrogate pair,
// are marked as taking the general way. Lets a short text be matched without upper-casing it
// into a new string, which is most of a name search's time.
struct UpperCaseTable {
    std::vector<char16_t> upper = std::vector<char16_t>(0x10000);
    std::vector<bool> general = std::vector<bool>(0x10000);
};

const UpperCaseTable& upperCaseTable() {
    static const UpperCaseTable table = [] {
        UpperCaseTable made;
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            const auto index = static_cast<std::size_t>(unit);
            made.upper[index] = static_cast<char16_t>(unit);
            if (QChar::isSurrogate(unit)) {
                made.general[index] = true;
                continue;
            }
            const char32_t simple = QChar::toUpper(unit);
            // A letter whose upper case is longer is a small or title-case letter; all others
            // upper-case as they do one by one.
            const QChar::Category category = QChar::category(unit);
            if (simple == unit && category != QChar::Letter_Lowercase &&
                category != QChar::Letter_Titlecase)
                continue;
            const QString full = upperCase(QString(QChar(static_cast<char16_t>(unit))));
            if (full.size() == 1)
                made.upper[index] = full.front().unicode();
            else
                made.general[index] = true;
        }
        return made;
    }();
    return table;
}

// Where wanted first stands in text upper-cased unit by unit; -2 when text holds a unit that
// takes the general way.
qsizetype indexOfUpperCased(const QString& text, const QString& wanted) {
    const UpperCaseTable& table = upperCaseTable();
    const QChar* units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i)
        if (table.general[units[i].unicode()])
            return -2;
    const QChar* searched = wanted.constData();
    const qsizetype length = wanted.size();
    for (qsizetype at = 0; at + length <= size; ++at) {
        qsizetype k = 0;
        while (k < length && table.upper[units[at + k].unicode()] == searched[k].unicode())
            ++k;
        if (k == length)
            return at;
    }
    return -1;
}

} // namespace

LineMatcher::LineMatcher(const QString& text, Qt::CaseSensitivity sensitivity)
    : wanted_(sensitivity == Qt::CaseSensitive ? text : upperCase(text)),
      sensitivity_(sensitivity) {}

std::optional<TextMatch> LineMatcher::firstMatch(const QString& text) const {
    if (wanted_.isEmpty())
        return std::nullopt;
    if (sensitivity_ == Qt::CaseSensitive) {
        const qsizetype hit = text.indexOf(wanted_);
        if (hit < 0)
            return std::nullopt;
        return TextMatch{static_cast<int>(hit), static_cast<int>(wanted_.size())};
    }
    const qsizetype at = indexOfUpperCased(text, wanted_);
    if (at >= -1) {
        if (at < 0)
            return std::nullopt;
        return TextMatch{static_cast<int>(at), static_cast<int>(wanted_.size())};
    }
    const QString cased = upperCase(text);
    if (cased.size() == text.size()) {
        // Every letter kept its length, so the match stands where it stands in upper case.
        const qsizetype hit = cased.indexOf(wanted_);
        if (hit < 0)
            return std::nullopt;
        return TextMatch{static_cast<int>(hit), static_cast<int>(wanted_.size())};
    }
    // Upper-cased letter by letter, remembering which letter each upper-case one came from, so a
    // match found in upper case is marked on the letters the user sees.
    QString upper;
    upper.reserve(text.size());
    std::vector<int> origin;
    origin.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString letter = upperCase(text.mid(i, length));
        upper += letter;
        origin.insert(origin.end(), static_cast<std::size_t>(letter.size()), static_cast<int>(i));
        i += length;
    }
    const qsizetype hit = upper.indexOf(wanted_);
    if (hit < 0)
        return std::nullopt;
    const int start = origin[static_cast<std::size_t>(hit)];
    const int last = origin[static_cast<std::size_t>(hit + wanted_.size() - 1)];
    const int end = last + (text[last].isHighSurrogate() && last + 1 < text.size() ? 2 : 1);
    return TextMatch{start, end - start};
}

// Line by line: in a text holding a letter whose upper case is longer, a match stands elsewhere
// in the upper-cased text than in the text.
QList<MatchingLine> LineMatcher::textLines(const QString& text, int limit) const {
    QList<MatchingLine> lines;
    qsizetype from = 0;
    while (from < text.size() && lines.size() < limit) {
        qsizetype end = from;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        const QString line = text.mid(from, end - from);
        if (const std::optional<TextMatch> match = firstMatch(line))
            lines.append(linePiece(line, *match));
        from = end + 1;
    }
    return lines;
}

LinePiece::LinePiece(int lineSize, TextMatch match) : to(lineSize) {
    if (lineSize > LineMatcher::PieceLength) {
        from = std::max(0, match.start - LineMatcher::PieceBefore);
        to = std::min(lineSize, from + LineMatcher::PieceLength);
        // Near the end of the line the piece takes more of what stands before the match.
        from = std::max(0, to - LineMatcher::PieceLength);
    }
    const int before = from > 0 ? 1 : 0;
    cutAfter = to < lineSize;
    size = before + to - from + (cutAfter ? 1 : 0);
    matchStart = std::clamp(match.start - from, 0, to - from) + before;
    matchLength = std::clamp(match.start + match.length, from, to) - std::max(match.start, from);
}

QChar* LinePiece::frame(QChar* room) const {
    if (from > 0)
        *room++ = Ellipsis;
    if (cutAfter)
        room[to - from] = Ellipsis;
    return room;
}

MatchingLine linePiece(QStringView line, TextMatch match) {
    const LinePiece piece(static_cast<int>(line.size()), match);
    MatchingLine shown{QString(piece.size, Qt::Uninitialized), piece.matchStart, piece.matchLength};
    QChar* letter = piece.frame(shown.text.data());
    for (const QChar c : line.mid(piece.from, piece.to - piece.from))
        *letter++ = c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(u' ') : c;
    return shown;
}
