#include "search/search_text.h"

#include "platform/ansi_text_file.h"

#include <algorithm>
#include <array>
#include <cstring>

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
};

const AnsiCaseTable& ansiCaseTable() {
    static const AnsiCaseTable table = [] {
        AnsiCaseTable made;
        for (int byte = 0; byte < 256; ++byte) {
            const QString plain = decodeAnsi(QByteArray(1, static_cast<char>(byte)));
            const QString upper = upperCase(plain);
            const auto index = static_cast<std::size_t>(byte);
            made.plain[index] = plain.isEmpty() ? u'\0' : plain.front().unicode();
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
    : wanted_(sensitivity == Qt::CaseSensitive ? text : upperCase(text)),
      sensitivity_(sensitivity) {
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
    for (const QChar letter : wanted_) {
        const int byte = firstByteOf(letter.unicode());
        if (byte < 0 || isLineBreak(letter)) {
            foldedWanted_.clear();
            return;
        }
        foldedWanted_ += static_cast<char>(byte);
    }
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
    const qsizetype nul = member.indexOf('\0');
    const auto size = static_cast<std::size_t>(nul < 0 ? member.size() : nul);
    const AnsiCaseTable& table = ansiCaseTable();
    thread_local std::string folded;
    folded.resize(size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(member.constData());
    // Copies in locals: stores through a char pointer could otherwise change any of them.
    const std::array<char, 256> fold = fold_;
    const std::array<bool, 256> longUppers = table.longUpper;
    unsigned char* out = reinterpret_cast<unsigned char*>(folded.data());
    bool longUpper = false;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        out[i] = static_cast<unsigned char>(fold[byte]);
        longUpper |= longUppers[byte];
    }
    // A letter whose capital is two ("ß" gives "SS") can be matched only as text.
    if (longUpper && sensitivity_ == Qt::CaseInsensitive)
        return countLines(decodeAnsi(member.left(static_cast<qsizetype>(size))));
    if (foldedWanted_.empty())
        return 0;
    // Each hit counts the line it stands on; the search goes on after that line.
    int lines = 0;
    const char* const end = folded.data() + size;
    const char* from = folded.data();
    while (from < end) {
        const auto* hit =
            static_cast<const char*>(memmem(from, static_cast<std::size_t>(end - from),
                                            foldedWanted_.data(), foldedWanted_.size()));
        if (hit == nullptr)
            break;
        ++lines;
        const char* lineEnd = hit + foldedWanted_.size();
        while (lineEnd < end && *lineEnd != fold_['\r'] && *lineEnd != fold_['\n'])
            ++lineEnd;
        from = lineEnd + 1;
    }
    return lines;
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
