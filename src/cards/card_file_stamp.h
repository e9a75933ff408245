#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <sys/stat.h>

// What a card file looked like on disk when the program last read or wrote it: enough to tell
// that someone else (a second copy of the program, a file manager, a sync tool) has written,
// replaced or deleted it since. Writing in place changes the time and mostly the size; writing
// a new file and renaming it over the card, as every careful writer does, changes the file's
// identity (device and inode) even when size and time are kept. Every change of the contents
// also moves the change time, which no tool can set back (a tool that writes in place and puts
// the old modification time back still shows); renaming the file moves it too.
struct CardFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const CardFileStamp&, const CardFileStamp&) = default;
};

// The stamp of the plain file at path (a link counts as what it points at); nothing when there
// is no plain file there.
std::optional<CardFileStamp> stampCardFile(const QString& path);

// The stamp in what the system tells of a file.
CardFileStamp stampFromFacts(const struct stat& facts);
