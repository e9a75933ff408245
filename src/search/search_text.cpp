#include "search/search_text.h"

#include "platform/ansi_text_file.h"

#include <algorithm>
#include <array>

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
      sensitivity_(sensitivity) {}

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
    const qsizetype size = nul < 0 ? member.size() : nul;
    const AnsiCaseTable& table = ansiCaseTable();
    const auto& letters = sensitivity_ == Qt::CaseSensitive ? table.plain : table.upper;
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(member[i]);
        if (sensitivity_ == Qt::CaseInsensitive && table.longUpper[byte])
            return countLines(decodeAnsi(member.left(size)));
        out[i] = letters[byte];
    }
    return countLinesCased(text);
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
