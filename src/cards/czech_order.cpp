#include "cards/czech_order.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

QCollator czechCollator() {
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The characters the own keys know are all below this.
constexpr char16_t TableEnd = 0x180;

// What the own keys are made of. A key is the places of the name's letters in the alphabet (one
// byte each, "ch" one letter as in Czech), a zero, then each letter's accent (one byte each):
// the collator, ignoring case, orders by the letters first and by their accents after, from the
// first letter on, a letter without an accent before one with.
struct Alphabet {
    // Per character, its letter's place from 1; 0 for a character left to the collator.
    std::array<std::uint8_t, TableEnd> letter{};
    // Per character, its accent: 0 for none, then in the collator's order of accents.
    std::array<std::uint8_t, TableEnd> accent{};
    std::uint8_t ch = 0;
    // Whether the keys order as the collator does; when not, every name goes to the collator.
    bool agreesWithCollator = false;
};

// The letters with an accent that is no letter of its own in Czech, with their letter and
// accent: acute 1, circumflex 2, caron 3, ring 4, diaeresis 5, the order the collator gives them.
struct Accented {
    char16_t character;
    char16_t letter;
    std::uint8_t accent;
};
constexpr Accented accentedLetters[] = {
    {u'á', u'a', 1}, {u'ä', u'a', 5}, {u'ď', u'd', 3}, {u'é', u'e', 1}, {u'ě', u'e', 3},
    {u'í', u'i', 1}, {u'ĺ', u'l', 1}, {u'ľ', u'l', 3}, {u'ň', u'n', 3}, {u'ó', u'o', 1},
    {u'ô', u'o', 2}, {u'ö', u'o', 5}, {u'ŕ', u'r', 1}, {u'ť', u't', 3}, {u'ú', u'u', 1},
    {u'ů', u'u', 4}, {u'ü', u'u', 5}, {u'ý', u'y', 1}};

// The letters Czech orders as letters of their own, right after their letter without the caron.
constexpr char16_t ownLetters[] = {u'č', u'ř', u'š', u'ž'};

bool keyOf(const Alphabet& alphabet, QStringView name, std::string& key) {
    // One pass writes the letters and, after room for as many, their accents; the accents move
    // up when "ch" made fewer letters than characters.
    const std::size_t start = key.size();
    const auto length = static_cast<std::size_t>(name.size());
    key.resize(start + 2 * length + 1);
    char* const letters = key.data() + start;
    char* const accents = letters + length + 1;
    const char16_t* const characters = name.utf16();
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i, ++count) {
        const char16_t c = characters[i];
        if (c >= TableEnd || alphabet.letter[c] == 0) {
            key.resize(start);
            return false;
        }
        accents[count] = static_cast<char>(alphabet.accent[c] + 1);
        if ((c == u'c' || c == u'C') && i + 1 < length &&
            (characters[i + 1] == u'h' || characters[i + 1] == u'H')) {
            letters[count] = static_cast<char>(alphabet.ch);
            ++i;
        } else {
            letters[count] = static_cast<char>(alphabet.letter[c]);
        }
    }
    letters[count] = '\0';
    if (count < length)
        std::memmove(letters + count + 1, accents, count);
    key.resize(start + 2 * count + 1);
    return true;
}

// The collator's order with ties broken by the plain text.
bool collatorBefore(const QCollatorSortKey& aKey, const QString& a, const QCollatorSortKey& bKey,
                    const QString& b) {
    const int order = aKey.compare(bKey);
    return order != 0 ? order < 0 : a < b;
}

// Whether the own keys order these names as the collator does: each character the keys know,
// alone, inside a name and after "c", so that a collator of another version that orders a
// character, an accent or "ch" otherwise is caught.
bool keysAgree(const Alphabet& alphabet, const QCollator& collator) {
    QStringList probes;
    for (char16_t c = 0; c < TableEnd; ++c) {
        if (alphabet.letter[c] == 0)
            continue;
        const QString character(QChar{c});
        probes << character << QStringLiteral("a") + character + QStringLiteral("b")
               << QStringLiteral("c") + character;
    }
    probes.removeDuplicates();
    std::vector<std::pair<QCollatorSortKey, QString>> byCollator;
    std::vector<std::pair<std::string, QString>> byKey;
    for (const QString& probe : std::as_const(probes)) {
        byCollator.emplace_back(collator.sortKey(probe), probe);
        std::string key;
        if (!keyOf(alphabet, probe, key))
            return false;
        byKey.emplace_back(std::move(key), probe);
    }
    std::sort(byCollator.begin(), byCollator.end(), [](const auto& a, const auto& b) {
        return collatorBefore(a.first, a.second, b.first, b.second);
    });
    std::sort(byKey.begin(), byKey.end());
    for (std::size_t i = 0; i < byKey.size(); ++i)
        if (byKey[i].second != byCollator[i].second)
            return false;
    return true;
}

Alphabet makeAlphabet() {
    Alphabet alphabet;
    const QCollator collator = czechCollator();
    // Each letter once, in the collator's order: the printable ASCII characters but the
    // capitals, the Czech letters of their own and "ch".
    QStringList letters;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        if (c < u'A' || c > u'Z')
            letters.append(QString(QChar{c}));
    for (const char16_t c : ownLetters)
        letters.append(QString(QChar{c}));
    letters.append(QStringLiteral("ch"));
    std::sort(letters.begin(), letters.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    for (qsizetype i = 0; i < letters.size(); ++i) {
        // Two that the collator holds equal are no two letters: the keys are not used.
        if (i > 0 && collator.compare(letters[i - 1], letters[i]) == 0)
            return alphabet;
        const auto place = static_cast<std::uint8_t>(i + 1);
        if (letters[i].size() == 2)
            alphabet.ch = place;
        else
            alphabet.letter[letters[i][0].unicode()] = place;
    }
    const auto setWithCapital = [&alphabet](char16_t c, std::uint8_t letter, std::uint8_t accent) {
        for (const char16_t form : {c, QChar(c).toUpper().unicode()}) {
            alphabet.letter[form] = letter;
            alphabet.accent[form] = accent;
        }
    };
    for (char16_t c = u'a'; c <= u'z'; ++c)
        setWithCapital(c, alphabet.letter[c], 0);
    for (const char16_t c : ownLetters)
        setWithCapital(c, alphabet.letter[c], 0);
    for (const Accented& accented : accentedLetters)
        setWithCapital(accented.character, alphabet.letter[accented.letter], accented.accent);
    alphabet.agreesWithCollator = keysAgree(alphabet, collator);
    return alphabet;
}

const Alphabet& alphabet() {
    static const Alphabet made = makeAlphabet();
    return made;
}

// A name with an own key as the sort moves it: the key's first 16 bytes as two numbers, which
// settle nearly every comparison, and how much of the key is left aside.
struct Keyed {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t index;
    std::uint32_t tailLength;
};

// Eight bytes of a key from at, as one number that orders as they do.
std::uint64_t bigEndian(const std::string& key, std::size_t at) {
    unsigned char bytes[8] = {};
    if (at < key.size())
        std::memcpy(bytes, key.data() + at, std::min<std::size_t>(8, key.size() - at));
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes)
        value = (value << 8) | byte;
    return value;
}

} // namespace

CzechOrder::CzechOrder() : collator_(czechCollator()) {}

bool CzechOrder::appendKey(QStringView name, std::string& key) {
    const Alphabet& known = alphabet();
    return known.agreesWithCollator && keyOf(known, name, key);
}

int CzechOrder::compareByCollator(const QString& a, const QString& b) const {
    const int order = collator_.compare(a, b);
    return order != 0 ? order : QString::compare(a, b, Qt::CaseSensitive);
}

bool CzechOrder::before(const QString& a, const QString& b) const {
    std::string aKey, bKey;
    if (appendKey(a, aKey) && appendKey(b, bKey))
        return aKey != bKey ? aKey < bKey : a < b;
    return compareByCollator(a, b) < 0;
}

void CzechOrder::sort(QStringList& names) const {
    // The names with own keys are sorted by them, the others by the collator's keys; then the
    // others find their places among the first with a few comparisons each.
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    std::string tails;
    std::vector<std::size_t> tailAt(static_cast<std::size_t>(names.size()));
    std::vector<std::pair<QCollatorSortKey, std::uint32_t>> others;
    std::string key;
    for (qsizetype i = 0; i < names.size(); ++i) {
        key.clear();
        const auto index = static_cast<std::uint32_t>(i);
        if (!appendKey(names[i], key)) {
            others.emplace_back(collator_.sortKey(names[i]), index);
            continue;
        }
        const std::size_t head = std::min<std::size_t>(key.size(), 16);
        keyed.push_back({bigEndian(key, 0), bigEndian(key, 8), index,
                         static_cast<std::uint32_t>(key.size() - head)});
        tailAt[index] = tails.size();
        tails.append(key, head, std::string::npos);
    }
    const QStringList& constNames = names;
    std::sort(keyed.begin(), keyed.end(),
              [&tails, &tailAt, &constNames](const Keyed& a, const Keyed& b) {
                  if (a.head != b.head)
                      return a.head < b.head;
                  if (a.next != b.next)
                      return a.next < b.next;
                  const std::string_view aTail(tails.data() + tailAt[a.index], a.tailLength);
                  const std::string_view bTail(tails.data() + tailAt[b.index], b.tailLength);
                  if (const int order = aTail.compare(bTail); order != 0)
                      return order < 0;
                  return constNames[a.index] < constNames[b.index];
              });
    std::sort(others.begin(), others.end(), [&constNames](const auto& a, const auto& b) {
        return collatorBefore(a.first, constNames[a.second], b.first, constNames[b.second]);
    });

    QStringList sorted;
    sorted.reserve(names.size());
    auto from = keyed.cbegin();
    for (const auto& other : others) {
        const QString& name = constNames[other.second];
        const auto place = std::partition_point(from, keyed.cend(), [&](const Keyed& entry) {
            return compareByCollator(constNames[entry.index], name) < 0;
        });
        for (; from != place; ++from)
            sorted.append(std::move(names[from->index]));
        sorted.append(std::move(names[other.second]));
    }
    for (; from != keyed.cend(); ++from)
        sorted.append(std::move(names[from->index]));
    names = std::move(sorted);
}
