/*
 * Shared helpers for the archive tests. They locate the installed engine library, write and unpack
 * archives through the program's writer and reader, run Python, and capture AppError texts.
 * ArchiveTest loads one engine per test on first use. Its TearDown drops that engine and checks
 * that the library is no longer mapped into the process.
 */
#include "archive_test_support.h"

#include "archive/wide_text.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

ArchiveLibrarySearch engineSearch() {
    // No 7z.so lies in the test's own folder of fixtures, so the installed engine is found.
    return ArchiveLibrarySearch::forProgramFolder("/nonexistent-program-folder/");
}

// Scans /proc/self/maps for a line ending with the file's path; a loaded library appears there
// with its full path as the last field.
bool isMapped(const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= file.size() &&
            line.compare(line.size() - file.size(), file.size(), file) == 0)
            return true;
    return false;
}

// The script runs through -c with stderr merged into the output; a nonzero exit fails the test,
// but the output is still returned.
std::string runPython(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"python3", "-c", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun result = runProgram(command, ErrorOutput::Merged);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// Only regular files count, so empty folders are ignored; sorting makes the result comparable with
// unpacked().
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
    // Each entry's contents come from a file of their own, named by its place in the list.
    TempFolder staging;
    ArchiveEngine engine(engineSearch());
    ArchiveWriter writer(engine);
    // Staged files are named by index, so entries with nested or non-ASCII paths need no folders
    // in the staging area.
    for (std::size_t i = 0; i < entries.size(); ++i)
        writer.addFileEntry(staging.write(std::to_string(i), entries[i].second).string(),
                            fromUtf8(entries[i].first));
    writer.setPackLevel(level);
    writer.writeArchiveFile(target.string());
}

Files unpacked(ArchiveReader& reader) {
    // Folder items are skipped so the result holds only file entries, matching filesBelow().
    std::vector<std::uint32_t> indices;
    for (std::uint32_t index = 0; index < reader.itemCount(); ++index)
        if (!reader.isItemFolder(index))
            indices.push_back(index);
    std::map<std::uint32_t, MemoryStream> outputs;
    // Each item gets its own stream, created in the map on first use; std::map keeps those
    // addresses stable while later items are added.
    reader.extractItems(indices, [&outputs](std::uint32_t index) { return &outputs[index]; });
    Files files;
    for (const auto& [index, stream] : outputs)
        files.emplace_back(toUtf8(reader.itemPath(index)), stream.bytes());
    std::sort(files.begin(), files.end());
    return files;
}

// Only AppError is caught; any other exception escapes and fails the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.what();
    }
    return "<no error>";
}

ArchiveEngine& ArchiveTest::engine() {
    if (!engine_)
        engine_.emplace(engineSearch());
    return *engine_;
}

Files ArchiveTest::extracted(const std::string& archive) {
    ArchiveReader reader(engine());
    reader.openArchiveFile(archive);
    return unpacked(reader);
}

void ArchiveTest::TearDown() {
    // The engine is released before the check, because while it lives it keeps the library mapped.
    engine_.reset();
    EXPECT_FALSE(isMapped(InstalledEngine)) << "the engine library is still loaded";
}
