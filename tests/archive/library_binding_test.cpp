#include "archive_test_support.h"

#include "platform/result_text.h"

#include <cstdio>
#include <dlfcn.h>

namespace {

using namespace sevenzip;

struct BrokenLibrary {
    const char* file;
    const char* message;
    friend void PrintTo(const BrokenLibrary& c, std::ostream* out) { *out << c.message; }
};

class BrokenLibraryTest : public testing::TestWithParam<BrokenLibrary> {};

TEST_P(BrokenLibraryTest, IsRefusedWithItsMessageAndUnloadedExactlyOnce) {
    const BrokenLibrary& broken = GetParam();
    // Our own handle keeps the library mapped, unless a failed construction unloads it twice.
    void* held = dlopen(broken.file, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr) << dlerror();
    const ArchiveLibrarySearch search = ArchiveLibrarySearch::exactFile(broken.file);
    EXPECT_EQ(errorOf([&] { createArchiveReader(ZipFormatClassId, search); }), broken.message);
    EXPECT_EQ(errorOf([&] { createArchiveWriter(ZipFormatClassId, search); }), broken.message);
    EXPECT_TRUE(isMapped(broken.file));
    dlclose(held);
    // ... and not mapped now: the failed constructions did not keep it loaded either.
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

TEST_F(LibraryBindingTest, MissingLibraryRaisesTheLoadingError) {
    const auto search = ArchiveLibrarySearch::exactFile((temp_.path() / "7z.so").string());
    EXPECT_EQ(errorOf([&] { createArchiveReader(ZipFormatClassId, search); }),
              "Error loading library 7z.so");
    EXPECT_EQ(errorOf([&] { createArchiveWriter(ZipFormatClassId, search); }),
              "Error loading library 7z.so");
}

TEST_F(LibraryBindingTest, ProgramFolderIsSearchedBeforeTheInstalledEngine) {
    std::filesystem::copy_file(LIBRARY_WITHOUT_CREATE_OBJECT, temp_.path() / "7z.so");
    const auto search = ArchiveLibrarySearch::forProgramFolder(temp_.withSlash());
    EXPECT_EQ(errorOf([&] { createArchiveReader(ZipFormatClassId, search); }),
              "7z.so is not a 7z library");
    EXPECT_EQ(search.candidates.back(), "7z.so");
}

TEST_F(LibraryBindingTest, ReleasingAReaderUnloadsTheEngineExactlyOnce) {
    const auto archive = temp_.path() / "card.krt";
    writeArchive(archive, {{"card.txt", "text"}});
    void* held = dlopen(InstalledEngine, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr);
    {
        ComPtr<IArchiveReader> reader = makeReader();
        reader->openArchiveFile(archive.string());
        reader->extractAllTo(temp_.withSlash() + "work");
    }
    EXPECT_TRUE(isMapped(InstalledEngine));
    dlclose(held);
    EXPECT_FALSE(isMapped(InstalledEngine));
}

TEST_F(LibraryBindingTest, ManyReadersInARowLeaveTheLibraryUnloaded) {
    const auto archive = temp_.path() / "card.krt";
    writeArchive(archive, {{"card.tbl", "table"}, {"card.txt", "note"}});
    for (int round = 0; round < 25; ++round) {
        ComPtr<IArchiveReader> reader = makeReader();
        reader->openArchiveFile(archive.string());
        reader->extractAllTo(temp_.withSlash() + "work");
        ASSERT_TRUE(isMapped(InstalledEngine));
    }
    EXPECT_FALSE(isMapped(InstalledEngine));
}

TEST_F(LibraryBindingTest, AllZeroClassIdFailsWithClassNotAvailable) {
    const auto archive = temp_.path() / "card.krt";
    writeArchive(archive, {{"card.txt", "text"}});
    ComPtr<IArchiveReader> reader = createArchiveReader(Guid{}, engineSearch());
    EXPECT_EQ(errorOf([&] { reader->openArchiveFile(archive.string()); }),
              "Třída není k dispozici");
    ComPtr<IArchiveWriter> writer = createArchiveWriter(Guid{}, engineSearch());
    EXPECT_EQ(errorOf([&] { writer->writeArchiveFile((temp_.path() / "new.krt").string()); }),
              "Třída není k dispozici");
    EXPECT_EQ(filesBelow(temp_.path()).size(), 1u) << "nothing but the first archive";
}

TEST_F(LibraryBindingTest, FactoriesSetTheClassId) {
    EXPECT_EQ(makeReader()->formatClassId(), ZipFormatClassId);
    EXPECT_EQ(makeWriter()->formatClassId(), ZipFormatClassId);
    const Guid expected{0x23170F69, 0x40C1, 0x278A, {0x10, 0, 0, 0x01, 0x10, 0x01, 0, 0}};
    EXPECT_EQ(ZipFormatClassId, expected);
}

struct CodeCase {
    HRESULT code;
    const char* text;
    friend void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.text; }
};

class ResultCheckTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ResultCheckTest, RaisesTheReadableTextOfEveryCodeButZero) {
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

struct InterfaceCase {
    Guid id;
    bool reader;
    bool writer;
    friend void PrintTo(const InterfaceCase& c, std::ostream* out) {
        char text[40];
        std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X", c.id.data1, c.id.data2,
                      c.id.data3, c.id.data4[0], c.id.data4[1]);
        *out << text << (c.reader ? " reader" : "") << (c.writer ? " writer" : "");
    }
};

class InterfaceQueryTest : public ArchiveTest, public testing::WithParamInterface<InterfaceCase> {};

template <typename T> bool answers(const ComPtr<T>& object, const Guid& id) {
    void* answer = reinterpret_cast<void*>(1);
    const HRESULT result = object->QueryInterface(id, &answer);
    if (result == S_OK) {
        static_cast<IUnknown*>(answer)->Release();
        return answer != nullptr;
    }
    EXPECT_EQ(result, E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    return false;
}

TEST_P(InterfaceQueryTest, WrappersAnswerTheirTablesAndRefuseTheRest) {
    EXPECT_EQ(answers(makeReader(), GetParam().id), GetParam().reader);
    EXPECT_EQ(answers(makeWriter(), GetParam().id), GetParam().writer);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, InterfaceQueryTest,
    testing::Values(InterfaceCase{IUnknown::iid, true, true},
                    InterfaceCase{IArchiveReader::iid, true, false},
                    InterfaceCase{IArchiveWriter::iid, false, true},
                    InterfaceCase{IArchiveOpenCallback::iid, true, false},
                    InterfaceCase{IArchiveExtractCallback::iid, true, false},
                    InterfaceCase{IProgress::iid, true, true},
                    InterfaceCase{IArchiveOpenVolumeCallback::iid, true, false},
                    InterfaceCase{IArchiveOpenSetSubArchiveName::iid, true, false},
                    InterfaceCase{ICryptoGetTextPassword::iid, true, false},
                    InterfaceCase{ICryptoGetTextPassword2::iid, false, true},
                    InterfaceCase{IArchiveUpdateCallback::iid, false, true},
                    InterfaceCase{IInArchive::iid, false, false},
                    InterfaceCase{IOutArchive::iid, false, false},
                    InterfaceCase{ISetProperties::iid, false, false},
                    InterfaceCase{IInStream::iid, false, false}));

} // namespace
