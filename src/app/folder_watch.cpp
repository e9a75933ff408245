#include "app/folder_watch.h"

#include <QFile>
#include <QSocketNotifier>

#include <cstdint>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Names that come, go or are renamed, and the folder itself going or being renamed.
constexpr std::uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), handle_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &FolderWatch::tell);
    if (handle_ >= 0) {
        notifier_ = new QSocketNotifier(handle_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    }
}

FolderWatch::~FolderWatch() {
    delete notifier_;
    if (handle_ >= 0)
        close(handle_);
}

void FolderWatch::watch(const QString& folderWithSlash) {
    if (folderWithSlash == folder_)
        return;
    folder_ = folderWithSlash;
    quiet_.stop();
    waiting_.invalidate();
    disarm();
    arm();
}

void FolderWatch::arm() {
    // The system watches the folder itself, not its name: "/" left at the end is the same
    // folder. A folder that is gone or unreadable is not watched; the list shows it empty.
    if (handle_ >= 0 && watched_ < 0 && !folder_.isEmpty())
        watched_ = inotify_add_watch(handle_, QFile::encodeName(folder_).constData(), FolderEvents);
}

void FolderWatch::disarm() {
    // Events of the watch taken away still come, under its old number, and are passed over.
    if (watched_ >= 0)
        inotify_rm_watch(handle_, watched_);
    watched_ = -1;
}

void FolderWatch::readEvents() {
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    for (;;) {
        const ssize_t length = read(handle_, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            // Too many changes at once to tell them all: the folder is read again all the same.
            if (event.mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (watched_ < 0 || event.wd != watched_)
                continue;
            changed = true;
            // A folder renamed away or gone is watched again under its name once it is back.
            if (event.mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                if (!(event.mask & IN_IGNORED))
                    inotify_rm_watch(handle_, watched_);
                watched_ = -1;
            }
        }
    }
    if (changed)
        noteChange();
}

void FolderWatch::noteChange() {
    if (!waiting_.isValid())
        waiting_.start();
    // Each change restarts the quiet time, unless the burst has been held long enough.
    const qint64 left = LongestWaitMilliseconds - waiting_.elapsed();
    if (left <= 0) {
        if (!quiet_.isActive())
            quiet_.start(0);
        return;
    }
    quiet_.start(static_cast<int>(std::min<qint64>(QuietMilliseconds, left)));
}

void FolderWatch::tell() {
    waiting_.invalidate();
    // A folder removed and made again under its name is a new folder to watch.
    arm();
    emit folderChanged();
}
