#include "search/card_text_reader.h"

#include "archive/engine_stream.h"
#include "cards/card_entries.h"
#include "platform/file_error.h"
#include "search/searched_card_file.h"

#include <QFile>

#include <memory>

CardTextReader::CardTextReader(const ArchiveLibrarySearch& library, const std::atomic<bool>* stop)
    : reader_(createArchiveReader(ZipFormatClassId, library)), stop_(stop) {}

CardText CardTextReader::read(const QString& cardPath, const QString& cardName) {
    const std::string encodedPath = QFile::encodeName(cardPath).toStdString();
    int error = 0;
    std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(encodedPath, error, stop_);
    if (!file)
        throw fileError("Cannot open file", encodedPath, error);
    std::uint64_t size = 0;
    file->size(size);
    ComPtr<EngineStream> stream(new EngineStream(file.release(), StreamOwnership::Owned));

    struct CloseAtEnd {
        IArchiveReader& reader;
        ~CloseAtEnd() { reader.closeArchive(); }
    } closeAtEnd{*reader_};
    openCardStream(*reader_, stream.get(), static_cast<std::int64_t>(size), cardName);
    stream.reset();

    CardEntries entries = chooseCardEntries(*reader_, cardName);
    // The picture stays packed.
    entries.members[static_cast<std::size_t>(CardMember::Picture)].reset();
    MemoryStream note;
    MemoryStream table;
    unpackCardEntries(*reader_, cardName, entries, [&](CardMember member) -> ByteStream& {
        return member == CardMember::Note ? note : table;
    });
    CardText text;
    if (entries[CardMember::Note])
        text.note = QByteArray::fromStdString(note.bytes());
    if (entries[CardMember::Table])
        text.table = QByteArray::fromStdString(table.bytes());
    return text;
}
