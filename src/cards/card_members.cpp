#include "cards/card_members.h"

#include "archive/archive_file_errors.h"
#include "archive/archive_reader.h"
#include "cards/card_entries.h"
#include "cards/work_folder.h"

#include <array>
#include <memory>

const QStringList& cardMemberSuffixes() {
    static const QStringList suffixes{QStringLiteral(".tbl"), QStringLiteral(".txt"),
                                      QStringLiteral("1.bmp")};
    return suffixes;
}

void unpackCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
                const ArchiveLibrarySearch& search) {
    ComPtr<IArchiveReader> reader = createArchiveReader(ZipFormatClassId, search);
    openCardFile(*reader, cardPath, cardName);
    const CardEntries entries = chooseCardEntries(*reader, cardName);
    std::array<std::unique_ptr<FileStream>, 3> files;
    unpackCardEntries(*reader, entries, [&](CardMember member) -> ByteStream& {
        // Each member lands under the card's own name, whatever the archive calls it.
        const std::string path =
            QString(memberPath(workFolder, cardName, cardMemberSuffix(member))).toStdString();
        int error = 0;
        std::unique_ptr<FileStream>& file = files[static_cast<std::size_t>(member)];
        file = FileStream::open(path, FileStream::Mode::Create, error);
        if (!file)
            throw cannotCreateFile(path, error);
        return *file;
    });
}

void packCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
              const ArchiveLibrarySearch& search, ComPtr<IArchiveWriter>& writerSlot) {
    writerSlot = createArchiveWriter(ZipFormatClassId, search);
    IArchiveWriter& writer = *writerSlot;
    const auto queue = [&writer, &cardName](const QString& file, const QString& suffix) {
        writer.addFileEntry(file.toStdString(), QString(cardName + suffix).toStdWString());
    };
    queue(workFolder + cardName + QStringLiteral(".tbl"), QStringLiteral(".tbl"));
    queue(workFolder + cardName + QStringLiteral(".txt"), QStringLiteral(".txt"));
    const QString picture = findMemberFile(workFolder, cardName + QStringLiteral("1.bmp"));
    if (!picture.isEmpty())
        queue(picture, QStringLiteral("1.bmp"));
    setPackLevel(writer, 2);
    writer.writeArchiveFile(cardPath.toStdString());
}
