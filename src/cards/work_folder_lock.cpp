#include "cards/work_folder_lock.h"

WorkFolderLock::WorkFolderLock(const QString& programFolder)
    : lock_(std::make_unique<QLockFile>(programFolder + QStringLiteral("TEMP.lock"))) {
    // A lock is stale only when its process is gone; a running copy never loses it by age.
    lock_->setStaleLockTime(0);
}

bool WorkFolderLock::acquire() {
    return lock_->tryLock(0);
}
