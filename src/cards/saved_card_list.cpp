#include "cards/saved_card_list.h"

#include "cards/card_file_stamp.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr char Magic[8] = {'K', 'A', 'R', 'T', 'L', 'S', 'T', '1'};
// A list claiming more, or a file larger, is not read: no card folder holds that many cards,
// and start-up reads the whole file into memory.
constexpr std::uint32_t MaxNames = 5'000'000;
constexpr qint64 MaxFileBytes = qint64{256} << 20;

// File systems that keep a folder's times to the nanosecond and move them at every entry added,
// removed or renamed.
bool isTrusted(const struct statfs& system) {
    constexpr unsigned long xfsMagic = 0x58465342;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case xfsMagic:
        return true;
    default:
        return false;
    }
}

// A 64-bit sum of the file's words, so that a damaged file is never taken for a list.
std::uint64_t checksum(const char* data, std::size_t size) {
    std::uint64_t sum = 0xcbf29ce484222325ULL ^ size;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        sum = (sum ^ word) * 0x100000001b3ULL;
        sum ^= sum >> 29;
    }
    for (; at < size; ++at)
        sum = (sum ^ static_cast<unsigned char>(data[at])) * 0x100000001b3ULL;
    return sum;
}

template <typename Value> void append(QByteArray& bytes, Value value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads values one after another from bytes, never past their end.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    template <typename Value> bool take(Value& value) {
        if (bytes_.size() - at_ < static_cast<qsizetype>(sizeof value))
            return false;
        std::memcpy(&value, bytes_.constData() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool take(QString& text, std::uint32_t units) {
        if ((bytes_.size() - at_) / 2 < static_cast<qsizetype>(units))
            return false;
        text = QString(static_cast<qsizetype>(units), Qt::Uninitialized);
        std::memcpy(text.data(), bytes_.constData() + at_, std::size_t{units} * 2);
        at_ += static_cast<qsizetype>(units) * 2;
        return true;
    }
    bool skip(qsizetype size) {
        if (bytes_.size() - at_ < size)
            return false;
        at_ += size;
        return true;
    }
    qsizetype position() const { return at_; }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

QByteArray stampBytes(const FolderStamp& stamp) {
    QByteArray bytes;
    for (const std::int64_t value :
         {static_cast<std::int64_t>(stamp.device), static_cast<std::int64_t>(stamp.inode),
          stamp.modifiedSeconds, stamp.modifiedNanoseconds, stamp.changedSeconds,
          stamp.changedNanoseconds})
        append(bytes, value);
    return bytes;
}

// Start-up reads and writes the file on a thread of its own while the application starts. With
// Qt's file classes there, the main window now and then stayed unpainted and deaf to keys (seen
// at 100,000 cards under Xvfb with Openbox, 3 starts in 8); with the system's calls, never in 12.
// So no Qt object is made on that thread.
std::optional<QByteArray> readWholeFile(const QByteArray& path) {
    const int descriptor = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    struct stat facts {};
    std::optional<QByteArray> bytes;
    if (fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size <= MaxFileBytes) {
        bytes = QByteArray(static_cast<qsizetype>(facts.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (bytes && done < bytes->size()) {
            const ssize_t count = read(descriptor, bytes->data() + done,
                                       static_cast<std::size_t>(bytes->size() - done));
            if (count > 0)
                done += count;
            else if (count == 0 || errno != EINTR)
                bytes.reset();
        }
    }
    close(descriptor);
    return bytes;
}

// Writes bytes to a new file beside path and renames it over path: a reader sees the old file
// or the new one, never a part.
void replaceWholeFile(const QByteArray& path, const QByteArray& bytes) {
    QByteArray name = path + ".XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return;
    qsizetype done = 0;
    bool written = true;
    while (written && done < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.constData() + done,
                                    static_cast<std::size_t>(bytes.size() - done));
        if (count > 0)
            done += count;
        else
            written = count < 0 && errno == EINTR;
    }
    written = close(descriptor) == 0 && written && rename(name.constData(), path.constData()) == 0;
    if (!written)
        unlink(name.constData());
}

} // namespace

SavedCardList::SavedCardList(QString filePath, std::chrono::milliseconds settleTime)
    : filePath_(std::move(filePath)), settleTime_(settleTime) {}

QString SavedCardList::filePathIn(const QString& programFolder) {
    return programFolder + QStringLiteral("list.cache");
}

std::optional<FolderStamp> SavedCardList::stampFolder(const QString& folderWithSlash) {
    const QByteArray path = QFile::encodeName(folderWithSlash);
    struct stat facts {};
    struct statfs system {};
    if (stat(path.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
        statfs(path.constData(), &system) != 0 || !isTrusted(system))
        return std::nullopt;
    return FolderStamp{static_cast<std::uint64_t>(facts.st_dev),
                       static_cast<std::uint64_t>(facts.st_ino),
                       facts.st_mtim.tv_sec,
                       facts.st_mtim.tv_nsec,
                       facts.st_ctim.tv_sec,
                       facts.st_ctim.tv_nsec};
}

std::optional<QStringList> SavedCardList::load(const QString& folderWithSlash) const {
    std::optional<KeptNames> kept = loadKept(folderWithSlash);
    if (!kept || !kept->current)
        return std::nullopt;
    return std::move(kept->names);
}

std::optional<QStringList> SavedCardList::loadAnyStamp(const QString& folderWithSlash) const {
    std::optional<KeptNames> kept = loadKept(folderWithSlash);
    if (!kept)
        return std::nullopt;
    return std::move(kept->names);
}

std::optional<SavedCardList::KeptNames>
SavedCardList::loadKept(const QString& folderWithSlash) const {
    const std::optional<QByteArray> bytes = readWholeFile(QFile::encodeName(filePath_));
    if (!bytes)
        return std::nullopt;
    return namesIn(*bytes, folderWithSlash, stampFolder(folderWithSlash));
}

std::optional<SavedCardList::KeptNames>
SavedCardList::namesIn(const QByteArray& bytes, const QString& folderWithSlash,
                       const std::optional<FolderStamp>& now) {
    constexpr qsizetype sumSize = sizeof(std::uint64_t);
    if (bytes.size() < sumSize)
        return std::nullopt;
    std::uint64_t sum = 0;
    std::memcpy(&sum, bytes.constData() + bytes.size() - sumSize, sumSize);
    // The file's bytes without its sum, not copied.
    const QByteArray body = QByteArray::fromRawData(bytes.constData(), bytes.size() - sumSize);
    if (sum != checksum(body.constData(), static_cast<std::size_t>(body.size())))
        return std::nullopt;
    // The stamp stands between the mark and the folder's name.
    const QByteArray mark(Magic, sizeof Magic);
    const QByteArray folderName = QFile::encodeName(folderWithSlash);
    const qsizetype stampSize = stampBytes(FolderStamp{}).size();
    Reader names(body);
    std::uint32_t headerSize = 0;
    if (!names.take(headerSize) || headerSize != mark.size() + stampSize + folderName.size())
        return std::nullopt;
    const QByteArrayView header = QByteArrayView(body).sliced(names.position());
    if (header.size() < static_cast<qsizetype>(headerSize) || !header.startsWith(mark) ||
        !header.sliced(mark.size() + stampSize).startsWith(folderName) || !names.skip(headerSize))
        return std::nullopt;
    const bool current = now && header.sliced(mark.size()).startsWith(stampBytes(*now));
    std::uint32_t count = 0;
    // Each name takes at least its length's four bytes.
    if (!names.take(count) || count > MaxNames || count > (body.size() - names.position()) / 4)
        return std::nullopt;
    QStringList list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t units = 0;
        QString name;
        if (!names.take(units) || !names.take(name, units))
            return std::nullopt;
        list.append(std::move(name));
    }
    if (names.position() != body.size())
        return std::nullopt;
    return KeptNames{std::move(list), current};
}

void SavedCardList::save(const QString& folderWithSlash, const QStringList& names,
                         const FolderStamp& before,
                         std::chrono::system_clock::time_point readStart) const {
    const std::optional<FolderStamp> after = stampFolder(folderWithSlash);
    if (!after || *after != before || names.size() > static_cast<qsizetype>(MaxNames))
        return;
    if (!isSettled(before.modifiedSeconds, before.modifiedNanoseconds, readStart, settleTime_) ||
        !isSettled(before.changedSeconds, before.changedNanoseconds, readStart, settleTime_))
        return; // the list on file, if any, stays to show at the next start until it reads

    const QByteArray header =
        QByteArray(Magic, sizeof Magic) + stampBytes(before) + QFile::encodeName(folderWithSlash);
    QByteArray bytes;
    append(bytes, static_cast<std::uint32_t>(header.size()));
    bytes += header;
    append(bytes, static_cast<std::uint32_t>(names.size()));
    for (const QString& name : names) {
        append(bytes, static_cast<std::uint32_t>(name.size()));
        bytes.append(reinterpret_cast<const char*>(name.constData()), name.size() * 2);
    }
    append(bytes, checksum(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    replaceWholeFile(QFile::encodeName(filePath_), bytes);
}
