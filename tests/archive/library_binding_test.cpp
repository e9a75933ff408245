/*
 * Checks how ArchiveEngine finds, loads, refuses and unloads the shared library of the archive
 * engine. Building an engine does not throw even when loading fails. The loading error is raised
 * instead by each ArchiveReader or ArchiveWriter built on it, and the library is looked for again
 * at the next use. Cases hold their own dlopen handle on the library, so isMapped shows the engine
 * closed it exactly once: still mapped while the handle is held, gone after it is closed.
 * ResultCheck's cases map result codes to their readable texts and expect no exception for S_OK.
 */
#include "archive_test_support.h"

#include "platform/result_text.h"

#include <dlfcn.h>

namespace {

using namespace sevenzip;

// Pairs a broken library file with the message its refusal must carry; PrintTo makes gtest name a
// failing case by that message.
struct BrokenLibrary {
    const char* file;
    const char* message;
    friend void PrintTo(const BrokenLibrary& c, std::ostream* out) { *out << c.message; }
};

class BrokenLibraryTest : public testing::TestWithParam<BrokenLibrary> {};

TEST_P(BrokenLibraryTest, IsRefusedWithItsMessageWhenNeededAndUnloadedExactlyOnce) {
    const BrokenLibrary& broken = GetParam();
    // Our own handle keeps the library mapped, unless a refusal unloads it twice.
    void* held = dlopen(broken.file, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr) << dlerror();
    {
        // Made without a word, as at the program's start; the error comes at the first use.
        ArchiveEngine engine(ArchiveLibrarySearch::exactFile(broken.file));
        // Reader and writer each meet the same message, so the refusal is raised at every use, not
        // only the first.
        EXPECT_EQ(errorOf([&] { ArchiveReader reader(engine); }), broken.message);
        EXPECT_EQ(errorOf([&] { ArchiveWriter writer(engine); }), broken.message);
        // No file counts as loaded after a refusal.
        EXPECT_EQ(engine.loadedFile(), "");
        EXPECT_TRUE(isMapped(broken.file));
    }
    dlclose(held);
    // ... and not mapped now: the refused library was not kept loaded either.
    EXPECT_FALSE(isMapped(broken.file));
}

INSTANTIATE_TEST_SUITE_P(
    Loading, BrokenLibraryTest,
    testing::Values(BrokenLibrary{LIBRARY_WITHOUT_CREATE_OBJECT, "7z.so is not a 7z library"},
                    BrokenLibrary{LIBRARY_WITHOUT_HANDLER_PROPERTY,
                                  "7z.so is not a Format library"},
                    BrokenLibrary{LIBRARY_WITH_VIRTUAL_DESTRUCTOR,
                                  "7z.so uses the older interface layout with a virtual "
                                  "destructor in IUnknown, which this program cannot call"}));

class LibraryBindingTest : public ArchiveTest {};

TEST_F(LibraryBindingTest, MissingLibraryRaisesTheLoadingErrorAtEachUseUntilItIsThere) {
    // Nothing exists at this path yet, so each use fails with the loading error.
    const auto file = temp_.path() / "7z.so";
    ArchiveEngine engine(ArchiveLibrarySearch::exactFile(file.string()));
    EXPECT_EQ(errorOf([&] { ArchiveReader reader(engine); }), "Error loading library 7z.so");
    EXPECT_EQ(errorOf([&] { ArchiveWriter writer(engine); }), "Error loading library 7z.so");
    // Installed while the program runs, the library is found at the next use.
    std::filesystem::copy_file(InstalledEngine, file);
    // errorOf gives <no error> when nothing is thrown: the copy is now loaded, and loadedFile
    // names it.
    EXPECT_EQ(errorOf([&] { ArchiveReader reader(engine); }), "<no error>");
    EXPECT_EQ(engine.loadedFile(), file.string());
}

TEST_F(LibraryBindingTest, ProgramFolderIsSearchedBeforeTheInstalledEngine) {
    // A broken library placed in the program folder is what the search meets first; its refusal
    // shows the folder came before the installed engine, which would have loaded.
    std::filesystem::copy_file(LIBRARY_WITHOUT_CREATE_OBJECT, temp_.path() / "7z.so");
    const auto search = ArchiveLibrarySearch::forProgramFolder(temp_.withSlash());
    ArchiveEngine engine(search);
    EXPECT_EQ(errorOf([&] { ArchiveReader reader(engine); }), "7z.so is not a 7z library");
    // The last candidate is the bare file name, with no folder in front.
    EXPECT_EQ(search.candidates.back(), "7z.so");
}

TEST_F(LibraryBindingTest, ReadersAndWritersShareTheOneLoadedLibraryWhichGoesWithTheEngine) {
    const auto archive = temp_.path() / "card.krt";
    writeArchive(archive, {{"card.tbl", "table"}, {"card.txt", "note"}});
    // An extra handle, as in the broken-library cases, so that the unloads can be counted.
    void* held = dlopen(InstalledEngine, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr);
    {
        ArchiveEngine engine(engineSearch());
        EXPECT_EQ(engine.loadedFile(), InstalledEngine);
        // Twenty-five rounds of a reader and a writer on the same engine leave loadedFile as it
        // was, and the mapping checks after the block show a single unload for all of them.
        for (int round = 0; round < 25; ++round) {
            ArchiveReader reader(engine);
            reader.openArchiveFile(archive.string());
            EXPECT_EQ(unpacked(reader), (Files{{"card.tbl", "table"}, {"card.txt", "note"}}));
            ArchiveWriter writer(engine);
            writer.writeArchiveFile((temp_.path() / "new.krt").string());
        }
        EXPECT_EQ(engine.loadedFile(), InstalledEngine);
    }
    // Still mapped by our handle alone: the engine unloaded it exactly once.
    EXPECT_TRUE(isMapped(InstalledEngine));
    dlclose(held);
    EXPECT_FALSE(isMapped(InstalledEngine));
}

TEST_F(LibraryBindingTest, ZipFormatClassIdIsTheEnginesZipHandler) {
    // Compares against a GUID written out field by field, so any change to the constant shows
    // here.
    const Guid expected{0x23170F69, 0x40C1, 0x278A, {0x10, 0, 0, 0x01, 0x10, 0x01, 0, 0}};
    EXPECT_EQ(ZipFormatClassId, expected);
}

// Pairs a code with the text ResultCheck must raise; PrintTo names the case by that text.
struct CodeCase {
    HRESULT code;
    const char* text;
    friend void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.text; }
};

class ResultCheckTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ResultCheckTest, RaisesTheReadableTextOfEveryCodeButZero) {
    // errorOf gives <no error> when the call returns, which is what S_OK must do.
    EXPECT_EQ(errorOf([] { ResultCheck(GetParam().code); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ResultCheckTest,
    testing::Values(CodeCase{S_OK, "<no error>"},
                    CodeCase{S_FALSE, "Data nejsou v očekávaném formátu"},
                    CodeCase{E_ABORT, "Operace byla přerušena"}, CodeCase{E_FAIL, "Neurčená chyba"},
                    CodeCase{E_NOTIMPL, "Není implementováno"},
                    CodeCase{E_INVALIDARG, "Neplatný argument"},
                    CodeCase{E_OUTOFMEMORY, "Nedostatek paměti"},
                    CodeCase{E_NOINTERFACE, "Rozhraní není podporováno"},
                    CodeCase{CLASS_E_CLASSNOTAVAILABLE, "Třída není k dispozici"},
                    CodeCase{ResultCode::fromErrno(ENOSPC), "Na disku není dost místa"},
                    CodeCase{ResultCode::fromErrno(EACCES), "Přístup byl odepřen"},
                    CodeCase{static_cast<HRESULT>(0x80071128), "Chyba 0x80071128"}));

} // namespace
