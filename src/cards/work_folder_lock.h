#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Keeps a second copy of the program started from the same folder out of the shared work
// folder: the first copy holds a lock file in the program folder for its whole run.
class WorkFolderLock {
public:
    explicit WorkFolderLock(const QString& programFolder);
    // True when this process now holds the lock; a lock left by a copy that died is taken over.
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
