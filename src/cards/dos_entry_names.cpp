#include "cards/dos_entry_names.h"

#include "platform/code_page.h"

#include <climits>
#include <cwchar>
#include <optional>

namespace {

// The engine's C-locale way: every byte became the character of the same number.
std::optional<QByteArray> storedByteByByte(const QList<uint>& characters) {
    QByteArray bytes;
    for (const uint c : characters) {
        if (c > 0xFF)
            return std::nullopt;
        bytes += static_cast<char>(c);
    }
    return bytes;
}

// The engine's UTF-8 way: valid sequences became their characters, every other byte U+EF00 +
// byte.
std::optional<QByteArray> storedAsEscapedUtf8(const QList<uint>& characters) {
    QByteArray bytes;
    for (const uint c : characters) {
        if (c >= 0xEF80 && c <= 0xEFFF) {
            bytes += static_cast<char>(c - 0xEF00);
        } else {
            const char32_t one = c;
            bytes += QString::fromUcs4(&one, 1).toUtf8();
        }
    }
    return bytes;
}

// The locale's own conversion (a single-byte locale such as ISO-8859-2 maps bytes its way).
std::optional<QByteArray> storedInLocale(const QList<uint>& characters) {
    QByteArray bytes;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const uint c : characters) {
        const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
        if (length == static_cast<std::size_t>(-1))
            return std::nullopt;
        bytes.append(buffer, static_cast<qsizetype>(length));
    }
    return bytes;
}

} // namespace

QString decodeDos852(const QByteArray& bytes) {
    // One converter a thread: the content search matches entry names on several.
    thread_local CodePage codePage("CP852");
    return codePage.decode(bytes);
}

QList<QByteArray> possibleStoredNames(const QString& engineName) {
    const QList<uint> characters = engineName.toUcs4();
    QList<QByteArray> names;
    for (const auto& way : {storedByteByByte, storedAsEscapedUtf8, storedInLocale}) {
        const std::optional<QByteArray> bytes = way(characters);
        if (bytes && !names.contains(*bytes))
            names.append(*bytes);
    }
    return names;
}

bool isUnflaggedNameOf(const QString& engineName, const QString& wantedName) {
    for (const QByteArray& stored : possibleStoredNames(engineName)) {
        if (decodeDos852(stored).compare(wantedName, Qt::CaseInsensitive) == 0)
            return true;
        if (QString::fromUtf8(stored).compare(wantedName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
