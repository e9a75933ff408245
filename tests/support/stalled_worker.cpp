#include "stalled_worker.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StalledWorker::StalledWorker(std::chrono::milliseconds latestRelease)
    : pipe_((folder_.path() / "stall").string()) {
    if (::mkfifo(pipe_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    ::setenv("KARTOTEKA_STALLING_PIPE", pipe_.c_str(), 1);
    watchdog_ = std::thread([this, latestRelease] {
        {
            std::unique_lock lock(mutex_);
            if (released_.wait_for(lock, latestRelease, [this] { return writer_ >= 0; }))
                return;
        }
        release();
    });
}

StalledWorker::~StalledWorker() {
    release();
    watchdog_.join();
    ::unsetenv("KARTOTEKA_STALLING_PIPE");
    std::lock_guard lock(mutex_);
    ::close(writer_);
}

void StalledWorker::release() {
    std::lock_guard lock(mutex_);
    if (writer_ >= 0)
        return;
    // Opening the other end wakes every opener waiting; kept open, it lets later ones pass.
    // Without a waiting reader a non-blocking writer is refused, so a reader end comes first.
    const int reader = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_ = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0)
        ::close(reader);
    released_.notify_all();
}

int threadsNamed(const std::string& name) {
    int count = 0;
    std::error_code gone; // a thread may end while it is looked at
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", gone)) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            ++count;
    }
    return count;
}
