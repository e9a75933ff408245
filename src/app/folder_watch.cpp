#include "app/folder_watch.h"

#include <QFileSystemWatcher>

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &FolderWatch::tell);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::noteChange);
}

void FolderWatch::watch(const QString& folderWithSlash) {
    if (folderWithSlash == folder_)
        return;
    folder_ = folderWithSlash;
    quiet_.stop();
    waiting_.invalidate();
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty())
        watcher_->removePaths(watched);
    arm();
}

void FolderWatch::arm() {
    // The system watches the folder itself, not its name: "/" left at the end is the same
    // folder. A folder that is gone or unreadable is not watched; the list shows it empty.
    if (!folder_.isEmpty() && watcher_->directories().isEmpty())
        watcher_->addPath(folder_);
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
