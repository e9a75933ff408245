#pragma once

#include <QString>

#include <chrono>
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

// Whether a file time (seconds and nanoseconds since the epoch) lies at least settleTime before
// moment: a change after moment then cannot fall into the same tick of the file system's clock
// and leave the time as it was. What was read from moment on is trusted only then.
bool isSettled(std::int64_t seconds, std::int64_t nanoseconds,
               std::chrono::system_clock::time_point moment, std::chrono::milliseconds settleTime);

// The stamp in what the system tells of a file.
CardFileStamp stampFromFacts(const struct stat& facts);
