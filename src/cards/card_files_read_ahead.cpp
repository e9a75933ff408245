#include "cards/card_files_read_ahead.h"

#include "cards/card_folder_listing.h"
#include "cards/program_folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Watches folder as the card list watches it, for the system's walk over its entries; the
// handle, or -1.
int startWatching(const QString& folder) {
    const int handle = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (handle < 0)
        return -1;
    // Changes of the files' facts are what make the system mark every entry.
    constexpr std::uint32_t events =
        IN_ATTRIB | IN_MOVE | IN_MOVE_SELF | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY;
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

} // namespace

CardFilesReadAhead::CardFilesReadAhead(const QString& folderWithSlash) : folder_(folderWithSlash) {
    if (isAbsoluteFolderPath(folder_)) {
        names_ = std::async(std::launch::async, tidyAndListCardFolder, folder_);
        watch_ = std::async(std::launch::async, startWatching, folder_);
    }
}

CardFilesReadAhead::~CardFilesReadAhead() {
    if (names_.valid())
        names_.wait();
    if (watch_.valid())
        stopWatching(watch_.get());
}

std::optional<QStringList> CardFilesReadAhead::take(const QString& folderWithSlash) {
    if (watch_.valid()) {
        // Ends when the events run: by then the card list watches the folder itself.
        const int handle = watch_.get();
        if (QCoreApplication::instance() != nullptr)
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [handle]() { stopWatching(handle); });
        else
            stopWatching(handle);
    }
    if (!names_.valid() || folderWithSlash != folder_)
        return std::nullopt;
    QStringList names = names_.get();
    if (names.isEmpty())
        return std::nullopt;
    return names;
}
