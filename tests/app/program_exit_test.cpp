// The program itself, started from a folder of its own as a user starts it, and told to end as
// a logout does: what it leaves in its program folder.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Whether the process has its own handler for the signal now (the program installs its
// handler for SIGTERM once its window is up).
bool catchesSignal(pid_t process, int signalNumber) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// Starts the program copied into programFolder; -1 when it could not be started.
pid_t startProgram(const fs::path& programFolder) {
    const fs::path executable = programFolder / "kartoteka";
    std::error_code error;
    fs::create_hard_link(KARTOTEKA_PROGRAM, executable, error);
    if (error)
        fs::copy_file(KARTOTEKA_PROGRAM, executable);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

TEST(Program, LeavesNeitherTheLockFileNorWorkFilesBehind) {
    TempFolder program;
    const pid_t child = startProgram(program.path());
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catchesSignal(child, SIGTERM) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ready = catchesSignal(child, SIGTERM);
    EXPECT_TRUE(fs::exists(program.path() / "TEMP.lock"));
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(ready) << "the program did not come up";

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_directory(program.path() / "FILES"));
    EXPECT_TRUE(fs::is_empty(program.path() / "TEMP"));
    EXPECT_TRUE(fs::exists(program.path() / "colw.ini"));
    EXPECT_FALSE(fs::exists(program.path() / "TEMP.lock"));
}

} // namespace
