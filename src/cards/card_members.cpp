/*
 * Moves a card's members between its card file and the work folder. unpackCard writes each member
 * chosen by chooseCardEntries to work folder + card name + suffix in two passes, table and note
 * first and the picture after. packCard queues those work files under card name + suffix and
 * writes a new card file through an ArchiveWriter left in the caller's slot.
 */
#include "cards/card_members.h"

#include "archive/archive_file_errors.h"
#include "archive/archive_reader.h"
#include "cards/card_entries.h"
#include "cards/work_folder.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

const QStringList& cardMemberSuffixes() {
    // Built once, on the first call, in AllCardMembers order.
    static const QStringList suffixes = [] {
        QStringList all;
        for (const CardMember member : AllCardMembers)
            all << cardMemberSuffix(member);
        return all;
    }();
    return suffixes;
}

UnpackedPicture unpackCard(const QString& cardPath, const QString& workFolder,
                           const QString& cardName, ArchiveEngine& engine) {
    ArchiveReader reader(engine);
    openCardFile(reader, cardPath, cardName);
    CardEntries entries = chooseCardEntries(reader, cardName);
    // Both arrays are indexed by the member's enum value, one of three slots; made holds each path
    // created so far, empty for none.
    std::array<std::unique_ptr<FileStream>, 3> files;
    std::array<std::string, 3> made;
    const auto streamFor = [&](CardMember member) -> ByteStream& {
        // Each member lands under the card's own name, whatever the archive calls it.
        const std::string path =
            QString(memberPath(workFolder, cardName, cardMemberSuffix(member))).toStdString();
        const auto slot = static_cast<std::size_t>(member);
        int error = 0;
        files[slot] = FileStream::open(path, FileStream::Mode::Create, error);
        if (!files[slot])
            throw cannotCreateFile(path, error);
        made[slot] = path;
        return *files[slot];
    };
    // Nothing is left of a member that failed, not even the part written before the fault.
    const auto removeMade = [&](CardMember member) {
        const auto slot = static_cast<std::size_t>(member);
        // The member's stream is closed before its file is removed.
        files[slot].reset();
        if (!made[slot].empty())
            std::remove(made[slot].c_str());
    };

    // The text first, in a pass of its own: a damaged table or note refuses the card, since a
    // save would lose it, while a damaged picture costs only the picture.
    const std::optional<CardEntry> pictureEntry = entries[CardMember::Picture];
    // Dropped so the text pass writes no picture file; pictureEntry keeps it for later.
    entries.members[static_cast<std::size_t>(CardMember::Picture)].reset();
    try {
        unpackCardEntries(reader, cardName, entries, streamFor);
    } catch (...) {
        for (const CardMember member : AllCardMembers)
            removeMade(member);
        throw;
    }

    UnpackedPicture picture;
    if (!pictureEntry)
        return picture;
    picture.name = pictureEntry->name;
    // Only the picture is left for this pass, so table and note are not unpacked twice.
    entries.members = {};
    entries.members[static_cast<std::size_t>(CardMember::Picture)] = pictureEntry;
    // A picture fault comes back as text, not a throw, and only the picture file goes.
    if (std::optional<QString> fault =
            unpackCardPicture(reader, entries, streamFor(CardMember::Picture))) {
        removeMade(CardMember::Picture);
        picture.fault = std::move(*fault);
    }
    return picture;
}

void packCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
              ArchiveEngine& engine, std::unique_ptr<ArchiveWriter>& writerSlot) {
    // Replacing the slot's writer ends the previous one; the new writer outlives this call.
    writerSlot = std::make_unique<ArchiveWriter>(engine);
    ArchiveWriter& writer = *writerSlot;
    const auto queue = [&writer, &cardName](const QString& file, const QString& suffix) {
        writer.addFileEntry(file.toStdString(), QString(cardName + suffix).toStdWString());
    };
    // Table and note are always queued; the picture only when findMemberFile finds a file.
    for (const CardMember text : {CardMember::Table, CardMember::Note})
        queue(workFolder + cardName + cardMemberSuffix(text), cardMemberSuffix(text));
    const QString pictureSuffix = cardMemberSuffix(CardMember::Picture);
    const QString picture = findMemberFile(workFolder, cardName + pictureSuffix);
    if (!picture.isEmpty())
        queue(picture, pictureSuffix);
    writer.setPackLevel(2);
    writer.writeArchiveFile(cardPath.toStdString());
}
