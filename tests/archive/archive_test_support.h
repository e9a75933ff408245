#pragma once

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/engine_library.h"

#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The real engine as the program finds it: an empty program folder, then the places Linux
// distributions install 7z.so.
ArchiveLibrarySearch engineSearch();
inline constexpr const char* InstalledEngine = "/usr/lib/p7zip/7z.so";

// Whether a file is mapped into this process (a loaded shared library is).
bool isMapped(const std::string& file);

// Runs a Python script with arguments; fails the test when Python fails.
std::string runPython(const std::string& script, const std::vector<std::string>& arguments = {});

// Files as relative path (UTF-8) -> contents.
using Files = std::vector<std::pair<std::string, std::string>>;

// Every regular file below a folder, sorted by path.
Files filesBelow(const std::filesystem::path& folder);

// Writes an archive with the given entries (UTF-8 name -> contents) through our writer.
void writeArchive(const std::filesystem::path& target, const Files& entries, unsigned level = 2);

// What the reader's open archive unpacks to: every file entry by its path, sorted.
Files unpacked(ArchiveReader& reader);

// The text of the AppError an action raises, or "<no error>".
std::string errorOf(const std::function<void()>& action);

// Every archive test ends with the engine library unloaded: the test's engine is gone by then,
// and a reader, writer or engine object left alive would keep it mapped.
class ArchiveTest : public testing::Test {
protected:
    void TearDown() override;

    // The engine of this test, loaded at the first call.
    ArchiveEngine& engine();
    // What our reader unpacks from an archive.
    Files extracted(const std::string& archive);

    TempFolder temp_;

private:
    std::optional<ArchiveEngine> engine_;
};
