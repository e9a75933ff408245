#pragma once

#include "archive/engine_abi.h"
#include "platform/dynamic_library.h"

#include <cstdint>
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

// The loaded engine library with its object factory.
class EngineLibrary {
public:
    // Loads the library; raises "Error loading library 7z.so" or "7z.so is not a 7z library".
    explicit EngineLibrary(const ArchiveLibrarySearch& search);
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

protected:
    ~EngineLibrary() = default;

    // CreateObject; only a negative answer is an error.
    void createEngineObject(const Guid& classId, const Guid& interfaceId, void** object) const;

    DynamicLibrary library_;

private:
    sevenzip::CreateObjectFunction createObject_ = nullptr;
};

// One format handler of the library, with the library's string allocator.
class EngineFormat : public EngineLibrary {
public:
    // Raises "7z.so is not a Format library" without GetHandlerProperty, and refuses a library
    // whose IUnknown carries a virtual destructor (every slot of its tables would be shifted).
    explicit EngineFormat(const ArchiveLibrarySearch& search);

protected:
    ~EngineFormat() = default;

    // The engine frees every string it is handed, so they come from its own allocator.
    sevenzip::BSTR allocateEngineString(const std::wstring& text) const;
    EngineValue makeValue() const { return EngineValue(sysFreeString_); }

    // All zero until the factory sets it; the engine object is made with the id in force then.
    Guid classId_{};

private:
    // Required to be present; never called.
    sevenzip::GetHandlerPropertyFunction getHandlerProperty_ = nullptr;
    sevenzip::SysAllocStringFunction sysAllocString_ = nullptr;
    sevenzip::SysFreeStringFunction sysFreeString_ = nullptr;
};
