#pragma once

#include "archive/archive_reader.h"
#include "cards/card_file_stamp.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The text members of one card as stored: nothing when the card has no such member.
struct CardText {
    std::optional<QByteArray> note;
    std::optional<QByteArray> table;
};

// Reads the note and the table of card files straight into memory, leaving the picture and any
// other entry packed, so nothing is written anywhere (least of all into the work folder, where
// the open card lives). The card's members and their limits are chosen as opening a card
// chooses them. One reader serves many cards in turn; it is not shared between threads.
class CardTextReader {
public:
    // stop, when given, ends a read under way soon after it turns true (the read then throws).
    // Raises the engine library's loading error when it has none. The reader holds the engine
    // so that it stays loaded while the reader lives, however long a read is stuck.
    explicit CardTextReader(std::shared_ptr<ArchiveEngine> engine,
                            const std::atomic<bool>* stop = nullptr);

    // The members of the card file at cardPath whose card name is cardName (its file name
    // without ".krt"). Throws AppError when the card cannot be read, and the Czech error of
    // opening a card when the file or a member is larger than a card may be. When unchanged is
    // given, it is set to the stamp of the file read when that was the same before and after.
    CardText read(const QString& cardPath, const QString& cardName,
                  std::optional<CardFileStamp>* unchanged = nullptr);

private:
    // Declared first, so it ends after the reader.
    std::shared_ptr<ArchiveEngine> engine_;
    ArchiveReader reader_;
    const std::atomic<bool>* stop_;
};
