#include "cards/card_entries.h"

#include "archive/engine_stream.h"
#include "cards/dos_entry_names.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"

#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The member limits. Every row of the table and every line of the note costs the window time
// and memory to show, and a text member of N bytes can hold N lines: at 128 kB the worst table
// (131 072 empty lines) shows in about 0.4 s and 60 MB, the worst note in about 0.7 s and 60 MB,
// while the table and the note of a real card take a few kilobytes. Every picture the program
// stores is 320 x 240 (225 kB at 24 bits a pixel); 16 MB leaves room for any bitmap another tool
// put in, and the picture box reads only the rows it shows.
constexpr std::int64_t TextMemberLimit = 128 * 1024;
constexpr std::int64_t PictureLimit = 16 * 1024 * 1024;

QString memberWord(CardMember member) {
    switch (member) {
    case CardMember::Table:
        return QStringLiteral("tabulka");
    case CardMember::Note:
        return QStringLiteral("poznámka");
    case CardMember::Picture:
        return QStringLiteral("obrázek");
    }
    return QString();
}

// Czech groups digits by threes and keeps a number with its unit, with spaces no line breaks.
constexpr QChar NoBreakSpace(0x00A0);

// 1073741824 -> "1 073 741 824".
QString groupedDigits(std::int64_t number) {
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, NoBreakSpace);
    return digits;
}

QString limitText(std::int64_t bytes) {
    return bytes >= 1024 * 1024 ? QString::number(bytes / (1024 * 1024)) + NoBreakSpace + u"MB"
                                : QString::number(bytes / 1024) + NoBreakSpace + u"kB";
}

AppError cannotOpen(const QString& cardName, const QString& why) {
    return AppError(
        QString(QStringLiteral("Kartu \"") + cardName + QStringLiteral("\" nelze otevřít: ") + why)
            .toStdString());
}

// The member an entry name makes by its ending, letter case aside, and the name before it.
std::optional<CardMember> memberByEnding(const QString& entryName, QString& before) {
    for (const CardMember member : AllCardMembers) {
        const QString suffix = cardMemberSuffix(member);
        if (entryName.endsWith(suffix, Qt::CaseInsensitive)) {
            before = entryName.chopped(suffix.size());
            return member;
        }
    }
    return std::nullopt;
}

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// How well an entry name is the member's name: 0 exactly, 1 in another letter case, 2 as the
// engine reads a name Windows stored in its DOS code page; nothing when it is not.
std::optional<int> nameMatch(const QString& entryName, const QString& memberName) {
    if (entryName == memberName)
        return 0;
    if (entryName.compare(memberName, Qt::CaseInsensitive) == 0)
        return 1;
    // An ASCII name reads the same in every code page: only others need the slower look.
    if (!isAscii(entryName) && isUnflaggedNameOf(entryName, memberName))
        return 2;
    return std::nullopt;
}

struct Candidate {
    CardEntry entry;
    int rank = 0;
};

// Keeps the better of two entries for one member: the closer name, then the first by name.
void offer(std::optional<Candidate>& slot, const Candidate& candidate) {
    if (!slot || candidate.rank < slot->rank ||
        (candidate.rank == slot->rank && candidate.entry.name < slot->entry.name))
        slot = candidate;
}

using MemberSlots = std::array<std::optional<Candidate>, 3>;

std::size_t slotOf(CardMember member) {
    return static_cast<std::size_t>(member);
}

} // namespace

QString cardMemberSuffix(CardMember member) {
    switch (member) {
    case CardMember::Table:
        return QStringLiteral(".tbl");
    case CardMember::Note:
        return QStringLiteral(".txt");
    case CardMember::Picture:
        return QStringLiteral("1.bmp");
    }
    return QString();
}

std::int64_t cardMemberLimit(CardMember member) {
    return member == CardMember::Picture ? PictureLimit : TextMemberLimit;
}

void checkMemberToStore(CardMember member, std::int64_t size) {
    if (size > cardMemberLimit(member))
        throw AppError(QString(QStringLiteral("její ") + memberWord(member) +
                               QStringLiteral(" má ") + groupedDigits(size) + NoBreakSpace +
                               QStringLiteral("bajtů, víc než povolených ") +
                               limitText(cardMemberLimit(member)) +
                               QStringLiteral(", a karta by se pak nedala otevřít. Zkraťte ji."))
                           .toStdString());
}

void checkCharactersToStore(CardMember member, const QString& text) {
    const QString refusal =
        charactersOutsideAnsiRefusal(text, QStringLiteral("obsahuje"), QStringLiteral("karta"));
    if (!refusal.isEmpty())
        throw AppError(
            QString(QStringLiteral("její ") + memberWord(member) + u' ' + refusal).toStdString());
}

namespace {

void checkCardFileSize(std::int64_t size, const QString& cardName) {
    if (size > CardFileLimit)
        throw cannotOpen(cardName, QStringLiteral("soubor karty má ") + groupedDigits(size) +
                                       NoBreakSpace + QStringLiteral("bajtů, víc než povolených ") +
                                       limitText(CardFileLimit) + u'.');
}

} // namespace

void openCardFile(IArchiveReader& reader, const QString& cardPath, const QString& cardName) {
    checkCardFileSize(QFileInfo(cardPath).size(), cardName);
    reader.openArchiveFile(cardPath.toStdString());
}

void openCardStream(IArchiveReader& reader, sevenzip::IInStream* stream, std::int64_t size,
                    const QString& cardName) {
    checkCardFileSize(size, cardName);
    reader.openArchiveStream(stream);
}

CardEntries chooseCardEntries(IArchiveReader& reader, const QString& cardName) {
    MemberSlots own;
    // Sets of members under other names, by the name in lower case.
    QMap<QString, MemberSlots> others;
    const std::uint32_t count = reader.itemCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const QString path = QString::fromStdWString(reader.itemPath(index));
        // Members sit at the top level; Windows tools may write "\" between folders, but a
        // card whose own name holds a "\" (made on Linux) still has its members.
        if (path.contains(u'/'))
            continue;
        QString before;
        const std::optional<CardMember> member = memberByEnding(path, before);
        if (!member || reader.isItemFolder(index))
            continue;
        const CardEntry entry{index, path, reader.itemSize(index)};
        if (const auto rank = nameMatch(path, cardName + cardMemberSuffix(*member)))
            offer(own[slotOf(*member)], {entry, *rank});
        else if (!path.contains(u'\\'))
            offer(others[before.toLower()][slotOf(*member)], {entry, 0});
    }

    CardEntries chosen;
    const MemberSlots* members = &own;
    if (std::none_of(own.begin(), own.end(), [](const auto& slot) { return slot.has_value(); }) &&
        !others.isEmpty()) {
        if (others.size() > 1) {
            QStringList names;
            for (const MemberSlots& set : std::as_const(others)) {
                const auto first = std::find_if(set.begin(), set.end(),
                                                [](const auto& slot) { return slot.has_value(); });
                QString before;
                memberByEnding(first->value().entry.name, before);
                names << QStringLiteral("\"") + before + QStringLiteral("\"");
            }
            throw cannotOpen(cardName,
                             QStringLiteral("pod svým jménem nemá tabulku, poznámku ani obrázek "
                                            "a pod jinými jmény jich má více sad (") +
                                 names.join(QStringLiteral(", ")) +
                                 QStringLiteral("). Nelze poznat, která z nich ke kartě patří; "
                                                "soubor karty zůstal beze změny."));
        }
        members = &others.first();
        for (const auto& slot : *members)
            if (slot)
                memberByEnding(slot->entry.name, chosen.otherName);
    }

    for (const CardMember member : AllCardMembers) {
        const std::optional<Candidate>& slot = (*members)[slotOf(member)];
        if (!slot)
            continue;
        if (slot->entry.declared > cardMemberLimit(member))
            throw cannotOpen(cardName, QStringLiteral("její ") + memberWord(member) +
                                           QStringLiteral(" \"") + slot->entry.name +
                                           QStringLiteral("\" má po rozbalení ") +
                                           groupedDigits(slot->entry.declared) + NoBreakSpace +
                                           QStringLiteral("bajtů, víc než povolených ") +
                                           limitText(cardMemberLimit(member)) + u'.');
        chosen.members[slotOf(member)] = slot->entry;
    }
    return chosen;
}

namespace {

struct UnpackRun {
    std::vector<std::pair<std::uint32_t, CardMember>> members; // by entry index, ascending
    const std::function<ByteStream&(CardMember)>* streamFor = nullptr;
};

sevenzip::HRESULT memberStream(void* sender, std::uint32_t index,
                               sevenzip::ISequentialOutStream** outStream) {
    const auto& run = *static_cast<const UnpackRun*>(sender);
    const auto found = std::find_if(run.members.begin(), run.members.end(),
                                    [index](const auto& member) { return member.first == index; });
    if (found == run.members.end())
        return sevenzip::S_OK; // not a member: nothing is written
    // A failure here (the file cannot be made) is kept by the reader and raised once the
    // engine has returned.
    ByteStream& stream = (*run.streamFor)(found->second);
    ComPtr<EngineStream> adapter(new EngineStream(&stream, StreamOwnership::Reference));
    *outStream = static_cast<sevenzip::IOutStream*>(adapter.detach());
    return sevenzip::S_OK;
}

} // namespace

void unpackCardEntries(IArchiveReader& reader, const CardEntries& entries,
                       const std::function<ByteStream&(CardMember)>& streamFor) {
    UnpackRun run;
    run.streamFor = &streamFor;
    for (const CardMember member : AllCardMembers)
        if (const auto& entry = entries[member])
            run.members.emplace_back(entry->index, member);
    if (run.members.empty())
        return;
    // The engine walks the entries in the order of the list, which must ascend.
    std::sort(run.members.begin(), run.members.end());
    std::vector<std::uint32_t> indices;
    for (const auto& member : run.members)
        indices.push_back(member.first);
    reader.extractItemsToProvider(indices.data(), static_cast<std::uint32_t>(indices.size()), false,
                                  &run, memberStream);
}
