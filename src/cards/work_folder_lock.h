#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Keeps a second copy of the program started from the same folder out of the shared work
// folder: the first copy holds the lock file "TEMP.lock" in the program folder for its whole run
// and removes it on the way out.
class WorkFolderLock {
public:
    explicit WorkFolderLock(const QString& programFolderWithSlash);

    // False only when another running copy holds the lock. A lock left by a copy that died is
    // taken over. A program folder where no lock file can be made at all (read-only) runs
    // unguarded, as the program always did, rather than refusing to start.
    bool acquire();
    // Whether this process holds the lock now.
    bool held() const { return lock_->isLocked(); }
    // Gives the lock up and removes the lock file, as the last step of leaving the program.
    void release() { lock_->unlock(); }

private:
    std::unique_ptr<QLockFile> lock_;
};
