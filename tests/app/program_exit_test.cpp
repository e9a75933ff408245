// The program itself, started from a folder of its own as a user starts it, and told to end as
// a logout does: what it leaves in its program folder.

#include "card_files.h"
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

// Starts the program copied into programFolder, with a card to open when given; -1 when it
// could not be started.
pid_t startProgram(const fs::path& programFolder, const std::string& card = {}) {
    const fs::path executable = programFolder / "kartoteka";
    std::error_code error;
    if (!fs::exists(executable)) {
        fs::create_hard_link(KARTOTEKA_PROGRAM, executable, error);
        if (error)
            fs::copy_file(KARTOTEKA_PROGRAM, executable);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (card.empty())
            ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(executable.c_str(), executable.c_str(), card.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Waits until the program's window is up (it then catches SIGTERM); false after a minute.
bool waitUntilUp(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catchesSignal(child, SIGTERM) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return catchesSignal(child, SIGTERM);
}

// Waits up to 20 s for the process to end; its exit code, or -1 when it did not exit by
// itself (it is killed then: a box it shows would wait for a person for ever).
int exitCodeOf(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, LeavesNeitherTheLockFileNorWorkFilesBehind) {
    TempFolder program;
    const pid_t child = startProgram(program.path());
    ASSERT_GT(child, 0);
    const bool ready = waitUntilUp(child);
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
    EXPECT_FALSE(fs::exists(program.path() / "TEMP.socket"));
}

// A card opened from the file manager while the program runs: the second copy hands it over
// and ends, and the running copy opens the card's folder, which last.file then names.
TEST(Program, ASecondStartHandsItsCardToTheRunningCopy) {
    TempFolder program;
    TempFolder cards;
    fs::create_directories(cards.path() / "karty");
    const std::string card = (cards.path() / "karty/Jan.krt").string();
    writeCardFile(QString::fromStdString(card), QStringLiteral("Jan"),
                  {{}, QStringLiteral("Poznámka"), std::nullopt});

    const pid_t first = startProgram(program.path());
    ASSERT_GT(first, 0);
    const bool up = waitUntilUp(first);
    EXPECT_FALSE(fs::exists(program.path() / "last.file"));
    const pid_t second = up ? startProgram(program.path(), card) : -1;
    const int secondExit = second > 0 ? exitCodeOf(second) : -1;
    // The running copy takes the request from its event loop, after the second one ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(program.path() / "last.file") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool remembered = fs::exists(program.path() / "last.file");
    ::kill(first, SIGTERM);
    const int firstExit = exitCodeOf(first);

    ASSERT_TRUE(up) << "the program did not come up";
    EXPECT_EQ(secondExit, 0);
    EXPECT_EQ(firstExit, 0);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(TempFolder::read(program.path() / "last.file"),
              (cards.path() / "karty").string() + "\r\n");
}

} // namespace
