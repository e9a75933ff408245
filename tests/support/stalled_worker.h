#pragma once

#include "temp_folder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Makes a worker hang in a system call, as one reading a stalled network share does: the engine
// library library() waits in the kernel, opening a named pipe, until release(). Whatever a test
// does, every waiting worker is let go at the latest after the given time, so that code which
// waits for its workers is held up for that long instead of for ever.
class StalledWorker {
public:
    explicit StalledWorker(std::chrono::milliseconds latestRelease = std::chrono::seconds(5));
    ~StalledWorker();
    StalledWorker(const StalledWorker&) = delete;
    StalledWorker& operator=(const StalledWorker&) = delete;

    static std::string library() { return STALLING_ENGINE_LIBRARY; }
    // Lets every waiting worker go on now, and any later one pass at once.
    void release();

private:
    TempFolder folder_;
    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable released_;
    int writer_ = -1; // guarded by mutex_
    std::thread watchdog_;
};

// The threads of the test process whose name is name.
int threadsNamed(const std::string& name);
