#include "cards/work_folder_lock.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another copy of the program: a child process that takes the lock, says whether it got it, and
// ends without releasing it (the program ends with _Exit) once told to.
class OtherCopy {
public:
    explicit OtherCopy(const QString& programFolder) {
        if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            WorkFolderLock lock(programFolder);
            const char got = lock.acquire() && lock.held() ? 'y' : 'n';
            char go = 0;
            if (::write(toParent_[1], &got, 1) != 1 || ::read(toChild_[0], &go, 1) != 1)
                ::_exit(2);
            ::_exit(0);
        }
    }
    // Whether the copy holds the lock (false when it could not start).
    bool holdsLock() {
        char got = 0;
        return pid_ > 0 && ::read(toParent_[0], &got, 1) == 1 && got == 'y';
    }
    // Lets the copy end and waits for it.
    bool end() {
        const char go = 'x';
        int status = 0;
        return ::write(toChild_[1], &go, 1) == 1 && ::waitpid(pid_, &status, 0) == pid_ &&
               WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~OtherCopy() {
        for (int end : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
            if (end >= 0)
                ::close(end);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

private:
    int toParent_[2]{-1, -1};
    int toChild_[2]{-1, -1};
    pid_t pid_ = -1;
};

TEST(WorkFolderLock, ASecondCopyIsRefusedWhileTheFirstRunsAndTakesOverWhenItDied) {
    TempFolder folder;
    const QString programFolder = QString::fromStdString(folder.withSlash());
    OtherCopy first(programFolder);
    ASSERT_TRUE(first.holdsLock());

    WorkFolderLock second(programFolder);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.held());

    ASSERT_TRUE(first.end());
    // The first copy ended without removing its lock file, as the program's exit does.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "TEMP.lock"));
    WorkFolderLock third(programFolder);
    EXPECT_TRUE(third.acquire());
    EXPECT_TRUE(third.held());
}

TEST(WorkFolderLock, AFolderWhereNoLockCanBeMadeRunsUnguarded) {
    TempFolder folder;
    WorkFolderLock lock(QString::fromStdString(folder.withSlash() + "chybi/"));
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.held());
}

} // namespace
