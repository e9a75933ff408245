#include "cards/card_members.h"

#include "archive/archive_reader.h"
#include "cards/dos_entry_names.h"
#include "cards/work_folder.h"

#include <QDir>
#include <QFile>

namespace {

// The file a member was unpacked to: its own name, the name in another letter case
// ("NAME1.BMP"), or the engine's reading of a name stored without the UTF-8 flag (a card from
// Windows has its name's CP852 bytes there).
QString unpackedMemberFile(const QString& workFolder, const QString& memberName) {
    const QString found = findMemberFile(workFolder, memberName);
    if (!found.isEmpty())
        return found;
    const QStringList files = QDir(workFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files)
        if (isUnflaggedNameOf(file, memberName))
            return workFolder + file;
    return QString();
}

// The rest of the program finds members under their fixed names only.
void giveMembersTheirNames(const QString& workFolder, const QString& cardName) {
    for (const QString& suffix : cardMemberSuffixes()) {
        const QString wanted = workFolder + cardName + suffix;
        const QString found = unpackedMemberFile(workFolder, cardName + suffix);
        if (!found.isEmpty() && found != wanted)
            QFile::rename(found, wanted);
    }
}

} // namespace

const QStringList& cardMemberSuffixes() {
    static const QStringList suffixes{QStringLiteral(".tbl"), QStringLiteral(".txt"),
                                      QStringLiteral("1.bmp")};
    return suffixes;
}

void unpackCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
                const ArchiveLibrarySearch& search) {
    ComPtr<IArchiveReader> reader = createArchiveReader(ZipFormatClassId, search);
    reader->openArchiveFile(cardPath.toStdString());
    reader->extractAllTo(workFolder.toStdString());
    giveMembersTheirNames(workFolder, cardName);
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
