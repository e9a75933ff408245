#pragma once

#include "archive/archive_writer.h"
#include "archive/engine_library.h"

#include <QString>
#include <QStringList>

// The suffixes that make a card's member names from its name, in the order they are handled:
// the table, the note, the picture.
const QStringList& cardMemberSuffixes();

// Unpacks the card file into the work folder. Members stored under another letter case than
// the card's own name ("NAME1.BMP") are renamed to the name the rest of the program uses.
void unpackCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
                const ArchiveLibrarySearch& search);

// Packs the card's members from the work folder into a new card file at cardPath: the table,
// the note and, when present, the picture, at compression level 2. The writer stays in the slot.
void packCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
              const ArchiveLibrarySearch& search, ComPtr<IArchiveWriter>& writerSlot);
