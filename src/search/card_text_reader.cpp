/*
 * Reads one card file's note and table into memory through one long-lived archive reader. The file
 * is opened and handed to the reader as a card stream; then the members are chosen, the picture is
 * dropped, and the rest are unpacked into two memory streams. The reader's archive is closed on
 * every exit.
 */
#include "search/card_text_reader.h"

#include "cards/card_entries.h"
#include "platform/file_error.h"
#include "search/searched_card_file.h"

#include <QFile>

#include <memory>
#include <utility>

CardTextReader::CardTextReader(std::shared_ptr<ArchiveEngine> engine, const std::atomic<bool>* stop)
    : engine_(std::move(engine)), reader_(*engine_), stop_(stop) {}

CardText CardTextReader::read(const QString& cardPath, const QString& cardName,
                              std::optional<CardFileStamp>* unchanged) {
    const std::string encodedPath = QFile::encodeName(cardPath).toStdString();
    int error = 0;
    std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(encodedPath, error, stop_);
    if (!file)
        throw fileError("Cannot open file", encodedPath, error);
    std::uint64_t size = 0;
    file->size(size);
    const SearchedCardFile& opened = *file; // the reader holds it until closed below

    // Closes the archive on return or on throw, so the reader does not keep holding this card
    // after a failed unpack.
    struct CloseAtEnd {
        ArchiveReader& reader;
        ~CloseAtEnd() { reader.closeArchive(); }
    } closeAtEnd{reader_};
    openCardStream(reader_, std::move(file), static_cast<std::int64_t>(size), cardName);

    CardEntries entries = chooseCardEntries(reader_, cardName);
    // The picture stays packed.
    entries.members[static_cast<std::size_t>(CardMember::Picture)].reset();
    MemoryStream note;
    MemoryStream table;
    unpackCardEntries(reader_, cardName, entries, [&](CardMember member) -> ByteStream& {
        return member == CardMember::Note ? note : table;
    });
    CardText text;
    if (entries[CardMember::Note])
        text.note = QByteArray::fromStdString(note.bytes());
    if (entries[CardMember::Table])
        text.table = QByteArray::fromStdString(table.bytes());
    // Compared after unpacking, so a file changed during the read leaves unchanged untouched.
    if (unchanged != nullptr && opened.currentStamp() == opened.openedStamp())
        *unchanged = opened.openedStamp();
    return text;
}
