#pragma once

#include "archive/archive_reader.h"
#include "search/text_member_limit.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

// The text members of one card as stored: nothing when the card has no such member.
struct CardText {
    std::optional<QByteArray> note;
    std::optional<QByteArray> table;
};

// Reads the note and the table of card files straight into memory, leaving the picture and any
// other entry packed, so nothing is written anywhere (least of all into the work folder, where
// the open card lives). One reader serves many cards in turn; it is not shared between threads.
class CardTextReader {
public:
    // stop, when given, ends a read under way soon after it turns true (the read then throws).
    explicit CardTextReader(const ArchiveLibrarySearch& library,
                            std::uint64_t memberLimit = TextMemberLimit,
                            const std::atomic<bool>* stop = nullptr);

    // The members of the card file at cardPath named after cardName (its file name without
    // ".krt"), found as the open finds them: another letter case or a name stored in the DOS
    // code page will do. Throws AppError when the card cannot be read or a member is larger
    // than the limit.
    CardText read(const QString& cardPath, const QString& cardName);

private:
    ComPtr<IArchiveReader> reader_;
    std::uint64_t memberLimit_;
    const std::atomic<bool>* stop_;
};
