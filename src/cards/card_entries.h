#pragma once

#include "archive/archive_reader.h"
#include "archive/byte_stream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Which entries of a card file make the card, and how much of them may be read: one answer for
// every reader of card files, so that all read the same members and none reads more than the
// limits below. Opening a card unpacks them into the work folder; a reader that wants them in
// memory hands unpackCardEntries streams of its own.

enum class CardMember { Table, Note, Picture };
inline constexpr std::array<CardMember, 3> AllCardMembers{CardMember::Table, CardMember::Note,
                                                          CardMember::Picture};

// ".tbl", ".txt", "1.bmp": the member's name is the card's name followed by this.
QString cardMemberSuffix(CardMember member);

// The most a member may unpack to, in bytes (the reasons are with the numbers).
std::int64_t cardMemberLimit(CardMember member);

// Throws AppError with a Czech text when a member of size bytes is more than its limit: a card
// stored with it could not be opened again.
void checkMemberToStore(CardMember member, std::int64_t size);
// Throws AppError with a Czech text naming the characters of a member's text that the card's
// code page (Windows-1250) cannot hold: stored, they would come back as "?".
void checkCharactersToStore(CardMember member, const QString& text);

// The largest card file that is opened at all: its members' limits together, with room to
// spare. The engine reads the list of every entry when it opens an archive, so this bounds that
// work too: a file of this size holds some 320 000 entries at the most, opened in about 0.5 s.
inline constexpr std::int64_t CardFileLimit = 32 * 1024 * 1024;

// Opens the card file with the reader; throws AppError with a Czech text naming the card when
// the file is larger than CardFileLimit, and the reader's error when it cannot be read.
void openCardFile(ArchiveReader& reader, const QString& cardPath, const QString& cardName);
// The same for a card file the caller opened itself as a stream of size bytes.
void openCardStream(ArchiveReader& reader, std::unique_ptr<ByteStream> stream, std::int64_t size,
                    const QString& cardName);

// One member as the card file holds it.
struct CardEntry {
    std::uint32_t index = 0;
    QString name;              // as the archive names it: "Karta.tbl", "Vizitka1.BMP"
    std::int64_t declared = 0; // the size the archive declares for it unpacked
};

struct CardEntries {
    std::array<std::optional<CardEntry>, 3> members; // by CardMember
    // The name the members carry in the card file when it is not the card's own (a card file
    // renamed outside the program), otherwise empty.
    QString otherName;

    const std::optional<CardEntry>& operator[](CardMember member) const {
        return members[static_cast<std::size_t>(member)];
    }
};

// Chooses the card's members among the entries of the open archive, by their names and
// declared sizes alone. A member is the top-level file entry named card name + suffix, letter
// case aside, or stored so by Windows without the UTF-8 flag; the exact name wins over other
// letter cases. When no entry carries the card's name but the entries of one other name X make
// members (X.tbl, X.txt, X1.bmp), those are the card's. Every other entry is no part of the card.
// Throws AppError with a Czech text naming the card and the member when a member declares more
// than its limit, or naming the card when entries of several other names could be its members.
CardEntries chooseCardEntries(ArchiveReader& reader, const QString& cardName);

// Unpacks the chosen members in one pass of the engine, each into the stream streamFor gives
// for it (asked once per member, when the engine comes to it). No member writes more than its
// declared size, whether or not the engine stops it there. A member that cannot be unpacked
// throws AppError with a Czech text naming the card (cardName), and the member where the
// engine's reason does not; an error of streamFor is thrown as it is.
void unpackCardEntries(ArchiveReader& reader, const QString& cardName, const CardEntries& entries,
                       const std::function<ByteStream&(CardMember)>& streamFor);

// Unpacks the picture alone into stream, bounded as above. Answers why it could not be unpacked
// (the engine's reason, or a Czech one when it unpacked past its size), nothing when it was or
// the card has none.
std::optional<QString> unpackCardPicture(ArchiveReader& reader, const CardEntries& entries,
                                         ByteStream& stream);

// The message for a card that opened without its damaged picture: names the card and the entry,
// gives the reason, and says what the next save does.
QString damagedPictureMessage(const QString& cardName, const QString& entryName,
                              const QString& reason);
