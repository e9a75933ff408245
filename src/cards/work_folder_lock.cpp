#include "cards/work_folder_lock.h"

WorkFolderLock::WorkFolderLock(const QString& programFolderWithSlash)
    : lock_(std::make_unique<QLockFile>(programFolderWithSlash + QStringLiteral("TEMP.lock"))) {
    // A lock is stale only when its process is gone; a running copy never loses it by age.
    lock_->setStaleLockTime(0);
}

bool WorkFolderLock::acquire() {
    if (lock_->tryLock(0))
        return true;
    return lock_->error() != QLockFile::LockFailedError;
}
