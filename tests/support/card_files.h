#pragma once

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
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
#include <memory>
#include <optional>
#include <vector>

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
    ArchiveEngine engine(engineSearch());
    std::unique_ptr<ArchiveWriter> writer;
    packCard(cardPath, folder, cardName, engine, writer);
}

// The entry names a card file holds, sorted.
inline QStringList cardEntryNames(const QString& cardPath) {
    ArchiveEngine engine(engineSearch());
    ArchiveReader reader(engine);
    reader.openArchiveFile(cardPath.toStdString());
    QStringList names;
    for (std::uint32_t index = 0; index < reader.itemCount(); ++index)
        names << QString::fromStdWString(reader.itemPath(index));
    std::sort(names.begin(), names.end());
    return names;
}

// What a card file holds under the members of cardName (missing members read as empty).
inline CardContent readCardFile(const QString& cardPath, const QString& cardName) {
    TempFolder staging;
    const QString folder = QString::fromStdString(staging.withSlash());
    {
        // Every top-level file entry, unpacked under its own name.
        ArchiveEngine engine(engineSearch());
        ArchiveReader reader(engine);
        reader.openArchiveFile(cardPath.toStdString());
        std::vector<std::uint32_t> indices;
        for (std::uint32_t index = 0; index < reader.itemCount(); ++index)
            if (!reader.isItemFolder(index) &&
                reader.itemPath(index).find(L'/') == std::wstring::npos)
                indices.push_back(index);
        std::vector<std::unique_ptr<FileStream>> files;
        reader.extractItems(indices, [&](std::uint32_t index) -> ByteStream* {
            int error = 0;
            files.push_back(FileStream::open(
                QString(folder + QString::fromStdWString(reader.itemPath(index))).toStdString(),
                FileStream::Mode::Create, error));
            return files.back().get();
        });
    }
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
