#include "cards/card_files_read_ahead.h"

#include "cards/card_folder_listing.h"
#include "cards/program_folders.h"
#include "cards/saved_card_list.h"

#include <QFile>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// Watches folder for names that come, go or are renamed, and for the folder itself going; the
// handle, or -1.
int startWatching(const QString& folder) {
    const int handle = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (handle < 0)
        return -1;
    constexpr std::uint32_t events =
        IN_CREATE | IN_DELETE | IN_MOVE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(handle, QFile::encodeName(folder).constData(), events) < 0) {
        close(handle);
        return -1;
    }
    return handle;
}

void stopWatching(int handle) {
    if (handle >= 0)
        close(handle);
}

// Whether an event's file may be a card: anything but a plain ASCII name that does not end in
// ".krt" in any letter case (the files start-up tidies away are named so).
bool mayBeCard(const char* name) {
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(name[i]) >= 128)
            return true;
    static constexpr char ending[] = ".krt";
    constexpr std::size_t endingLength = sizeof ending - 1;
    if (length < endingLength)
        return false;
    for (std::size_t i = 0; i < endingLength; ++i)
        if ((name[length - endingLength + i] | 0x20) != ending[i])
            return false;
    return true;
}

// Whether the watch saw a card come, go or be renamed, or the folder itself go, or lost count.
bool cardsChanged(int handle) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(handle, buffer, sizeof buffer);
        if (length <= 0)
            return false;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                return true;
            if ((event.mask & (IN_CREATE | IN_DELETE | IN_MOVE)) && event.len > 0 &&
                mayBeCard(name))
                return true;
        }
    }
}

// How long after start-up the folder of a kept list is tidied.
constexpr std::chrono::seconds TidyDelay{2};

} // namespace

CardFilesReadAhead::CardFilesReadAhead(const QString& folderWithSlash, const QString& savedListPath)
    : folder_(folderWithSlash) {
    if (!isAbsoluteFolderPath(folder_))
        return;
    std::promise<Listed> promise;
    listed_ = promise.get_future();
    worker_ = std::thread([folder = folder_, savedListPath, promise = std::move(promise),
                           tidying = tidying_, fresh = fresh_]() mutable {
        Listed listed;
        listed.watch = startWatching(folder);
        const SavedCardList saved(savedListPath);
        std::optional<SavedCardList::KeptNames> kept;
        if (!savedListPath.isEmpty())
            kept = saved.loadKept(folder);
        if (kept) {
            if (kept->current) {
                listed.names = std::move(kept->names);
                promise.set_value(std::move(listed));
                // What saves killed half way left goes once the window is up, or at once
                // when the program ends first: at start-up, reading a large folder again
                // slowed the window. Saves running meanwhile hold locks the tidying leaves.
                {
                    std::unique_lock lock(tidying->mutex);
                    tidying->wake.wait_for(lock, TidyDelay, [&tidying] { return tidying->now; });
                }
                tidyCardFolder(folder);
                return;
            }
            // A list kept before the folder last changed shows while the folder is read again:
            // the window need not wait for a hundred thousand names to be read and sorted.
            const int watch = listed.watch;
            listed.watch = -1;
            listed.names = std::move(kept->names);
            listed.stale = true;
            promise.set_value(std::move(listed));
            const auto readStart = std::chrono::system_clock::now();
            const std::optional<FolderStamp> before = SavedCardList::stampFolder(folder);
            QStringList names = tidyAndListCardFolder(folder);
            // A card that came, went or was renamed during the reading leaves the folder
            // to be read again by the list itself.
            const bool changed = watch < 0 || cardsChanged(watch);
            stopWatching(watch);
            if (!changed && before)
                saved.save(folder, names, *before, readStart);
            const std::lock_guard lock(fresh->mutex);
            fresh->read = true;
            if (!changed)
                fresh->names = std::move(names);
            return;
        }
        const auto readStart = std::chrono::system_clock::now();
        const std::optional<FolderStamp> before = SavedCardList::stampFolder(folder);
        listed.names = tidyAndListCardFolder(folder);
        const QStringList names = listed.names;
        promise.set_value(std::move(listed));
        if (!savedListPath.isEmpty() && before)
            saved.save(folder, names, *before, readStart);
    });
}

CardFilesReadAhead::~CardFilesReadAhead() {
    {
        const std::lock_guard lock(tidying_->mutex);
        tidying_->now = true;
    }
    tidying_->wake.notify_all();
    if (listed_.valid())
        stopWatching(listed_.get().watch);
    if (worker_.joinable())
        worker_.join();
}

void CardFilesReadAhead::wait() const {
    if (listed_.valid())
        listed_.wait();
}

std::optional<QStringList> CardFilesReadAhead::take(const QString& folderWithSlash) {
    if (!listed_.valid())
        return std::nullopt;
    Listed listed = listed_.get();
    const bool changed = listed.watch >= 0 && cardsChanged(listed.watch);
    stopWatching(listed.watch);
    if (changed || folderWithSlash != folder_ || listed.names.isEmpty())
        return std::nullopt;
    tookStaleList_ = listed.stale;
    return std::move(listed.names);
}

bool CardFilesReadAhead::freshListRead() const {
    const std::lock_guard lock(fresh_->mutex);
    return fresh_->read;
}

std::optional<QStringList> CardFilesReadAhead::takeFreshList() {
    const std::lock_guard lock(fresh_->mutex);
    return std::exchange(fresh_->names, std::nullopt);
}
