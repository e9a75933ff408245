/*
 * Turns what stat tells of a path into a CardFileStamp, and tests whether a file time lies
 * settleTime before a moment.
 */
#include "cards/card_file_stamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<CardFileStamp> stampCardFile(const QString& path) {
    struct stat facts {};
    // stat follows links, so a link to a plain file is stamped as that file; an empty path is
    // refused before any system call.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &facts) != 0 ||
        !S_ISREG(facts.st_mode))
        return std::nullopt;
    return stampFromFacts(facts);
}

CardFileStamp stampFromFacts(const struct stat& facts) {
    return CardFileStamp{static_cast<std::uint64_t>(facts.st_dev),
                         static_cast<std::uint64_t>(facts.st_ino),
                         static_cast<std::int64_t>(facts.st_size),
                         facts.st_mtim.tv_sec,
                         facts.st_mtim.tv_nsec,
                         facts.st_ctim.tv_sec,
                         facts.st_ctim.tv_nsec};
}

bool isSettled(std::int64_t seconds, std::int64_t nanoseconds,
               std::chrono::system_clock::time_point moment, std::chrono::milliseconds settleTime) {
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           (moment - settleTime).time_since_epoch())
                           .count();
    // The comparison is strict: time 10.5 s, moment 10.6 s and settleTime 200 ms give a limit of
    // 10.4e9 ns, so the time is not settled, nor would it be at exactly the limit.
    return seconds * 1'000'000'000 + nanoseconds < limit;
}
