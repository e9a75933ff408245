#pragma once

#include "archive/archive_writer.h"
#include "archive/engine_library.h"

#include <QString>
#include <QStringList>

#include <memory>

// The suffixes that make a card's member names from its name, in the order they are handled:
// the table, the note, the picture.
const QStringList& cardMemberSuffixes();

// What unpacking a card found of its picture.
struct UnpackedPicture {
    QString name;  // the picture's entry in the card file; empty when the card has none
    QString fault; // why it could not be unpacked (the reason, naming the entry); empty if it was
};

// Unpacks the card's members (chooseCardEntries) into the work folder under the names the rest
// of the program uses: work folder + card name + suffix, whatever the card file calls them.
// Nothing else of the card file is unpacked. A table or note that cannot be unpacked throws
// AppError, leaving none of the card's files behind; a picture that cannot be unpacked leaves
// no picture file and its reason in the answer, so the card's text opens without it.
UnpackedPicture unpackCard(const QString& cardPath, const QString& workFolder,
                           const QString& cardName, ArchiveEngine& engine);

// Packs the card's members from the work folder into a new card file at cardPath: the table,
// the note and, when present, the picture, at compression level 2. The writer stays in the slot.
void packCard(const QString& cardPath, const QString& workFolder, const QString& cardName,
              ArchiveEngine& engine, std::unique_ptr<ArchiveWriter>& writerSlot);
