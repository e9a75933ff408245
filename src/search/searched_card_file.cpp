/*
 * Opens a card file for the archive engine to read and hides the packed data of every member but
 * the table and the note. open takes a non-blocking descriptor and the file's stamp, then
 * planSkippedRanges reads the zip end record and central directory once and lists the data ranges
 * of the other members. read then serves the file from its current position, handing out zeros for
 * those ranges instead of reading them, and gives up with ECANCELED once the stop flag is set.
 * seek and size work on the size taken at open; writing is refused.
 */
#include "search/searched_card_file.h"

#include "cards/card_entries.h"
#include "platform/plain_file.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Zip record sizes and signatures (PKWARE's application note).
constexpr std::uint32_t EndRecordSignature = 0x06054b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t LocalHeaderSize = 30;
// The end record's comment length is two bytes, so the record lies within the last 22 + 65535
// bytes of the file.
constexpr std::uint64_t LongestComment = 0xFFFF;
// A card has three members; a file with many more is no ordinary card and is read as it is.
constexpr std::size_t MostEntries = 16;
// What is read at first from the end, where a card's central directory and end record lie.
constexpr std::uint64_t FirstTailRead = 4096;

// Any size other than 2 reads four bytes; the caller keeps at + size within bytes.
std::uint32_t little(std::string_view bytes, std::size_t at, int size) {
    const char* p = bytes.data() + at;
    return size == 2 ? qFromLittleEndian<std::uint16_t>(p) : qFromLittleEndian<std::uint32_t>(p);
}

// Members whose data the search unpacks, by the end of their names: the table and the note,
// whatever the letter case and however the rest of the name is encoded.
bool isTextMemberName(std::string_view name) {
    static const std::array<QByteArray, 2> suffixes{cardMemberSuffix(CardMember::Table).toLatin1(),
                                                    cardMemberSuffix(CardMember::Note).toLatin1()};
    const QByteArrayView bytes(name.data(), static_cast<qsizetype>(name.size()));
    return std::any_of(suffixes.begin(), suffixes.end(), [&bytes](const QByteArray& suffix) {
        return bytes.size() >= suffix.size() &&
               bytes.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
    });
}

// Loops until size bytes are in, retrying on EINTR; an error or reaching the end of the file early
// gives nothing, so a range running past the end fails as a whole.
std::optional<std::string> readAt(int descriptor, std::uint64_t offset, std::uint64_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count =
            pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(count);
    }
    return bytes;
}

} // namespace

std::unique_ptr<SearchedCardFile> SearchedCardFile::open(const std::string& path, int& error,
                                                         const std::atomic<bool>* stop) {
    // Never blocks: a named pipe or a device in a card's place is refused, not waited for.
    const int descriptor = openPlainFileForReading(path, error);
    if (descriptor < 0)
        return nullptr;
    // On any failure after opening, error holds errno and the descriptor is closed before
    // returning null.
    struct stat facts {};
    if (fstat(descriptor, &facts) != 0) {
        error = errno;
        close(descriptor);
        return nullptr;
    }
    // Only small pieces of the file are read: read-ahead would pull in the rest.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    std::unique_ptr<SearchedCardFile> file(
        new SearchedCardFile(descriptor, stampFromFacts(facts), stop));
    // Run once at open; when the layout is doubted skipped_ stays empty and reads return the file
    // as stored.
    file->planSkippedRanges();
    return file;
}

SearchedCardFile::SearchedCardFile(int descriptor, const CardFileStamp& stamp,
                                   const std::atomic<bool>* stop)
    : descriptor_(descriptor), openedStamp_(stamp), size_(static_cast<std::uint64_t>(stamp.size)),
      stop_(stop) {}

std::optional<CardFileStamp> SearchedCardFile::currentStamp() const {
    struct stat facts {};
    if (fstat(descriptor_, &facts) != 0)
        return std::nullopt;
    return stampFromFacts(facts);
}

SearchedCardFile::~SearchedCardFile() {
    close(descriptor_);
}

// Finds the end record and the central directory, and for every member that is neither the
// table nor the note marks its packed data to be skipped. Any doubt leaves nothing skipped.
void SearchedCardFile::planSkippedRanges() {
    if (size_ < EndRecordSize)
        return;
    // The end record: the last one within the tail, its comment reaching to the end of the file.
    std::string tail;
    std::uint64_t tailStart = 0;
    std::optional<std::size_t> end;
    // First the last 4096 bytes, then the whole reach a comment allows; a 100-byte file reads its
    // 100 bytes once and stops, as reach equals size_.
    for (const std::uint64_t reach :
         {std::min(size_, FirstTailRead), std::min(size_, EndRecordSize + LongestComment)}) {
        tailStart = size_ - reach;
        std::optional<std::string> bytes = readAt(descriptor_, tailStart, reach);
        if (!bytes)
            return;
        tail = std::move(*bytes);
        // Scans backward from tail.size() - 22, the last place a whole record fits, and accepts a
        // signature only when its comment length makes the record end exactly at the end of the
        // file.
        for (std::size_t at = tail.size() - EndRecordSize + 1; at-- > 0;) {
            if (little(tail, at, 4) == EndRecordSignature &&
                at + EndRecordSize + little(tail, at + 20, 2) == tail.size()) {
                end = at;
                break;
            }
        }
        if (end || reach == size_)
            break;
    }
    if (!end)
        return;
    const std::uint64_t endOffset = tailStart + *end;
    const std::uint32_t entries = little(tail, *end + 10, 2);
    const std::uint64_t directorySize = little(tail, *end + 12, 4);
    const std::uint64_t directoryOffset = little(tail, *end + 16, 4);
    // A disk number other than zero, two entry counts that differ, more than 16 entries, or a
    // directory not ending right at the end record drops the plan.
    if (little(tail, *end + 4, 2) != 0 || little(tail, *end + 8, 2) != entries ||
        entries > MostEntries || directoryOffset + directorySize != endOffset)
        return;
    std::string directory;
    // Here the directory lies wholly inside the tail already read, as it ends at the end record.
    if (directoryOffset >= tailStart) {
        directory = tail.substr(directoryOffset - tailStart, directorySize);
    } else {
        std::optional<std::string> bytes = readAt(descriptor_, directoryOffset, directorySize);
        if (!bytes)
            return;
        directory = std::move(*bytes);
    }

    struct Member {
        std::uint64_t headerOffset;
        std::uint64_t packedSize;
        bool skip;
    };
    std::vector<Member> members;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Each central header must fit and carry its signature; its full size adds the name, extra
        // and comment lengths read at +28, +30 and +32.
        if (at + CentralHeaderSize > directory.size() ||
            little(directory, at, 4) != CentralHeaderSignature)
            return;
        const std::uint64_t packedSize = little(directory, at + 20, 4);
        const std::size_t nameSize = little(directory, at + 28, 2);
        const std::size_t entrySize = CentralHeaderSize + nameSize + little(directory, at + 30, 2) +
                                      little(directory, at + 32, 2);
        const std::uint64_t headerOffset = little(directory, at + 42, 4);
        // The value 0xFFFFFFFF marks a Zip64 field, which is not read here, so the plan is
        // dropped.
        if (at + entrySize > directory.size() || packedSize == 0xFFFFFFFF ||
            headerOffset == 0xFFFFFFFF || headerOffset >= directoryOffset)
            return;
        const std::string_view name =
            std::string_view(directory).substr(at + CentralHeaderSize, nameSize);
        members.push_back({headerOffset, packedSize, !isTextMemberName(name)});
        at += entrySize;
    }
    // Sorted by header offset so that each member's data is bounded by the next member's header.
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.headerOffset < b.headerOffset; });

    std::vector<std::pair<std::uint64_t, std::uint64_t>> skipped;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Kept members and members with no packed data need no range.
        if (!members[i].skip || members[i].packedSize == 0)
            continue;
        const std::optional<std::string> header =
            readAt(descriptor_, members[i].headerOffset, LocalHeaderSize);
        if (!header || little(*header, 0, 4) != LocalHeaderSignature)
            return;
        // The local header carries its own name and extra lengths at +26 and +28, which may differ
        // from the central directory's, so the data start is taken from it.
        const std::uint64_t dataStart = members[i].headerOffset + LocalHeaderSize +
                                        little(*header, 26, 2) + little(*header, 28, 2);
        const std::uint64_t dataEnd = dataStart + members[i].packedSize;
        // The data must lie between its own header and the next member's (or the directory).
        const std::uint64_t next =
            i + 1 < members.size() ? members[i + 1].headerOffset : directoryOffset;
        if (dataEnd > next)
            return;
        // Ranges come in header order and cannot overlap, which read relies on.
        skipped.emplace_back(dataStart, dataEnd);
    }
    skipped_ = std::move(skipped);
}

int SearchedCardFile::read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    // Checked once per call, so a stopped search fails the engine's next read rather than one in
    // progress.
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed))
        return ECANCELED;
    auto* out = static_cast<char*>(buffer);
    while (done < size && position_ < size_) {
        std::uint64_t chunkEnd = std::min<std::uint64_t>(position_ + (size - done), size_);
        // The first range not yet passed; as ranges ascend, any before it lie wholly behind the
        // position.
        const auto skip = std::find_if(skipped_.begin(), skipped_.end(), [this](const auto& range) {
            return range.second > position_;
        });
        // Inside a skipped range zeros are given without reading. For a range [100, 500), position
        // 50 and a request of 1000 bytes, the first pass reads 50..100, the next gives zeros for
        // 100..500, and the next reads on from 500.
        if (skip != skipped_.end() && skip->first <= position_) {
            chunkEnd = std::min(chunkEnd, skip->second);
            std::memset(out + done, 0, chunkEnd - position_);
        } else {
            if (skip != skipped_.end())
                chunkEnd = std::min(chunkEnd, skip->first);
            const ssize_t count =
                pread(descriptor_, out + done, chunkEnd - position_, static_cast<off_t>(position_));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            // At end of file the read ends with fewer bytes done than asked.
            if (count == 0)
                break;
            // A short pread advances only by what it returned.
            chunkEnd = position_ + static_cast<std::uint64_t>(count);
        }
        done += chunkEnd - position_;
        position_ = chunkEnd;
    }
    return 0;
}

// The file is opened only for reading, so every write fails with EBADF.
int SearchedCardFile::write(const void*, std::size_t, std::size_t& done) {
    done = 0;
    return EBADF;
}

// Origins 0, 1 and 2 count from the start, the position and the end; a position before the start
// is refused, while one past the end is allowed and read then gives nothing.
int SearchedCardFile::seek(std::int64_t offset, int origin, std::uint64_t& position) {
    std::int64_t base = 0;
    if (origin == 1)
        base = static_cast<std::int64_t>(position_);
    else if (origin == 2)
        base = static_cast<std::int64_t>(size_);
    else if (origin != 0)
        return EINVAL;
    if (offset < 0 && -offset > base)
        return EINVAL;
    position_ = static_cast<std::uint64_t>(base + offset);
    position = position_;
    return 0;
}

// The size taken at open; currentStamp stats the open descriptor again, so a change since opening
// shows only there.
int SearchedCardFile::size(std::uint64_t& size) {
    size = size_;
    return 0;
}

int SearchedCardFile::setSize(std::uint64_t) {
    return EBADF;
}
