#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

// What a folder looked like when its entries were last read: adding, removing or renaming an
// entry moves the folder's modification and change times.
struct FolderStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
};

// The card list of the usual card folder as start-up last read it, kept beside the program's
// other files, so that a start over an unchanged folder of many cards need not read and sort
// it again. The list is used only while the folder still has the stamp it had when it was
// read; a list read less than the settle time after the folder changed is not kept, as the next
// change could fall into the same tick of the file system's clock and leave the stamp as it was.
// Only file systems that keep both times to the nanosecond are trusted; on others the folder is
// read at every start. A file that is damaged, cut or made for another folder is not used.
class SavedCardList {
public:
    explicit SavedCardList(QString filePath,
                           std::chrono::milliseconds settleTime = std::chrono::seconds(2));

    // The file in the program folder (which ends in "/").
    static QString filePathIn(const QString& programFolder);

    // The folder's stamp now; nothing when it cannot be read or its file system is not trusted.
    static std::optional<FolderStamp> stampFolder(const QString& folderWithSlash);

    // The names kept for folderWithSlash, when it still has the stamp they were read with.
    std::optional<QStringList> load(const QString& folderWithSlash) const;
    // The names kept for folderWithSlash whatever its stamp now: what it held when they were
    // read, for a list to show until the folder is read again.
    std::optional<QStringList> loadAnyStamp(const QString& folderWithSlash) const;
    // Both in one reading of the file: the names kept for folderWithSlash, and whether the
    // folder still has the stamp they were read with.
    struct KeptNames {
        QStringList names;
        bool current = false;
    };
    std::optional<KeptNames> loadKept(const QString& folderWithSlash) const;

    // Keeps names as the list of folderWithSlash, read from readStart (real time) on while the
    // folder had the stamp before; nothing is kept when the folder changed shortly before.
    // Written whole or not at all.
    void save(const QString& folderWithSlash, const QStringList& names, const FolderStamp& before,
              std::chrono::system_clock::time_point readStart) const;

private:
    // now: the folder's stamp now, when it could be taken.
    static std::optional<KeptNames> namesIn(const QByteArray& bytes, const QString& folderWithSlash,
                                            const std::optional<FolderStamp>& now);

    const QString filePath_;
    const std::chrono::milliseconds settleTime_;
};
