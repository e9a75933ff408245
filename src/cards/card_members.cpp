#include "cards/card_members.h"

#include "archive/archive_reader.h"
#include "cards/dos_entry_names.h"
#include "cards/work_folder.h"

#include <QDir>
#include <QFile>

namespace {

const QStringList memberSuffixes{QStringLiteral(".tbl"), QStringLiteral(".txt"),
                                 QStringLiteral("1.bmp")};

std::wstring wideText(const QString& text) {
    return text.toStdWString();
}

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
    for (const QString& suffix : memberSuffixes) {
        const QString wanted = workFolder + cardName + suffix;
        const QString found = unpackedMemberFile(workFolder, cardName + suffix);
        if (!found.isEmpty() && found != wanted)
            QFile::rename(found, wanted);
    }
}

} // namespace

void unpackCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
                const ArchiveLibrarySearch& search) {
    ComPtr<IArchiveReader> reader = CreateArchiveReader(ZipFormatClassId, search);
    reader->OpenArchiveFile(cardPath.toStdString());
    reader->ExtractAllTo(workFolder.toStdString());
    giveMembersTheirNames(workFolder, cardName);
}

void packCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
              const ArchiveLibrarySearch& search, ComPtr<IArchiveWriter>& writerSlot) {
    writerSlot = CreateArchiveWriter(ZipFormatClassId, search);
    IArchiveWriter& writer = *writerSlot;
    writer.AddFileEntry(QString(workFolder + cardName + QStringLiteral(".tbl")).toStdString(),
                        wideText(cardName + QStringLiteral(".tbl")));
    writer.AddFileEntry(QString(workFolder + cardName + QStringLiteral(".txt")).toStdString(),
                        wideText(cardName + QStringLiteral(".txt")));
    const QString picture = findMemberFile(workFolder, cardName + QStringLiteral("1.bmp"));
    if (!picture.isEmpty())
        writer.AddFileEntry(picture.toStdString(), wideText(cardName + QStringLiteral("1.bmp")));
    SetPackLevel(writer, 2);
    writer.WriteArchiveFile(cardPath.toStdString());
}
