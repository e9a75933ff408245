#include "cards/card_entries.h"

#include "archive/bounded_stream.h"
#include "cards/card_error_frame.h"
#include "cards/dos_entry_names.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <memory>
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
    return namingCard(cardName, QStringLiteral("nelze otevřít"), why);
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

void openCardFile(ArchiveReader& reader, const QString& cardPath, const QString& cardName) {
    checkCardFileSize(QFileInfo(cardPath).size(), cardName);
    try {
        reader.openArchiveFile(cardPath.toStdString());
    } catch (const AppError& error) {
        throw cannotOpen(cardName, QString::fromUtf8(error.what()));
    }
}

void openCardStream(ArchiveReader& reader, std::unique_ptr<ByteStream> stream, std::int64_t size,
                    const QString& cardName) {
    checkCardFileSize(size, cardName);
    try {
        reader.openArchiveStream(std::move(stream));
    } catch (const AppError& error) {
        throw cannotOpen(cardName, QString::fromUtf8(error.what()));
    }
}

CardEntries chooseCardEntries(ArchiveReader& reader, const QString& cardName) {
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

// What went wrong in a pass of the engine over some members.
struct UnpackFault {
    CardMember member = CardMember::Table; // the member that unpacked past its size
    bool pastItsSize = false;              // otherwise the engine's reason below
    QString reason;
};

// "má po rozbalení víc než 100 bajtů, které o sobě uvádí" / "... víc než povolených 128 kB".
QString pastItsSizeText(CardMember member, const CardEntry& entry) {
    if (entry.declared >= cardMemberLimit(member))
        return QStringLiteral("má po rozbalení víc než povolených ") +
               limitText(cardMemberLimit(member));
    return QStringLiteral("má po rozbalení víc než ") + groupedDigits(entry.declared) +
           NoBreakSpace + QStringLiteral("bajtů, které o sobě uvádí");
}

struct UnpackedMember {
    std::uint32_t index = 0;
    CardMember member = CardMember::Table;
    std::unique_ptr<BoundedStream> bounded; // made when the engine comes to the member
};

struct UnpackRun {
    std::vector<UnpackedMember> members; // by entry index, ascending
    const CardEntries* entries = nullptr;
    const std::function<ByteStream&(CardMember)>* streamFor = nullptr;
    std::exception_ptr streamError; // a stream the caller could not give (a file not made)
};

// Where the engine unpacks entry index: a member's bounded stream, or nowhere.
ByteStream* memberStream(UnpackRun& run, std::uint32_t index) {
    const auto found = std::find_if(run.members.begin(), run.members.end(),
                                    [index](const auto& member) { return member.index == index; });
    if (found == run.members.end())
        return nullptr; // not a member: nothing is written
    ByteStream* stream = nullptr;
    try {
        stream = &(*run.streamFor)(found->member);
    } catch (...) {
        // Raised as it is once the engine has returned: no fault of the card.
        run.streamError = std::current_exception();
        throw;
    }
    // An entry whose sizes follow its data (flag bit 3) is not stopped by the engine at its
    // declared size: it unpacks for as long as its data go on. The declared size was held
    // against the member's limit already; both bound the member here.
    const std::int64_t bound =
        std::min((*run.entries)[found->member]->declared, cardMemberLimit(found->member));
    found->bounded = std::make_unique<BoundedStream>(
        *stream, static_cast<std::uint64_t>(std::max<std::int64_t>(0, bound)));
    return found->bounded.get();
}

// Unpacks the chosen members in one pass; answers what went wrong with the card, or nothing.
std::optional<UnpackFault> unpackMembers(ArchiveReader& reader, const CardEntries& entries,
                                         const std::function<ByteStream&(CardMember)>& streamFor) {
    UnpackRun run;
    run.entries = &entries;
    run.streamFor = &streamFor;
    for (const CardMember member : AllCardMembers)
        if (const auto& entry = entries[member])
            run.members.push_back({entry->index, member, nullptr});
    if (run.members.empty())
        return std::nullopt;
    // The engine walks the entries in the order of the list, which must ascend.
    std::sort(run.members.begin(), run.members.end(),
              [](const auto& a, const auto& b) { return a.index < b.index; });
    std::vector<std::uint32_t> indices;
    for (const auto& member : run.members)
        indices.push_back(member.index);
    std::optional<UnpackFault> fault;
    std::exception_ptr engineError;
    try {
        reader.extractItems(indices,
                            [&run](std::uint32_t index) { return memberStream(run, index); });
    } catch (const AppError& error) {
        fault = UnpackFault{CardMember::Table, false, QString::fromUtf8(error.what())};
        engineError = std::current_exception();
    }
    if (run.streamError)
        std::rethrow_exception(run.streamError);
    // A member that the work folder could not take (a full disk) is no fault of the card: said
    // as it is, it never passes for damage that a save would then drop.
    for (const UnpackedMember& member : run.members)
        if (member.bounded && member.bounded->targetError() != 0) {
            if (engineError)
                std::rethrow_exception(engineError);
            throw AppError(systemErrorText(member.bounded->targetError()));
        }
    // The engine reports the refused write as a file too large, or not at all; either way the
    // member that unpacked past its size is named.
    for (const UnpackedMember& member : run.members)
        if (member.bounded && member.bounded->overflowed())
            return UnpackFault{member.member, true, QString()};
    return fault;
}

} // namespace

void unpackCardEntries(ArchiveReader& reader, const QString& cardName, const CardEntries& entries,
                       const std::function<ByteStream&(CardMember)>& streamFor) {
    const std::optional<UnpackFault> fault = unpackMembers(reader, entries, streamFor);
    if (!fault)
        return;
    if (!fault->pastItsSize)
        // The engine's reason names the entry, not the card it belongs to.
        throw cannotOpen(cardName, fault->reason);
    const CardEntry& entry = *entries[fault->member];
    const bool overLimit = entry.declared >= cardMemberLimit(fault->member);
    throw cannotOpen(
        cardName,
        QStringLiteral("její ") + memberWord(fault->member) + QStringLiteral(" \"") + entry.name +
            QStringLiteral("\" ") + pastItsSizeText(fault->member, entry) +
            (overLimit ? QStringLiteral(".") : QStringLiteral(". Soubor karty je poškozený.")));
}

std::optional<QString> unpackCardPicture(ArchiveReader& reader, const CardEntries& entries,
                                         ByteStream& stream) {
    const std::optional<CardEntry>& entry = entries[CardMember::Picture];
    if (!entry)
        return std::nullopt;
    CardEntries pictureOnly;
    pictureOnly.members[static_cast<std::size_t>(CardMember::Picture)] = entry;
    const std::optional<UnpackFault> fault =
        unpackMembers(reader, pictureOnly, [&](CardMember) -> ByteStream& { return stream; });
    if (!fault)
        return std::nullopt;
    return fault->pastItsSize ? pastItsSizeText(CardMember::Picture, *entry) : fault->reason;
}

QString damagedPictureMessage(const QString& cardName, const QString& entryName,
                              const QString& reason) {
    // The reason stands inside the sentence: its own full stop goes.
    const QString inner = reason.endsWith(u'.') ? reason.chopped(1) : reason;
    return QStringLiteral("Obrázek \"") + entryName + QStringLiteral("\" karty \"") + cardName +
           QStringLiteral("\" je poškozený (") + inner +
           QStringLiteral("). Karta se otevřela bez něj; při příštím uložení se obrázek z karty "
                          "vypustí, pokud nevyberete nový.");
}
