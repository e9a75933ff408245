#include "cards/card_folder_listing.h"

#include "archive/replacing_file.h"
#include "cards/czech_order.h"
#include "cards/program_folders.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Whether name matches mask, whose "*" stands for any run of characters and "?" for one, where
// same(m, n) tells whether the mask's character m stands for the name's character n.
template <typename Char, typename Same>
bool matchesGlob(const Char* name, qsizetype nameLength, const Char* mask, qsizetype maskLength,
                 Same same) {
    qsizetype n = 0, m = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < nameLength) {
        if (m < maskLength && mask[m] == Char(u'*')) {
            starAt = m++;
            resumeAt = n;
        } else if (m < maskLength && (mask[m] == Char(u'?') || same(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starAt >= 0) {
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (m < maskLength && mask[m] == Char(u'*'))
        ++m;
    return m == maskLength;
}

bool isAsciiLetter(char16_t c) {
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}

// Whether name matches the mask, whose "*" stands for any run of characters and "?" for one;
// letter case is ignored.
bool matchesMask(QStringView name, QStringView mask) {
    return matchesGlob(name.data(), name.size(), mask.data(), mask.size(), [](QChar a, QChar b) {
        if (a == b)
            return true;
        if (a.unicode() < 128 && b.unicode() < 128)
            return (a.unicode() | 0x20) == (b.unicode() | 0x20) && isAsciiLetter(a.unicode());
        return a.toCaseFolded() == b.toCaseFolded();
    });
}

// The mask as bytes, for a mask of ASCII characters and "*" only: a file name's bytes (UTF-8)
// that match it belong to a name that matches, since "*" then only spans whole characters. Empty
// for any other mask.
QByteArray maskBytes(const QString& mask) {
    for (const QChar c : mask)
        if (c.unicode() >= 128 || c == u'?' || c.unicode() == 0)
            return QByteArray();
    return mask.toLatin1();
}

bool matchesMaskBytes(const char* name, qsizetype length, const QByteArray& mask) {
    const auto same = [](char a, char b) {
        return a == b || ((a | 0x20) == (b | 0x20) && isAsciiLetter(static_cast<unsigned char>(a)));
    };
    // "*" and an ending, as the card list's "*.krt": only the name's end needs looking at.
    if (mask.startsWith('*') && mask.indexOf('*', 1) < 0) {
        const qsizetype ending = mask.size() - 1;
        return length >= ending && std::equal(mask.constData() + 1, mask.constData() + mask.size(),
                                              name + (length - ending), same);
    }
    return matchesGlob(name, length, mask.constData(), mask.size(), same);
}

bool isAscii(const char* name, std::size_t length) {
    return std::all_of(name, name + length,
                       [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// The names of the files in folder that match mask: plain files and links to them, hidden ones
// too (a card named ".krt" has an empty name, which Linux calls hidden). The folder is read once
// and a file's kind comes from the listing itself, so no file is looked at one by one. The
// names that match are given to add, one by one; those that do not go to others, when given.
template <typename Add>
void filesMatching(const QString& folder, const QString& mask, Add add,
                   std::vector<std::string>* others = nullptr) {
    const QByteArray bytes = maskBytes(mask);
    const QByteArray encodedFolder = QFile::encodeName(folder);
    DIR* listing = opendir(encodedFolder.constData());
    if (listing == nullptr)
        return;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Most names are told by their bytes, without making text of those that do not match.
        const std::size_t length = std::strlen(entry->d_name);
        const auto decoded = [&]() {
            return QFile::decodeName(
                QByteArray::fromRawData(entry->d_name, static_cast<qsizetype>(length)));
        };
        QString name;
        bool matches = false;
        if (!bytes.isEmpty() &&
            matchesMaskBytes(entry->d_name, static_cast<qsizetype>(length), bytes)) {
            matches = true;
        } else if (bytes.isEmpty() || !isAscii(entry->d_name, length)) {
            name = decoded();
            matches = matchesMask(name, mask);
        }
        if (!matches) {
            if (others != nullptr)
                others->emplace_back(entry->d_name);
            continue;
        }
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat facts {};
            isFile =
                fstatat(dirfd(listing), entry->d_name, &facts, 0) == 0 && S_ISREG(facts.st_mode);
        }
        if (isFile)
            add(name.isNull() ? decoded() : std::move(name));
    }
    closedir(listing);
}

// The names of the files in folder that match mask, in the list's order; see filesMatching.
QStringList sortedFilesMatching(const QString& folder, const QString& mask,
                                std::vector<std::string>* others = nullptr) {
    QStringList names;
    filesMatching(
        folder, mask, [&names](QString name) { names.append(std::move(name)); }, others);
    CzechOrder().sort(names);
    return names;
}

} // namespace

QStringList listCardFiles(const QString& folderWithSlash, const QString& mask) {
    if (folderWithSlash.isEmpty())
        return QStringList();
    // Card files are matched like on the system the cards come from: "A.KRT" is a card too.
    return sortedFilesMatching(folderWithSlash, mask);
}

QStringList tidyAndListCardFolder(const QString& folderWithSlash) {
    if (!isAbsoluteFolderPath(folderWithSlash))
        return QStringList();
    // One pass over the folder for both: with thousands of cards each pass costs milliseconds.
    // The new files of saves are never named like cards, so the list loses nothing by them.
    std::vector<std::string> others;
    QStringList names = sortedFilesMatching(folderWithSlash, QStringLiteral("*.krt"), &others);
    removeAbandonedReplacements(QFile::encodeName(folderWithSlash).toStdString(), others);
    return names;
}

void tidyCardFolder(const QString& folderWithSlash) {
    if (!isAbsoluteFolderPath(folderWithSlash))
        return;
    std::vector<std::string> others;
    filesMatching(
        folderWithSlash, QStringLiteral("*.krt"), [](const QString&) {}, &others);
    removeAbandonedReplacements(QFile::encodeName(folderWithSlash).toStdString(), others);
}

namespace {

// Which of two lists' names the other lacks, found through their hashes sorted: no set of
// strings is built, which at a hundred thousand names costs more than reading the folder.
struct NameDifference {
    // Per name of each list, whether the other list has it too.
    std::vector<bool> inListed;
    std::vector<bool> inShown;
};

NameDifference differenceOf(const QStringList& shown, const QStringList& listed) {
    using Hashed = std::pair<std::size_t, qsizetype>;
    const auto hashed = [](const QStringList& names) {
        std::vector<Hashed> hashes;
        hashes.reserve(static_cast<std::size_t>(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i)
            hashes.emplace_back(qHash(names[i]), i);
        std::sort(hashes.begin(), hashes.end());
        return hashes;
    };
    const std::vector<Hashed> a = hashed(shown);
    const std::vector<Hashed> b = hashed(listed);
    NameDifference difference{std::vector<bool>(a.size()), std::vector<bool>(b.size())};
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].first != b[j].first) {
            (a[i].first < b[j].first ? i : j)++;
            continue;
        }
        // Names of one hash, compared with each other: nearly always one on each side.
        const std::size_t hash = a[i].first;
        std::size_t aEnd = i, bEnd = j;
        while (aEnd < a.size() && a[aEnd].first == hash)
            ++aEnd;
        while (bEnd < b.size() && b[bEnd].first == hash)
            ++bEnd;
        for (std::size_t x = i; x < aEnd; ++x)
            for (std::size_t y = j; y < bEnd; ++y)
                if (shown[a[x].second] == listed[b[y].second]) {
                    difference.inListed[static_cast<std::size_t>(a[x].second)] = true;
                    difference.inShown[static_cast<std::size_t>(b[y].second)] = true;
                }
        i = aEnd;
        j = bEnd;
    }
    return difference;
}

} // namespace

QStringList relistCardFiles(const QStringList& shown, const QString& folderWithSlash,
                            const QString& mask) {
    if (folderWithSlash.isEmpty())
        return QStringList();
    QStringList listed;
    filesMatching(folderWithSlash, mask,
                  [&listed](QString name) { listed.append(std::move(name)); });
    const NameDifference difference = differenceOf(shown, listed);
    QStringList added;
    for (qsizetype i = 0; i < listed.size(); ++i)
        if (!difference.inShown[static_cast<std::size_t>(i)])
            added.append(listed[i]);
    if (added.isEmpty() && listed.size() == shown.size())
        return shown;
    // Many new names are sorted with the rest at once; a few find their places among the names
    // kept, each with a handful of comparisons, so a folder of many cards is not sorted again.
    const CzechOrder order;
    if (added.size() > 64 && added.size() > shown.size() / 8) {
        order.sort(listed);
        return listed;
    }
    QStringList names;
    names.reserve(listed.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (difference.inListed[static_cast<std::size_t>(i)])
            names.append(shown[i]);
    order.sort(added);
    qsizetype from = 0;
    for (const QString& name : std::as_const(added)) {
        const auto place = std::upper_bound(names.cbegin() + from, names.cend(), name,
                                            [&order](const QString& newName, const QString& kept) {
                                                return order.before(newName, kept);
                                            });
        from = place - names.cbegin();
        names.insert(from++, name);
    }
    return names;
}
