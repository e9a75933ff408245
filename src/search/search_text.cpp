#include "search/search_text.h"

#include "platform/ansi_text_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Every Windows-1250 byte decoded as it is and in upper case, so a member is decoded and
// upper-cased in one pass over its bytes. A byte whose upper case is more than one letter
// ("ß" gives "SS") is marked: a member holding one takes the general way.
struct AnsiCaseTable {
    std::array<char16_t, 256> plain{};
    std::array<char16_t, 256> upper{};
    std::array<bool, 256> longUpper{};
    std::array<char16_t, 256> shown{}; // as a result row shows it: control characters as spaces
};

const AnsiCaseTable& ansiCaseTable() {
    static const AnsiCaseTable table = [] {
        AnsiCaseTable made;
        for (int byte = 0; byte < 256; ++byte) {
            const QString plain = decodeAnsi(QByteArray(1, static_cast<char>(byte)));
            const QString upper = upperCase(plain);
            const auto index = static_cast<std::size_t>(byte);
            made.plain[index] = plain.isEmpty() ? u'\0' : plain.front().unicode();
            made.shown[index] =
                made.plain[index] < 0x20 || made.plain[index] == 0x7f ? u' ' : made.plain[index];
            made.longUpper[index] = upper.size() != 1;
            made.upper[index] = made.longUpper[index] ? made.plain[index] : upper.front().unicode();
        }
        return made;
    }();
    return table;
}

} // namespace

QString upperCase(const QString& text) {
    return text.toUpper();
}

SearchText::SearchText(const QString& text, Qt::CaseSensitivity sensitivity)
    : wanted_(sensitivity == Qt::CaseSensitive ? text : upperCase(text)), sensitivity_(sensitivity),
      matcher_(text, sensitivity) {
    const AnsiCaseTable& table = ansiCaseTable();
    const auto& letters = sensitivity_ == Qt::CaseSensitive ? table.plain : table.upper;
    // Each byte folds into the first byte that stands for the same letter.
    const auto firstByteOf = [&letters](char16_t letter) -> int {
        for (int byte = 0; byte < 256; ++byte)
            if (letters[static_cast<std::size_t>(byte)] == letter)
                return byte;
        return -1;
    };
    for (int byte = 0; byte < 256; ++byte)
        fold_[static_cast<std::size_t>(byte)] =
            static_cast<char>(firstByteOf(letters[static_cast<std::size_t>(byte)]));
    std::vector<unsigned char> longUppers;
    for (int byte = 0; byte < 256; ++byte)
        if (table.longUpper[static_cast<std::size_t>(byte)])
            longUppers.push_back(static_cast<unsigned char>(byte));
    longUpperBytes_ = ByteSet(longUppers);
    lineBreaks_ = ByteSet({'\r', '\n'});
    for (const QChar letter : wanted_) {
        const int byte = firstByteOf(letter.unicode());
        if (byte < 0 || isLineBreak(letter)) {
            foldedWanted_.clear();
            return;
        }
        foldedWanted_ += static_cast<char>(byte);
    }
    std::vector<unsigned char> firstLetters;
    std::vector<unsigned char> lastLetters;
    for (int byte = 0; byte < 256; ++byte) {
        const char folded = fold_[static_cast<std::size_t>(byte)];
        if (!foldedWanted_.empty() && folded == foldedWanted_.front())
            firstLetters.push_back(static_cast<unsigned char>(byte));
        if (!foldedWanted_.empty() && folded == foldedWanted_.back())
            lastLetters.push_back(static_cast<unsigned char>(byte));
    }
    firstLetters_ = ByteSet(firstLetters);
    lastLetters_ = ByteSet(lastLetters);
}

bool SearchText::isIn(const QString& text) const {
    if (wanted_.isEmpty())
        return false;
    return (sensitivity_ == Qt::CaseSensitive ? text : upperCase(text)).contains(wanted_);
}

int SearchText::countLines(const QString& text) const {
    return countLinesCased(sensitivity_ == Qt::CaseSensitive ? text : upperCase(text));
}

int SearchText::countMemberLines(const QByteArray& member) const {
    FoundLines none;
    return findMemberLines(member, 0, none);
}

int SearchText::findMemberLines(const QByteArray& member, int limit, FoundLines& lines) const {
    const auto* const begin = reinterpret_cast<const unsigned char*>(member.constData());
    const auto* const nul = static_cast<const unsigned char*>(
        std::memchr(begin, 0, static_cast<std::size_t>(member.size())));
    const unsigned char* const end = nul != nullptr ? nul : begin + member.size();
    // A letter whose capital is two ("ß" gives "SS") can be matched only as text.
    if (sensitivity_ == Qt::CaseInsensitive && longUpperBytes_.findIn(begin, end) != end) {
        const QString text = decodeAnsi(member.left(end - begin));
        if (lines.size() < limit)
            for (const MatchingLine& line :
                 matcher_.textLines(text, limit - static_cast<int>(lines.size())))
                lines.append(line);
        return countLines(text);
    }
    if (foldedWanted_.empty())
        return 0;
    // Each byte is one letter, so a hit stands at the same place in the bytes and in the text.
    // The bytes are looked at only where the search text's first and last letters stand as far
    // apart as in it; a member where that happens too often for its size (a hostile "aaaa…" for
    // "aaba") is searched by folding all of it, whose time does not grow with the search text.
    const auto* const wanted = reinterpret_cast<const unsigned char*>(foldedWanted_.data());
    const std::size_t wantedSize = foldedWanted_.size();
    const qsizetype linesBefore = lines.size();
    std::size_t checksLeft = 64 + static_cast<std::size_t>(end - begin) / 4;
    int count = 0;
    const unsigned char* from = begin; // where the line searched starts, or before it
    const unsigned char* at = begin;
    while (true) {
        at = wantedSize > 1 ? firstLetters_.findPairIn(at, end, lastLetters_, wantedSize - 1)
                            : firstLetters_.findIn(at, end);
        if (static_cast<std::size_t>(end - at) < wantedSize)
            break;
        std::size_t k = 1;
        while (k < wantedSize && static_cast<unsigned char>(fold_[at[k]]) == wanted[k])
            ++k;
        if (k < wantedSize) {
            if (--checksLeft == 0) {
                lines.truncate(linesBefore);
                return findFoldedLines(begin, static_cast<std::size_t>(end - begin), limit, lines);
            }
            ++at;
            continue;
        }
        // Each hit counts the line it stands on; the search goes on after that line.
        ++count;
        const unsigned char* lineEnd = lineBreaks_.findIn(at + wantedSize, end);
        if (lines.size() < limit)
            takeLine(from, lineEnd, at, lines);
        if (lineEnd == end)
            break;
        from = at = lineEnd + 1;
    }
    return count;
}

int SearchText::findFoldedLines(const unsigned char* member, std::size_t size, int limit,
                                FoundLines& lines) const {
    thread_local std::string folded;
    folded.resize(size);
    const std::array<char, 256> fold = fold_; // a copy: stores through char could change it
    for (std::size_t i = 0; i < size; ++i)
        folded[i] = fold[member[i]];
    const auto* const begin = reinterpret_cast<const unsigned char*>(folded.data());
    const unsigned char* const end = begin + size;
    int count = 0;
    const unsigned char* from = begin;
    while (from < end) {
        const auto* hit =
            static_cast<const unsigned char*>(memmem(from, static_cast<std::size_t>(end - from),
                                                     foldedWanted_.data(), foldedWanted_.size()));
        if (hit == nullptr)
            break;
        ++count;
        const unsigned char* lineEnd = lineBreaks_.findIn(hit + foldedWanted_.size(), end);
        if (lines.size() < limit)
            takeLine(member + (from - begin), member + (lineEnd - begin), member + (hit - begin),
                     lines);
        from = lineEnd + 1;
    }
    return count;
}

void SearchText::takeLine(const unsigned char* from, const unsigned char* lineEnd,
                          const unsigned char* hit, FoundLines& lines) const {
    const unsigned char* lineStart = hit;
    while (lineStart > from && !lineBreaks_.contains(lineStart[-1]))
        --lineStart;
    // Only the letters shown are decoded, straight into the row's text.
    const LinePiece piece(
        static_cast<int>(lineEnd - lineStart),
        {static_cast<int>(hit - lineStart), static_cast<int>(foldedWanted_.size())});
    const AnsiCaseTable& table = ansiCaseTable();
    QChar* letter =
        piece.frame(lines.appendLetters(piece.size, piece.matchStart, piece.matchLength));
    for (const unsigned char* byte = lineStart + piece.from; byte < lineStart + piece.to; ++byte)
        *letter++ = table.shown[*byte];
}

// Upper-casing leaves line breaks where they are, so the whole text is cased once and each hit
// counts the line it stands on; the search goes on after that line.
int SearchText::countLinesCased(const QString& casedText) const {
    if (wanted_.isEmpty() || std::any_of(wanted_.cbegin(), wanted_.cend(), isLineBreak))
        return 0;
    int lines = 0;
    qsizetype from = 0;
    while (from < casedText.size()) {
        const qsizetype hit = casedText.indexOf(wanted_, from);
        if (hit < 0)
            break;
        ++lines;
        qsizetype end = hit + wanted_.size();
        while (end < casedText.size() && !isLineBreak(casedText[end]))
            ++end;
        from = end + 1;
    }
    return lines;
}
