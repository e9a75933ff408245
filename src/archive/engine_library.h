#pragma once

#include "archive/engine_abi.h"
#include "platform/dynamic_library.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The engine library's file name, also the name its error messages give.
inline constexpr const char* ArchiveLibraryName = "7z.so";

// The engine's Zip format handler: every archive of the program is a Zip archive.
extern const Guid ZipFormatClassId;

// Where the engine library is looked for, in order; the first file that loads is used.
struct ArchiveLibrarySearch {
    // The program folder first, then the places Linux distributions install the library, then
    // the dynamic loader's own search for the bare name.
    static ArchiveLibrarySearch forProgramFolder(const std::string& programFolderWithSlash);
    // Exactly this file and nothing else.
    static ArchiveLibrarySearch exactFile(const std::string& file);

    std::vector<std::string> candidates;
};

// Raises the readable text of the code as an AppError unless the code is 0; the engine's false
// result 1 is an error too.
void ResultCheck(sevenzip::HRESULT code);

// The characters of an engine string (its length is the byte count stored before it).
std::wstring engineStringText(const wchar_t* text);

// A property value that the engine fills or is handed; a string in it is freed through the
// library when the value is emptied or ends.
class EngineValue {
public:
    explicit EngineValue(sevenzip::SysFreeStringFunction freeString) : freeString_(freeString) {}
    ~EngineValue() { clear(); }
    EngineValue(const EngineValue&) = delete;
    EngineValue& operator=(const EngineValue&) = delete;
    EngineValue(EngineValue&& other) noexcept;
    EngineValue& operator=(EngineValue&& other) noexcept;

    // The place for an out-parameter, emptied first as the engine expects.
    sevenzip::PROPVARIANT* out() {
        clear();
        return &value_;
    }
    const sevenzip::PROPVARIANT& get() const { return value_; }
    void clear();

    // Readings of the value; a value of another type reads as empty, 0 or false.
    std::wstring text() const;
    std::uint64_t number() const;
    bool flag() const;

private:
    sevenzip::PROPVARIANT value_{};
    sevenzip::SysFreeStringFunction freeString_;
};

// The program's one engine library. It is looked for and loaded when the object is made and
// stays loaded until the object ends; readers and writers are handed it by reference, and
// whatever may outlive its maker (a search worker left behind) holds it by shared ownership.
// Every engine object must be released before it ends. Not copyable.
class ArchiveEngine {
public:
    // Loads the first file of the search that loads. A library that is missing or is no engine
    // of ours raises nothing here: its error comes when the library is first needed.
    explicit ArchiveEngine(ArchiveLibrarySearch search);
    ~ArchiveEngine();
    ArchiveEngine(const ArchiveEngine&) = delete;
    ArchiveEngine& operator=(const ArchiveEngine&) = delete;

    // Makes sure the library is loaded, looking for it again while none is: raises "Error
    // loading library 7z.so", "7z.so is not a 7z library", "7z.so is not a Format library", or
    // the refusal of a library whose IUnknown carries a virtual destructor (every slot of its
    // tables would be shifted). Safe from any thread.
    void require();
    // The file loaded, or empty while none is.
    std::string loadedFile() const;

    // The calls below need require() to have succeeded first.
    // CreateObject; only a negative answer is an error.
    void createObject(const Guid& classId, const Guid& interfaceId, void** object) const;
    // The engine frees every string it is handed, so they come from its own allocator.
    sevenzip::BSTR allocateString(const std::wstring& text) const;
    EngineValue makeValue() const { return EngineValue(sysFreeString_); }

private:
    // Loads the library the search finds, or sets loadError_; called under mutex_.
    void findLibrary();
    // Takes the library's functions; answers why it is no usable engine, or nothing.
    std::string checkLibrary(const DynamicLibrary& library);

    const ArchiveLibrarySearch search_;
    mutable std::mutex mutex_;
    std::string loadedFile_; // guarded by mutex_
    std::string loadError_;  // why the search found no engine; guarded by mutex_
    DynamicLibrary library_;
    sevenzip::CreateObjectFunction createObject_ = nullptr;
    sevenzip::SysAllocStringFunction sysAllocString_ = nullptr;
    sevenzip::SysFreeStringFunction sysFreeString_ = nullptr;
};
