/*
 * Checks ArchiveWriter: entries are queued by path with addFileEntry, a pack level is set, and
 * writeArchiveFile writes the archive. The result is read back with ArchiveReader, extracted, or
 * inspected by Python's zipfile. Queuing takes an entry's time and attributes and writing takes
 * its contents, while missing paths, folders and named pipes are left out. A failed or killed
 * write keeps the previous archive, and namesIn shows no leftover beside it except the hidden
 * replacement file a killed process leaves, which removeAbandonedReplacements clears. The
 * fixture's target lies in a cards folder that SetUp creates.
 */
#include "archive_test_support.h"

#include "archive/replacing_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

namespace {

using namespace sevenzip;

class WriterTest : public ArchiveTest {
protected:
    std::string target() const { return (temp_.path() / "cards" / "card.krt").string(); }
    void SetUp() override { std::filesystem::create_directories(temp_.path() / "cards"); }

    // Entry paths in the order the archive holds them.
    std::vector<std::wstring> entryPaths(const std::string& file) {
        // Reads only the listing, in archive order, without extracting.
        ArchiveReader reader(engine());
        reader.openArchiveFile(file);
        std::vector<std::wstring> paths;
        for (std::uint32_t i = 0; i < reader.itemCount(); ++i)
            paths.push_back(reader.itemPath(i));
        return paths;
    }
    // Every name in a folder, sorted: a leftover of a write would show among them.
    std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

class CardSaveTest : public WriterTest, public testing::WithParamInterface<bool> {};

TEST_P(CardSaveTest, QueuesTableNoteAndPictureOnlyWhenItExists) {
    const bool withPicture = GetParam();
    const auto table = temp_.write("work/Kůň.tbl", "table");
    const auto note = temp_.write("work/Kůň.txt", "note");
    const auto picture = temp_.path() / "work/Kůň1.bmp";
    if (withPicture)
        temp_.write("work/Kůň1.bmp", "BM picture");
    ArchiveWriter writer(engine());
    writer.addFileEntry(table.string(), L"Kůň.tbl");
    writer.addFileEntry(note.string(), L"Kůň.txt");
    // The picture is queued even when it does not exist; the writer then leaves it out.
    writer.addFileEntry(picture.string(), L"Kůň1.bmp");
    writer.setPackLevel(2);
    writer.writeArchiveFile(target());
    std::vector<std::wstring> expected{L"Kůň.tbl", L"Kůň.txt"};
    if (withPicture)
        expected.push_back(L"Kůň1.bmp");
    EXPECT_EQ(entryPaths(target()), expected);
    // Only the card itself remains in the folder, with no replacement file beside it.
    EXPECT_EQ(namesIn(temp_.path() / "cards"), std::vector<std::string>{"card.krt"});
}

INSTANTIATE_TEST_SUITE_P(Picture, CardSaveTest, testing::Bool());

TEST_F(WriterTest, NewCardIsAnArchiveWithoutEntries) {
    ArchiveWriter writer(engine());
    writer.setPackLevel(3);
    writer.writeArchiveFile(target());
    EXPECT_TRUE(entryPaths(target()).empty());
    // zipfile must open the archive too and count no names.
    EXPECT_EQ(runPython("import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))",
                        {target()}),
              "0\n");
}

TEST_F(WriterTest, TimesAndAttributesAreTakenWhenQueuedAndContentsWhenWritten) {
    const auto source = temp_.write("work/card.txt", "queued contents");
    const timeval queuedTimes[2] = {{978307200, 0}, {978307200, 0}}; // 2001-01-01 00:00 UTC
    // Sets both access and modification time before queuing, and the mode to 0640.
    ASSERT_EQ(utimes(source.c_str(), queuedTimes), 0);
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    ArchiveWriter writer(engine());
    writer.addFileEntry(source.string(), L"card.txt");

    // Changed after queuing: the archive must hold these contents but the earlier time and mode.
    temp_.write("work/card.txt", "contents written later, and longer");
    ASSERT_EQ(chmod(source.c_str(), 0600), 0);
    writer.writeArchiveFile(target());

    // The time as the Zip entry's own field has it, in local time.
    EXPECT_EQ(runPython("import sys, time, zipfile\n"
                        "i = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
                        "print(i.date_time == time.localtime(978307200)[:6])",
                        {target()}),
              "True\n");
    EXPECT_EQ(extracted(target()), (Files{{"card.txt", "contents written later, and longer"}}));
    // The attributes are stored as given: the Unix mode when queued, then 0x8000 and the
    // archive bit; the engine's own reading keeps only the Unix part.
    EXPECT_EQ(
        runPython(
            "import sys, zipfile\n"
            "i = zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
            "print(oct(i.external_attr >> 16), hex(i.external_attr & 0xFFFF), i.create_system)",
            {target()}),
        "0o100640 0x8020 3\n");
}

TEST_F(WriterTest, MissingFileIsLeftOutWithoutAnError) {
    const auto present = temp_.write("work/present.txt", "here");
    ArchiveWriter writer(engine());
    writer.addFileEntry((temp_.path() / "work/missing.txt").string(), L"missing.txt");
    // A folder and a named pipe are dropped like the missing path; present.txt, queued last, is
    // kept.
    writer.addFileEntry((temp_.path() / "work").string(), L"a folder is no file");
    const auto pipe = temp_.path() / "work/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    writer.addFileEntry(pipe.string(), L"nor is a named pipe, which must not hang the program");
    writer.addFileEntry(present.string(), L"present.txt");
    writer.writeArchiveFile(target());
    EXPECT_EQ(entryPaths(target()), std::vector<std::wstring>{L"present.txt"});
}

TEST_F(WriterTest, WritingTwiceWritesTheSameEntriesIntoNewArchives) {
    ArchiveWriter writer(engine());
    writer.addFileEntry(temp_.write("work/a.txt", "a").string(), L"a.txt");
    // The entry name sets the path in the archive, here inside dir, whatever folder the source
    // file is in.
    writer.addFileEntry(temp_.write("work/b.txt", "b").string(), L"dir/b.txt");
    const std::string second = (temp_.path() / "cards" / "second.krt").string();
    writer.writeArchiveFile(target());
    // The queue is not used up by the first write.
    writer.writeArchiveFile(second);
    const Files expected{{"a.txt", "a"}, {"dir/b.txt", "b"}};
    EXPECT_EQ(extracted(target()), expected);
    EXPECT_EQ(extracted(second), expected);
}

struct LevelCase {
    std::uint32_t level;
    int zipMethod; // as Python's zipfile names it: 0 stored, 8 deflated
    friend void PrintTo(const LevelCase& c, std::ostream* out) {
        *out << "level " << c.level << ", method " << c.zipMethod;
    }
};

class PackLevelTest : public WriterTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(PackLevelTest, LevelReachesTheEngine) {
    ArchiveWriter writer(engine());
    writer.addFileEntry(temp_.write("work/x.txt", std::string(5000, 'x')).string(), L"x.txt");
    writer.setPackLevel(GetParam().level);
    writer.writeArchiveFile(target());
    EXPECT_EQ(runPython("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0]"
                        ".compress_type)",
                        {target()}),
              std::to_string(GetParam().zipMethod) + "\n");
}

// Level 0 stores and levels 2 and 3 deflate, as compress_type shows.
INSTANTIATE_TEST_SUITE_P(Levels, PackLevelTest,
                         testing::Values(LevelCase{0, 0}, LevelCase{2, 8}, LevelCase{3, 8}));

TEST_F(WriterTest, FailedWriteLeavesThePreviousArchiveAndNoLeftovers) {
    writeArchive(target(), {{"old.txt", "the good old card"}});
    const std::string before = TempFolder::read(target());
    const auto second = temp_.write("work/b.txt", "b");
    ArchiveWriter writer(engine());
    writer.addFileEntry(temp_.write("work/a.txt", "a").string(), L"a.txt");
    writer.addFileEntry(second.string(), L"b.txt");
    writer.addFileEntry(temp_.write("work/c.txt", "c").string(), L"c.txt");
    // b.txt disappears after it was queued, so the write fails partway through its entries.
    std::filesystem::remove(second);
    EXPECT_EQ(errorOf([&] { writer.writeArchiveFile(target()); }),
              "Cannot open file \"" + second.string() + "\". Soubor nebo složka neexistuje");
    // The old card is byte for byte as before, and no file of the failed write remains.
    EXPECT_EQ(TempFolder::read(target()), before);
    EXPECT_EQ(namesIn(temp_.path() / "cards"), std::vector<std::string>{"card.krt"});
}

TEST_F(WriterTest, ProcessKilledWhileWritingLeavesThePreviousArchive) {
    writeArchive(target(), {{"old.txt", "the good old card"}});
    const std::string before = TempFolder::read(target());
    const auto source = temp_.write("work/new.txt", std::string(300000, 'n'));
    // The write runs in a child process so that its death by signal does not end the test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The system ends the process (SIGXFSZ) at the first write past 64 kB, in the middle of
        // the stored entry, as a crash or a power cut would.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit smallFiles{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &smallFiles);
        ArchiveWriter writer(engine());
        writer.addFileEntry(source.string(), L"new.txt");
        // Stored, the 300000 bytes of new.txt must pass the 64 kB limit.
        writer.setPackLevel(0);
        writer.writeArchiveFile(target());
        _exit(0); // not reached
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have died of a signal, not finished the write.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(TempFolder::read(target()), before);
    EXPECT_EQ(extracted(target()), (Files{{"old.txt", "the good old card"}}));
    // What the killed write leaves is hidden, does not pass for a card, and goes with the next
    // clean-up; the file of a write still running stays, as do files of other names.
    std::vector<std::string> left = namesIn(temp_.path() / "cards");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], "card.krt");
    EXPECT_TRUE(isReplacementName(left[0])) << left[0];
    // A hidden file of another name, which the clean-up must leave alone.
    temp_.write("cards/.kartoteka-notours", "x");
    // Stands for a write still in progress: its replacement file exists while running lives.
    ReplacingFile running(target());
    const std::vector<std::string> withRunning = namesIn(temp_.path() / "cards");

    removeAbandonedReplacements((temp_.path() / "cards").string());

    // Of the four names, only the killed write's file should go, leaving card.krt, the other-named
    // file and the running write's file: three in all.
    std::vector<std::string> expected = withRunning;
    expected.erase(std::find(expected.begin(), expected.end(), left[0]));
    EXPECT_EQ(namesIn(temp_.path() / "cards"), expected);
    EXPECT_EQ(expected.size(), 3u);
}

// The new file of a write has a short name of its own, so a card named as long as the file
// system allows can be written and replaced.
TEST_F(WriterTest, TargetWithTheLongestNameTheFileSystemAllows) {
    // 251 'k' plus .krt give 255 bytes; the second write replaces the archive of the first.
    const std::string longName =
        (temp_.path() / "cards" / (std::string(251, 'k') + ".krt")).string();
    writeArchive(longName, {{"old.txt", "old"}});
    writeArchive(longName, {{"new.txt", "new"}});
    EXPECT_EQ(extracted(longName), (Files{{"new.txt", "new"}}));
    // Only the card is left, holding the second write's entry.
    EXPECT_EQ(namesIn(temp_.path() / "cards"),
              std::vector<std::string>{std::string(251, 'k') + ".krt"});
}

TEST_F(WriterTest, TargetThatCannotBeCreatedIsReportedBeforeTheEngineRuns) {
    const std::string target = (temp_.path() / "no-such-folder" / "card.krt").string();
    ArchiveWriter writer(engine());
    // The folder does not exist, so creating the file fails and the error names the target.
    EXPECT_EQ(errorOf([&] { writer.writeArchiveFile(target); }),
              "Cannot create file \"" + target + "\". Soubor nebo složka neexistuje");
}

TEST_F(WriterTest, ReplacedArchiveKeepsItsPermissions) {
    writeArchive(target(), {{"old.txt", "old"}});
    ASSERT_EQ(chmod(target().c_str(), 0640), 0);
    writeArchive(target(), {{"new.txt", "new"}});
    // Masking with 07777 keeps the permission bits and drops the file type.
    struct stat facts {};
    ASSERT_EQ(stat(target().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    EXPECT_EQ(extracted(target()), (Files{{"new.txt", "new"}}));
}

} // namespace
