#include "cards/card_file_stamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<CardFileStamp> stampCardFile(const QString& path) {
    struct stat facts {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &facts) != 0 ||
        !S_ISREG(facts.st_mode))
        return std::nullopt;
    CardFileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(facts.st_dev);
    stamp.inode = static_cast<std::uint64_t>(facts.st_ino);
    stamp.size = static_cast<std::int64_t>(facts.st_size);
    stamp.modifiedSeconds = facts.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = facts.st_mtim.tv_nsec;
    stamp.changedSeconds = facts.st_ctim.tv_sec;
    stamp.changedNanoseconds = facts.st_ctim.tv_nsec;
    return stamp;
}
