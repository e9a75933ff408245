#include "cards/dos_entry_names.h"

#include <array>
#include <climits>
#include <cwchar>
#include <optional>

namespace {

// The upper half of CP852; the lower half is ASCII.
constexpr std::array<char16_t, 128> dos852Upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151,
    0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557,
    0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB,
    0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170,
    0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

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
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text += b < 0x80 ? QChar(b) : QChar(dos852Upper[b - 0x80]);
    }
    return text;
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
