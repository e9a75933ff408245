#pragma once

#include "archive/archive_reader.h"
#include "archive/engine_library.h"
#include "cards/card_format.h"
#include "cards/card_members.h"
#include "picture/bmp_file.h"
#include "temp_folder.h"

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

// Card files for widget tests, written and read through the program's own card layer and the
// real engine, so a test starts from a card as the program saves one and checks what it wrote.

struct CardContent {
    QList<TableLine> lines;
    QString note;
    std::optional<QImage> picture; // stored as NAME1.bmp when given
};

inline ArchiveLibrarySearch engineSearch() {
    return ArchiveLibrarySearch::exactFile("/usr/lib/p7zip/7z.so");
}

// Writes the card file cardPath holding the members of cardName.
inline void writeCardFile(const QString& cardPath, const QString& cardName,
                          const CardContent& content) {
    TempFolder staging;
    const QString folder = QString::fromStdString(staging.withSlash());
    saveTableFile(folder + cardName + QStringLiteral(".tbl"), content.lines);
    saveNoteFile(folder + cardName + QStringLiteral(".txt"), content.note);
    if (content.picture)
        writeBmpFile(*content.picture, folder + cardName + QStringLiteral("1.bmp"));
    ComPtr<IArchiveWriter> writer;
    packCard(cardPath, folder, cardName, engineSearch(), writer);
}

// The entry names a card file holds, sorted.
inline QStringList cardEntryNames(const QString& cardPath) {
    ComPtr<IArchiveReader> reader = createArchiveReader(ZipFormatClassId, engineSearch());
    reader->openArchiveFile(cardPath.toStdString());
    QStringList names;
    for (std::uint32_t index = 0; index < reader->itemCount(); ++index)
        names << QString::fromStdWString(reader->itemPath(index));
    std::sort(names.begin(), names.end());
    return names;
}

// What a card file holds under the members of cardName (missing members read as empty).
inline CardContent readCardFile(const QString& cardPath, const QString& cardName) {
    TempFolder staging;
    const QString folder = QString::fromStdString(staging.withSlash());
    ComPtr<IArchiveReader> reader = createArchiveReader(ZipFormatClassId, engineSearch());
    reader->openArchiveFile(cardPath.toStdString());
    reader->extractAllTo(folder.toStdString());
    CardContent content;
    const QString table = folder + cardName + QStringLiteral(".tbl");
    const QString note = folder + cardName + QStringLiteral(".txt");
    const QString picture = folder + cardName + QStringLiteral("1.bmp");
    if (QFileInfo::exists(table))
        content.lines = loadTableFile(table);
    if (QFileInfo::exists(note))
        content.note = loadNoteFile(note);
    if (QFileInfo::exists(picture))
        content.picture = loadBitmapFile(picture);
    return content;
}
