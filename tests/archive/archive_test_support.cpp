#include "archive_test_support.h"

#include "archive/wide_text.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

extern char** environ;

ArchiveLibrarySearch engineSearch() {
    // No 7z.so lies in the test's own folder of fixtures, so the installed engine is found.
    return ArchiveLibrarySearch::forProgramFolder("/nonexistent-program-folder/");
}

ComPtr<IArchiveReader> makeReader() {
    return CreateArchiveReader(ZipFormatClassId, engineSearch());
}

ComPtr<IArchiveWriter> makeWriter() {
    return CreateArchiveWriter(ZipFormatClassId, engineSearch());
}

bool isMapped(const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= file.size() &&
            line.compare(line.size() - file.size(), file.size(), file) == 0)
            return true;
    return false;
}

CommandResult runCommand(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    CommandResult result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string runPython(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"python3", "-c", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CommandResult result = runCommand(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

Files filesBelow(const std::filesystem::path& folder) {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.emplace_back(std::filesystem::relative(entry.path(), folder).string(),
                               TempFolder::read(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

void writeArchive(const std::filesystem::path& target, const Files& entries, unsigned level) {
    ComPtr<IArchiveWriter> writer = makeWriter();
    for (const auto& [name, bytes] : entries)
        writer->AddStreamEntry(new MemoryStream(bytes), StreamOwnership::Owned, 0x20, SomeFileTime,
                               SomeFileTime, fromUtf8(name), false, false);
    SetPackLevel(*writer, level);
    writer->WriteArchiveFile(target.string());
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.what();
    }
    return "<no error>";
}

Files ArchiveTest::extracted(const std::string& archive) {
    const auto folder = temp_.path() / "out";
    std::filesystem::remove_all(folder);
    ComPtr<IArchiveReader> reader = makeReader();
    reader->OpenArchiveFile(archive);
    reader->ExtractAllTo(folder.string());
    // An archive without file entries leaves no folder behind.
    return std::filesystem::exists(folder) ? filesBelow(folder) : Files{};
}

void ArchiveTest::TearDown() {
    EXPECT_FALSE(isMapped(InstalledEngine)) << "the engine library is still loaded";
}
