#include "archive_test_support.h"

#include "archive/wide_text.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

ArchiveLibrarySearch engineSearch() {
    // No 7z.so lies in the test's own folder of fixtures, so the installed engine is found.
    return ArchiveLibrarySearch::forProgramFolder("/nonexistent-program-folder/");
}

ComPtr<IArchiveReader> makeReader() {
    return createArchiveReader(ZipFormatClassId, engineSearch());
}

ComPtr<IArchiveWriter> makeWriter() {
    return createArchiveWriter(ZipFormatClassId, engineSearch());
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

std::string runPython(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"python3", "-c", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun result = runProgram(command, ErrorOutput::Merged);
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
        writer->addStreamEntry(new MemoryStream(bytes), StreamOwnership::Owned, 0x20, SomeFileTime,
                               SomeFileTime, fromUtf8(name), false, false);
    setPackLevel(*writer, level);
    writer->writeArchiveFile(target.string());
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
    reader->openArchiveFile(archive);
    reader->extractAllTo(folder.string());
    // An archive without file entries leaves no folder behind.
    return std::filesystem::exists(folder) ? filesBelow(folder) : Files{};
}

void ArchiveTest::TearDown() {
    EXPECT_FALSE(isMapped(InstalledEngine)) << "the engine library is still loaded";
}
