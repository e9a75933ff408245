#include "archive_test_support.h"

#include "archive/wide_text.h"
#include "hostile_cards.h"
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

std::string bitmapBytes() {
    std::string bytes(230 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) ^ (i >> 9));
    return bytes;
}

class ReaderTest : public ArchiveTest {
protected:
    std::string archive(const Files& entries, const char* name = "card.krt") {
        const auto file = temp_.path() / name;
        writeArchive(file, entries);
        return file.string();
    }
    std::filesystem::path work() const { return temp_.path() / "work"; }
};

TEST_F(ReaderTest, WrittenEntriesReadBackWithNamesSizesAndBytes) {
    const Files entries{{"Žluťoučký kůň.tbl", "Předmět\tHodnota\r\n"},
                        {"Žluťoučký kůň.txt", ""},
                        {"Žluťoučký kůň1.bmp", bitmapBytes()},
                        {"sub/deeper/příloha.txt", "in a sub-folder"}};
    const std::string file = archive(entries);
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    ASSERT_EQ(reader->itemCount(), entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(toUtf8(reader->itemPath(i)), entries[i].first);
        EXPECT_EQ(reader->itemSize(i), static_cast<std::int64_t>(entries[i].second.size()));
        EXPECT_FALSE(reader->isItemFolder(i));
    }
    reader->extractAllTo(work().string());
    Files expected = entries;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesBelow(work()), expected);
}

class DestinationFolderTest : public ReaderTest, public testing::WithParamInterface<bool> {};

TEST_P(DestinationFolderTest, ReplacesEntriesFilesAndLeavesOthersWithOrWithoutTrailingSlash) {
    const std::string file = archive({{"card.tbl", "new table"}, {"card.txt", "new"}});
    temp_.write("work/card.tbl", "an older and much longer table");
    temp_.write("work/other.txt", "not from the card");
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    reader->extractAllTo(GetParam() ? work().string() + "/" : work().string());
    EXPECT_EQ(filesBelow(work()), (Files{{"card.tbl", "new table"},
                                         {"card.txt", "new"},
                                         {"other.txt", "not from the card"}}));
}

INSTANTIATE_TEST_SUITE_P(TrailingSlash, DestinationFolderTest, testing::Bool());

TEST_F(ReaderTest, ArchiveWithoutEntriesExtractsNothing) {
    const std::string file = archive({});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    EXPECT_EQ(reader->itemCount(), 0u);
    std::filesystem::create_directory(work());
    reader->extractAllTo(work().string());
    EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(ReaderTest, FolderEntryAloneCreatesNothing) {
    const auto file = temp_.path() / "folder.zip";
    {
        ComPtr<IArchiveWriter> writer = makeWriter();
        writer->addStreamEntry(nullptr, StreamOwnership::Reference, 0x10, SomeFileTime,
                               SomeFileTime, L"empty", true, false);
        writer->writeArchiveFile(file.string());
    }
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file.string());
    ASSERT_EQ(reader->itemCount(), 1u);
    EXPECT_TRUE(reader->isItemFolder(0));
    EXPECT_EQ(reader->itemPath(0), L"empty");
    std::filesystem::create_directory(work());
    reader->extractAllTo(work().string());
    EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(ReaderTest, ExtractingTwiceRewritesTheSameFiles) {
    const Files entries{{"a/b.txt", "bytes of b"}, {"c.txt", "bytes of c"}};
    const std::string file = archive(entries);
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    reader->extractAllTo(work().string());
    temp_.write("work/c.txt", "changed meanwhile, and longer than before");
    reader->extractAllTo(work().string());
    EXPECT_EQ(filesBelow(work()), entries);
}

TEST_F(ReaderTest, FileThatIsNotAnArchiveFailsWithTheCodesTextAndWritesNothing) {
    const auto file = temp_.write("card.krt", "Předmět\tHodnota\r\nthis is no Zip archive\r\n");
    std::filesystem::create_directory(work());
    ComPtr<IArchiveReader> reader = makeReader();
    EXPECT_EQ(errorOf([&] { reader->openArchiveFile(file.string()); }), resultCodeText(S_FALSE));
    EXPECT_EQ(errorOf([&] { reader->extractAllTo(work().string()); }), "No archive is open");
    EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(ReaderTest, MissingFileCannotBeOpened) {
    const std::string missing = (temp_.path() / "missing.krt").string();
    EXPECT_EQ(errorOf([&] { makeReader()->openArchiveFile(missing); }),
              "Cannot open file \"" + missing + "\". Soubor nebo složka neexistuje");
}

// What is not a plain file is refused at once, with a Czech reason: a named pipe with nobody
// writing (as a stalled share behaves) would otherwise hold the program for ever.
TEST_F(ReaderTest, ANamedPipeOrAFolderInACardsPlaceIsRefusedWithoutWaiting) {
    const std::string pipe = (temp_.path() / "pipe.krt").string();
    const std::string folder = (temp_.path() / "folder.krt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // Lets a reader that waits at the pipe go after a while, so that the test ends either way.
    std::promise<void> done;
    std::thread watchdog([&pipe, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
            return;
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        ::close(reader);
    });
    for (const std::string& path : {pipe, folder}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf([&] { makeReader()->openArchiveFile(path); }),
                  "Cannot open file \"" + path +
                      "\". Nejde o obyčejný soubor (ale například o pojmenovanou rouru, "
                      "zařízení nebo složku), proto se nečte");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << path;
    }
    done.set_value();
    watchdog.join();
}

TEST_F(ReaderTest, OpenCardFileStaysOpenToOtherProgramsForReadingAndWriting) {
    const std::string file = archive({{"card.txt", "note"}});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    const int forReading = ::open(file.c_str(), O_RDONLY);
    const int forWriting = ::open(file.c_str(), O_WRONLY);
    EXPECT_GE(forReading, 0);
    EXPECT_GE(forWriting, 0);
    ::close(forReading);
    ::close(forWriting);
    reader->extractAllTo(work().string());
    EXPECT_EQ(TempFolder::read(work() / "card.txt"), "note");
}

TEST_F(ReaderTest, ClosingEndsTheOpenStateAndAFreshOpenWorks) {
    const std::string file = archive({{"card.txt", "note"}});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    ComPtr<IInArchive> first = reader->engineReader();
    EXPECT_EQ(reader->engineReader().get(), first.get()) << "one engine reader while open";
    reader->closeArchive();
    EXPECT_EQ(errorOf([&] { reader->itemCount(); }), "No archive is open");
    first.reset();
    reader->openArchiveFile(file);
    EXPECT_EQ(reader->itemCount(), 1u);
}

TEST_F(ReaderTest, ExtractsSingleEntriesToStreamsAndThroughAProvider) {
    const std::string file = archive({{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    MemoryStream single;
    reader->extractItemToStream(1, single, false);
    EXPECT_EQ(single.bytes(), "second");
    MemoryStream tested;
    reader->extractItemToStream(1, tested, true);
    EXPECT_EQ(tested.bytes(), "") << "a test writes nothing";

    std::map<std::uint32_t, MemoryStream> outputs;
    const StreamProvider provider = [](void* sender, std::uint32_t index,
                                       ISequentialOutStream** out) -> HRESULT {
        auto& streams = *static_cast<std::map<std::uint32_t, MemoryStream>*>(sender);
        ComPtr<EngineStream> stream(new EngineStream(&streams[index], StreamOwnership::Reference));
        *out = static_cast<IOutStream*>(stream.detach());
        return S_OK;
    };
    const std::uint32_t chosen[] = {0, 2};
    reader->extractItemsToProvider(chosen, 2, false, &outputs, provider);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].bytes(), "first");
    EXPECT_EQ(outputs[2].bytes(), "third");
    outputs.clear();
    reader->extractAllToProvider(false, &outputs, provider);
    EXPECT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[1].bytes(), "second");
}

TEST_F(ReaderTest, OpensAnArchiveFromAStream) {
    MemoryStream target;
    {
        ComPtr<IArchiveWriter> writer = makeWriter();
        writer->addStreamEntry(new MemoryStream("in memory"), StreamOwnership::Owned, 0x20,
                               SomeFileTime, SomeFileTime, L"m.txt", false, false);
        writer->writeArchiveStream(target);
    }
    std::uint64_t position = 0;
    target.seek(0, 0, position); // the engine reads an archive from the stream's position
    ComPtr<EngineStream> stream(new EngineStream(&target, StreamOwnership::Reference));
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveStream(stream.get());
    MemoryStream out;
    reader->extractItemToStream(0, out, false);
    EXPECT_EQ(out.bytes(), "in memory");
}

struct ProgressLog {
    std::vector<std::pair<bool, std::uint64_t>> calls;
    HRESULT answer = S_OK;
};

HRESULT logProgress(void* sender, bool isTotal, std::uint64_t value) {
    auto& log = *static_cast<ProgressLog*>(sender);
    log.calls.emplace_back(isTotal, value);
    return isTotal ? S_OK : log.answer;
}

TEST_F(ReaderTest, ProgressHandlerSeesTheTotalAndItsNonZeroAnswerStopsTheExtraction) {
    const std::string file = archive({{"card1.bmp", bitmapBytes()}, {"card.txt", "note"}});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    ProgressLog log;
    reader->setProgressHandler(&log, logProgress);
    reader->extractAllTo(work().string());
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.front(), std::make_pair(true, std::uint64_t{230 * 1024 + 4}));
    EXPECT_EQ(log.calls.back(), std::make_pair(false, std::uint64_t{230 * 1024 + 4}));

    log = ProgressLog{{}, E_ABORT};
    EXPECT_EQ(errorOf([&] { reader->extractAllTo(work().string()); }), "Operace byla přerušena");
    EXPECT_FALSE(log.calls.empty());
}

TEST_F(ReaderTest, FailedExtractionLeavesNoOutputBehindForTheNext) {
    const Files entries{{"card.txt", "note"}, {"card1.bmp", bitmapBytes()}};
    const std::string file = archive(entries);
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    ProgressLog log{{}, E_ABORT};
    reader->setProgressHandler(&log, logProgress);
    MemoryStream single;
    EXPECT_EQ(errorOf([&] { reader->extractItemToStream(1, single, false); }),
              "Operace byla přerušena");
    reader->setProgressHandler(nullptr, nullptr);
    reader->extractAllTo(work().string());
    EXPECT_EQ(filesBelow(work()), entries) << "the files, not the failed call's stream";
}

// The card layer holds a member's declared size against its limit before it unpacks, which bounds
// the work only because the engine stops an entry at that size: x1.bmp declares 230 454 bytes
// and unpacks to 4 GB.
TEST_F(ReaderTest, AnEntryThatUnpacksPastItsDeclaredSizeStopsThere) {
    const auto file = temp_.path() / "lying.krt";
    writeHostileCard("picture-lying", file, "x");
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file.string());
    ASSERT_EQ(toUtf8(reader->itemPath(2)), "x1.bmp");
    ASSERT_EQ(reader->itemSize(2), 230454);
    ProgressLog log;
    reader->setProgressHandler(&log, logProgress);
    std::map<std::uint32_t, MemoryStream> outputs;
    const StreamProvider provider = [](void* sender, std::uint32_t index,
                                       ISequentialOutStream** out) -> HRESULT {
        auto& streams = *static_cast<std::map<std::uint32_t, MemoryStream>*>(sender);
        ComPtr<EngineStream> stream(new EngineStream(&streams[index], StreamOwnership::Reference));
        *out = static_cast<IOutStream*>(stream.detach());
        return S_OK;
    };
    const std::uint32_t picture = 2;

    EXPECT_EQ(
        errorOf([&] { reader->extractItemsToProvider(&picture, 1, false, &outputs, provider); }),
        "Nelze rozbalit \"x1.bmp\": chyba dat");
    EXPECT_LE(outputs[picture].bytes().size(), 230454u);
    std::uint64_t done = 0;
    for (const auto& [isTotal, value] : log.calls)
        if (!isTotal)
            done = std::max(done, value);
    EXPECT_LT(done, std::uint64_t{64} << 20) << "the engine unpacked on into nowhere";
}

struct Secret {
    int asked = 0;
    std::wstring answer;
};

HRESULT providePassword(void* sender, std::wstring& password) {
    auto& secret = *static_cast<Secret*>(sender);
    ++secret.asked;
    password = secret.answer;
    return secret.answer.empty() ? E_ABORT : S_OK;
}

class PasswordTest : public ReaderTest {
protected:
    void SetUp() override {
        temp_.write("plain/secret.txt", "only with the password");
        const ProgramRun made =
            runProgram({"7z", "a", "-tzip", "-pheslo", "-mem=ZipCrypto", encrypted(),
                        (temp_.path() / "plain/secret.txt").string()},
                       ErrorOutput::Merged);
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    std::string encrypted() const { return (temp_.path() / "secret.zip").string(); }
};

TEST_F(PasswordTest, EmptyPasswordLeavesTheQuestionToTheProviderWhichIsAskedOnce) {
    ComPtr<IArchiveReader> reader = makeReader();
    Secret secret{0, L"heslo"};
    reader->setPasswordProvider(&secret, providePassword);
    reader->setArchivePassword(L"");
    reader->openArchiveFile(encrypted());
    reader->extractAllTo(work().string());
    reader->extractAllTo(work().string());
    EXPECT_EQ(secret.asked, 1) << "the given password is remembered";
    EXPECT_EQ(TempFolder::read(work() / "secret.txt"), "only with the password");
}

TEST_F(PasswordTest, KnownPasswordIsUsedWithoutAsking) {
    ComPtr<IArchiveReader> reader = makeReader();
    Secret secret;
    reader->setPasswordProvider(&secret, providePassword);
    reader->setArchivePassword(L"heslo");
    reader->openArchiveFile(encrypted());
    reader->extractAllTo(work().string());
    EXPECT_EQ(secret.asked, 0);
    EXPECT_EQ(TempFolder::read(work() / "secret.txt"), "only with the password");
}

TEST_F(PasswordTest, WrongOrMissingPasswordIsNotSuccess) {
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(encrypted());
    EXPECT_EQ(errorOf([&] { reader->extractAllTo(work().string()); }),
              "Archiv je zašifrovaný a heslo nebylo zadáno");
    reader->setArchivePassword(L"wrong");
    // Zip's own encryption checks a password by one byte of a random header: one wrong password
    // in 256 passes that check, and the entry then fails as damaged data instead.
    const std::string wrong = errorOf([&] { reader->extractAllTo(work().string()); });
    const std::string entry = "Nelze rozbalit \"secret.txt\": ";
    EXPECT_TRUE(wrong == entry + "nesprávné heslo" || wrong == entry + "chyba CRC" ||
                wrong == entry + "chyba dat")
        << wrong;
}

// Zip archives made by Python, whose names may be anything a Zip file can hold.
std::string pythonArchive(const std::filesystem::path& file, const Files& entries) {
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

struct UnsafeEntry {
    const char* path;
    friend void PrintTo(const UnsafeEntry& c, std::ostream* out) { *out << c.path; }
};

class EntryLeavingFolderTest : public ReaderTest,
                               public testing::WithParamInterface<UnsafeEntry> {};

TEST_P(EntryLeavingFolderTest, RefusesTheArchiveAndWritesNothing) {
    const std::string file = pythonArchive(temp_.path() / "slip.zip",
                                           {{"first.txt", "harmless"}, {GetParam().path, "evil"}});
    const std::filesystem::path destination = work() / "cards" / "inner";
    std::filesystem::create_directories(destination);
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    EXPECT_EQ(errorOf([&] { reader->extractAllTo(destination.string()); }),
              std::string("The archive entry \"") + GetParam().path +
                  "\" would be written outside the folder \"" + destination.string() + "\"");
    EXPECT_EQ(filesBelow(temp_.path()).size(), 1u) << "only the archive itself";
}

INSTANTIATE_TEST_SUITE_P(Paths, EntryLeavingFolderTest,
                         testing::Values(UnsafeEntry{"../evil.txt"}, UnsafeEntry{"../../evil.txt"},
                                         UnsafeEntry{"a/../../evil.txt"},
                                         UnsafeEntry{"/tmp/evil.txt"}, UnsafeEntry{".."}));

TEST_F(ReaderTest, NamesThatOnlyLookLikeParentStepsStayInside) {
    const std::string file = pythonArchive(temp_.path() / "odd.zip",
                                           {{"..\\win.txt", "w"}, {"..a/b..", "x"}, {"./c", "y"}});
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    reader->extractAllTo(work().string());
    EXPECT_EQ(filesBelow(work()), (Files{{"..\\win.txt", "w"}, {"..a/b..", "x"}, {"c", "y"}}));
}

TEST_F(ReaderTest, FileThatCannotBeCreatedEndsTheExtraction) {
    const std::string file = archive({{"a/b.txt", "blocked"}});
    temp_.write("work/a", "a file where a folder should be");
    ComPtr<IArchiveReader> reader = makeReader();
    reader->openArchiveFile(file);
    const std::string blocked = work().string() + "/a/b.txt";
    const std::string error = errorOf([&] { reader->extractAllTo(work().string()); });
    EXPECT_EQ(error.rfind("Cannot create file \"" + blocked + "\". ", 0), 0u) << error;
}

// Damaged archives: the card must not open as if it were whole.
class DamagedArchiveTest : public ReaderTest {
protected:
    std::string damaged(const std::function<void(std::string&, std::size_t dataStart)>& damage) {
        const std::string file = archive({{"card.tbl", std::string(3000, 't')},
                                          {"card1.bmp", bitmapBytes()},
                                          {"card.txt", "last"}},
                                         "whole.krt");
        std::string bytes = TempFolder::read(file);
        // The second local header, and where its data starts.
        const std::size_t header = bytes.find("PK\3\4", 4);
        const std::size_t nameLength = static_cast<unsigned char>(bytes[header + 26]) +
                                       256 * static_cast<unsigned char>(bytes[header + 27]);
        const std::size_t extraLength = static_cast<unsigned char>(bytes[header + 28]) +
                                        256 * static_cast<unsigned char>(bytes[header + 29]);
        damage(bytes, header + 30 + nameLength + extraLength);
        return temp_.write("damaged.krt", bytes).string();
    }
    std::string openAndExtract(const std::string& file) {
        return errorOf([&] {
            ComPtr<IArchiveReader> reader = makeReader();
            reader->openArchiveFile(file);
            reader->extractAllTo(work().string());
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
    EXPECT_EQ(openAndExtract(file), "Nelze číst \"" + file + "\": neočekávaný konec archivu");
    EXPECT_FALSE(std::filesystem::exists(work()));
}

TEST_F(DamagedArchiveTest, ArchiveCutJustBeforeItsCentralDirectoryIsRefused) {
    const std::string file =
        damaged([](std::string& bytes, std::size_t) { bytes.resize(bytes.find("PK\1\2")); });
    EXPECT_EQ(openAndExtract(file), "Nelze číst \"" + file + "\": neočekávaný konec archivu");
    EXPECT_FALSE(std::filesystem::exists(work()));
}

} // namespace
