#include "cards/card_members.h"

#include "archive/archive_reader.h"
#include "cards/work_folder.h"

#include <QFile>

namespace {

const QStringList memberSuffixes{QStringLiteral(".tbl"), QStringLiteral(".txt"),
                                 QStringLiteral("1.bmp")};

std::wstring wideText(const QString& text) {
    return text.toStdWString();
}

// Linux tells letter case apart; the program's member names are fixed, so a member unpacked
// under another case takes the fixed name.
void normaliseMemberNames(const QString& workFolder, const QString& cardName) {
    for (const QString& suffix : memberSuffixes) {
        const QString wanted = workFolder + cardName + suffix;
        if (QFile::exists(wanted))
            continue;
        const QString found = findMemberFile(workFolder, cardName + suffix);
        if (!found.isEmpty())
            QFile::rename(found, wanted);
    }
}

} // namespace

void unpackCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
                const ArchiveLibrarySearch& search) {
    ComPtr<IArchiveReader> reader = CreateArchiveReader(ZipFormatClassId, search);
    reader->OpenArchiveFile(cardPath.toStdString());
    reader->ExtractAllTo(workFolder.toStdString());
    normaliseMemberNames(workFolder, cardName);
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
