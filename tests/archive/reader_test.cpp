/*
 * Checks ArchiveReader on archives made by writeArchive, by Python's zipfile and by the 7z
 * command, and on broken ones. Each case opens an archive by path or from a stream. It then reads
 * the item count, paths, sizes and folder flags, or extracts through unpacked or through
 * extractItems, whose callback gives an output stream per index. Failures are compared as texts
 * from errorOf: a file that is no archive, a missing file, a pipe or folder, an encrypted entry,
 * damaged or cut archives, and an entry that unpacks past its declared size. Other cases show the
 * reader keeps the archive as opened when its file is replaced or deleted, and that closing and
 * reopening start afresh.
 */
#include "archive_test_support.h"

#include "archive/wide_text.h"
#include "hostile_cards.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>

namespace {

using namespace sevenzip;

// 230 KiB of a fixed pattern that mixes each index with its higher bits, so the picture entry is
// large and the same on every run.
std::string bitmapBytes() {
    std::string bytes(230 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) ^ (i >> 9));
    return bytes;
}

// Zip archives made by Python, whose names may be anything a Zip file can hold.
std::string pythonArchive(const std::filesystem::path& file, const Files& entries) {
    // Names and contents go to the script as arguments, never into its text, so no name needs
    // quoting; entry i is argv[2 + 2i] and its bytes argv[3 + 2i], e.g. the second entry uses
    // argv[4] and argv[5], with argv[1] the archive.
    std::string script = "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n";
    std::vector<std::string> arguments{file.string()};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        script += "    z.writestr(sys.argv[" + std::to_string(2 + 2 * i) + "], sys.argv[" +
                  std::to_string(3 + 2 * i) + "])\n";
        arguments.push_back(entries[i].first);
        arguments.push_back(entries[i].second);
    }
    runPython(script, arguments);
    return file.string();
}

class ReaderTest : public ArchiveTest {
protected:
    // Each call with the same name writes over the same file in the temporary folder.
    std::string archive(const Files& entries, const char* name = "card.krt") {
        const auto file = temp_.path() / name;
        writeArchive(file, entries);
        return file.string();
    }
};

TEST_F(ReaderTest, WrittenEntriesReadBackWithNamesSizesAndBytes) {
    const Files entries{{"Žluťoučký kůň.tbl", "Předmět\tHodnota\r\n"},
                        {"Žluťoučký kůň.txt", ""},
                        {"Žluťoučký kůň1.bmp", bitmapBytes()},
                        {"sub/deeper/příloha.txt", "in a sub-folder"}};
    const std::string file = archive(entries);
    ArchiveReader reader(engine());
    reader.openArchiveFile(file);
    ASSERT_EQ(reader.itemCount(), entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        // Items come back in the order they were written, with names turned from the engine's wide
        // text into UTF-8.
        EXPECT_EQ(toUtf8(reader.itemPath(i)), entries[i].first);
        EXPECT_EQ(reader.itemSize(i), static_cast<std::int64_t>(entries[i].second.size()));
        EXPECT_FALSE(reader.isItemFolder(i));
    }
    // Sorting moves sub/deeper/příloha.txt to the front, as its first byte is below the UTF-8 lead
    // byte of Ž; unpacked is compared in that name order.
    Files expected = entries;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unpacked(reader), expected);
    EXPECT_EQ(unpacked(reader), expected) << "a second pass reads the same";
}

TEST_F(ReaderTest, ArchiveWithoutEntriesHasNothingToUnpack) {
    ArchiveReader reader(engine());
    reader.openArchiveFile(archive({}));
    EXPECT_EQ(reader.itemCount(), 0u);
    EXPECT_TRUE(unpacked(reader).empty());
}

TEST_F(ReaderTest, FolderEntryIsToldApartFromFiles) {
    // zipfile stores a name ending in a slash as a folder entry; the reader gives it without the
    // slash.
    const std::string file =
        pythonArchive(temp_.path() / "folder.zip", {{"empty/", ""}, {"empty.txt", "file"}});
    ArchiveReader reader(engine());
    reader.openArchiveFile(file);
    ASSERT_EQ(reader.itemCount(), 2u);
    EXPECT_EQ(reader.itemPath(0), L"empty");
    EXPECT_TRUE(reader.isItemFolder(0));
    EXPECT_FALSE(reader.isItemFolder(1));
}

TEST_F(ReaderTest, FileThatIsNotAnArchiveFailsWithTheCodesTextAndLeavesNothingOpen) {
    const auto file = temp_.write("card.krt", "Předmět\tHodnota\r\nthis is no Zip archive\r\n");
    ArchiveReader reader(engine());
    // The text is the one resultCodeText gives for S_FALSE; afterwards unpacked finds no archive
    // open, so the failed open kept nothing.
    EXPECT_EQ(errorOf([&] { reader.openArchiveFile(file.string()); }), resultCodeText(S_FALSE));
    EXPECT_EQ(errorOf([&] { unpacked(reader); }), "No archive is open");
}

TEST_F(ReaderTest, MissingFileCannotBeOpened) {
    const std::string missing = (temp_.path() / "missing.krt").string();
    // The message quotes the path and appends the system's text for a missing file.
    EXPECT_EQ(errorOf([&] { ArchiveReader(engine()).openArchiveFile(missing); }),
              "Cannot open file \"" + missing + "\". Soubor nebo složka neexistuje");
}

// What is not a plain file is refused at once, with a Czech reason: a named pipe with nobody
// writing (as a stalled share behaves) would otherwise hold the program for ever.
TEST_F(ReaderTest, ANamedPipeOrAFolderInACardsPlaceIsRefusedWithoutWaiting) {
    const std::string pipe = (temp_.path() / "pipe.krt").string();
    const std::string folder = (temp_.path() / "folder.krt").string();
    // A named pipe with no writer: opening it for reading would block.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // Lets a reader that waits at the pipe go after a while, so that the test ends either way.
    std::promise<void> done;
    // If 3 seconds pass without the signal, it opens the read end without blocking, which lets the
    // write end open without blocking too (a FIFO refuses that while no reader has it open);
    // closing both ends the wait of any reader held in open.
    std::thread watchdog([&pipe, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
            return;
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        ::close(reader);
    });
    for (const std::string& path : {pipe, folder}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf([&] { ArchiveReader(engine()).openArchiveFile(path); }),
                  "Cannot open file \"" + path +
                      "\". Nejde o obyčejný soubor (ale například o pojmenovanou rouru, "
                      "zařízení nebo složku), proto se nečte");
        // The bound of 1 second is below the watchdog's 3, so a reader that waited at the pipe
        // fails here instead of passing late.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << path;
    }
    // Lets the watchdog go without touching the pipe; join waits for it before the case ends.
    done.set_value();
    watchdog.join();
}

// While a card is read, another program may replace or delete its file (a synchronisation
// tool, say): the reader goes on reading the card as it was opened, and the file on the disk is
// whatever the other program left there, untouched by the reading.
class CardFileChangedWhileReadTest : public ReaderTest, public testing::WithParamInterface<bool> {};

TEST_P(CardFileChangedWhileReadTest, ReaderReadsItsOwnBytesAndLeavesTheFileAlone) {
    // true replaces the file by renaming another archive over it, false deletes it; either happens
    // after the open and before any extraction.
    const bool replaced = GetParam();
    const std::string file = archive({{"card.txt", "as opened"}});
    ArchiveReader reader(engine());
    reader.openArchiveFile(file);
    std::string replacement;
    if (replaced) {
        writeArchive(temp_.path() / "other.krt", {{"card.txt", "written meanwhile"}});
        // Keeps the replacement's bytes, to check later that closing the reader did not change
        // them.
        replacement = TempFolder::read(temp_.path() / "other.krt");
        std::filesystem::rename(temp_.path() / "other.krt", file);
    } else {
        std::filesystem::remove(file);
    }
    // The entry comes out as it was when opened, not as written meanwhile.
    EXPECT_EQ(unpacked(reader), (Files{{"card.txt", "as opened"}}));
    reader.closeArchive();
    if (replaced)
        EXPECT_EQ(TempFolder::read(file), replacement);
    else
        EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(ReplacedOrDeleted, CardFileChangedWhileReadTest, testing::Bool());

TEST_F(ReaderTest, ClosingEndsTheOpenStateAndAFreshOpenWorks) {
    const std::string file = archive({{"card.txt", "note"}});
    ArchiveReader reader(engine());
    reader.openArchiveFile(file);
    reader.closeArchive();
    // After closeArchive every query fails as if nothing had been opened.
    EXPECT_EQ(errorOf([&] { reader.itemCount(); }), "No archive is open");
    reader.openArchiveFile(file);
    EXPECT_EQ(reader.itemCount(), 1u);
}

TEST_F(ReaderTest, ChosenEntriesGoToTheirStreamsAndANullStreamSkipsOne) {
    const std::string file = archive({{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}});
    ArchiveReader reader(engine());
    reader.openArchiveFile(file);
    std::map<std::uint32_t, MemoryStream> outputs;
    std::vector<std::uint32_t> asked;
    // The callback is asked once per index, in order, and a null answer skips that entry.
    reader.extractItems({0, 1, 2}, [&](std::uint32_t index) -> ByteStream* {
        asked.push_back(index);
        return index == 1 ? nullptr : &outputs[index];
    });
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{0, 1, 2}));
    // operator[] makes a stream only when the callback asks for it, so two streams show that index
    // 1 got none.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].bytes(), "first");
    EXPECT_EQ(outputs[2].bytes(), "third");
}

TEST_F(ReaderTest, OpensAnArchiveFromAStream) {
    const std::string file = archive({{"m.txt", "in memory"}});
    ArchiveReader reader(engine());
    // The archive's bytes go in as a MemoryStream that the reader takes over through the
    // unique_ptr.
    reader.openArchiveStream(std::make_unique<MemoryStream>(TempFolder::read(file)));
    EXPECT_EQ(unpacked(reader), (Files{{"m.txt", "in memory"}}));
}

// A failing output is raised as it is once the engine has returned, and the next extraction
// starts clean: no error and no output of the failed one is left over.
TEST_F(ReaderTest, AnOutputThatThrowsStopsTheExtractionAndTheNextOneStartsClean) {
    // card.txt sorts before card1.bmp ('.' is below '1'), so the entries are already in the order
    // unpacked is compared in.
    const Files entries{{"card.txt", "note"}, {"card1.bmp", bitmapBytes()}};
    ArchiveReader reader(engine());
    reader.openArchiveFile(archive(entries));
    MemoryStream first;
    int asked = 0;
    EXPECT_EQ(errorOf([&] {
                  // Throws on index 1, after index 0 got its stream.
                  reader.extractItems({0, 1}, [&](std::uint32_t index) -> ByteStream* {
                      ++asked;
                      if (index == 1)
                          throw AppError("no room for the picture");
                      return &first;
                  });
              }),
              "no room for the picture");
    // Both indexes were asked before the throw ended the extraction.
    EXPECT_EQ(asked, 2);
    // A full extraction after the failure yields every entry, with nothing left of the failed run.
    EXPECT_EQ(unpacked(reader), entries);
}

// The card layer holds a member's declared size against its limit before it unpacks, which bounds
// the work only because the engine stops an entry at that size: x1.bmp declares 230 454 bytes
// and unpacks to 4 GB.
TEST_F(ReaderTest, AnEntryThatUnpacksPastItsDeclaredSizeStopsThere) {
    const auto file = temp_.path() / "lying.krt";
    writeHostileCard("picture-lying", file, "x");
    ArchiveReader reader(engine());
    reader.openArchiveFile(file.string());
    ASSERT_EQ(toUtf8(reader.itemPath(2)), "x1.bmp");
    // The declared size is what the card layer checks; the extraction below must not pass it.
    ASSERT_EQ(reader.itemSize(2), 230454);
    MemoryStream output;
    const auto started = std::chrono::steady_clock::now();
    // Every index gets the same output, and the engine's data error names the entry.
    EXPECT_EQ(errorOf([&] { reader.extractItems({2}, [&](std::uint32_t) { return &output; }); }),
              "Nelze rozbalit \"x1.bmp\": chyba dat");
    // At most the declared 230454 bytes reach the output.
    EXPECT_LE(output.bytes().size(), 230454u);
    // Unpacking the 4 GB into nowhere would take many seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// A card encrypted by another tool: the program knows no passwords and says why it cannot read it.
TEST_F(ReaderTest, EncryptedEntryIsRefusedWithTheReason) {
    temp_.write("plain/secret.txt", "only with the password");
    const std::string encrypted = (temp_.path() / "secret.zip").string();
    // 7z encrypts the entry with ZipCrypto under a password, and the reader is given none.
    const ProgramRun made = runProgram({"7z", "a", "-tzip", "-pheslo", "-mem=ZipCrypto", encrypted,
                                        (temp_.path() / "plain/secret.txt").string()},
                                       ErrorOutput::Merged);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ArchiveReader reader(engine());
    // Opening succeeds; the refusal comes only when the entry is unpacked.
    reader.openArchiveFile(encrypted);
    EXPECT_EQ(errorOf([&] { unpacked(reader); }), "Archiv je zašifrovaný a heslo nebylo zadáno");
}

// Damaged archives: the card must not open as if it were whole.
class DamagedArchiveTest : public ReaderTest {
protected:
    // Builds a three-entry archive, hands its bytes and the data offset of the second entry,
    // card1.bmp, to damage, and writes the result as damaged.krt.
    std::string damaged(const std::function<void(std::string&, std::size_t dataStart)>& damage) {
        const std::string file = archive({{"card.tbl", std::string(3000, 't')},
                                          {"card1.bmp", bitmapBytes()},
                                          {"card.txt", "last"}},
                                         "whole.krt");
        std::string bytes = TempFolder::read(file);
        // The second local header, and where its data starts.
        const std::size_t header = bytes.find("PK\3\4", 4);
        // A local header is 30 bytes, with the name length at offset 26 and the extra-field length
        // at 28, each a little-endian 16-bit value; data starts after both, e.g. at header + 39
        // for card1.bmp's 9-byte name with no extra field.
        const std::size_t nameLength = static_cast<unsigned char>(bytes[header + 26]) +
                                       256 * static_cast<unsigned char>(bytes[header + 27]);
        const std::size_t extraLength = static_cast<unsigned char>(bytes[header + 28]) +
                                        256 * static_cast<unsigned char>(bytes[header + 29]);
        damage(bytes, header + 30 + nameLength + extraLength);
        return temp_.write("damaged.krt", bytes).string();
    }
    std::string openAndExtract(const std::string& file) {
        // Returns the error text of opening or extracting, or <no error> if both go through.
        return errorOf([&] {
            ArchiveReader reader(engine());
            reader.openArchiveFile(file);
            unpacked(reader);
        });
    }
};

TEST_F(DamagedArchiveTest, FlippedByteInAnEntryNamesTheEntry) {
    const std::string file =
        damaged([](std::string& bytes, std::size_t data) { bytes[data + 500] ^= 0x5A; });
    const std::string error = openAndExtract(file);
    EXPECT_TRUE(error == "Nelze rozbalit \"card1.bmp\": chyba CRC" ||
                error == "Nelze rozbalit \"card1.bmp\": chyba dat")
        << error;
}

TEST_F(DamagedArchiveTest, ArchiveCutInTheMiddleOfAnEntryIsRefused) {
    const std::string file =
        damaged([](std::string& bytes, std::size_t data) { bytes.resize(data + 1000); });
    // The error names the archive file, not an entry.
    EXPECT_EQ(openAndExtract(file), "Nelze číst \"" + file + "\": neočekávaný konec archivu");
}

TEST_F(DamagedArchiveTest, ArchiveCutJustBeforeItsCentralDirectoryIsRefused) {
    const std::string file =
        damaged([](std::string& bytes, std::size_t) { bytes.resize(bytes.find("PK\1\2")); });
    EXPECT_EQ(openAndExtract(file), "Nelze číst \"" + file + "\": neočekávaný konec archivu");
}

} // namespace
