/*
 * Finds and loads the engine library and wraps the few things the rest of the program takes from
 * it. The constructor and require() lock mutex_ and call findLibrary, which walks the search's
 * candidates and hands the first file that loads to checkLibrary. checkLibrary fills the function
 * pointers as it finds them and answers why the library is refused; on a refusal findLibrary
 * clears them again. EngineValue and engineStringText read what the engine hands back, and they
 * free strings through the library's own SysFreeString.
 */
#include "archive/engine_library.h"

#include "platform/app_error.h"
#include "platform/result_text.h"

#include <cstring>
#include <utility>

using namespace sevenzip;

const Guid ZipFormatClassId = engineFormatClassId(0x01);

ArchiveLibrarySearch
ArchiveLibrarySearch::forProgramFolder(const std::string& programFolderWithSlash) {
    const std::string name = ArchiveLibraryName;
    return ArchiveLibrarySearch{{
        programFolderWithSlash + name,
        "/usr/lib/p7zip/" + name,
        "/usr/lib/7zip/" + name,
        "/usr/libexec/p7zip/" + name,
        "/usr/lib64/p7zip/" + name,
        name,
    }};
}

ArchiveLibrarySearch ArchiveLibrarySearch::exactFile(const std::string& file) {
    return ArchiveLibrarySearch{{file}};
}

// S_FALSE is 1, not 0, so a call that answers it raises here as well.
void ResultCheck(HRESULT code) {
    if (code != S_OK)
        throw AppError(resultCodeText(code));
}

// An engine string keeps its byte count in the four bytes just before the pointer. For L"ab" that
// count is 8, and 8 / 4 gives 2 characters. Zero characters inside the string are kept, because
// nothing searches for a terminator.
std::wstring engineStringText(const wchar_t* text) {
    if (text == nullptr)
        return {};
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return std::wstring(text, bytes / sizeof(wchar_t));
}

// The source is left holding an empty PROPVARIANT, so its destructor has no string to free, while
// the string now belongs to this value.
EngineValue::EngineValue(EngineValue&& other) noexcept
    : value_(std::exchange(other.value_, PROPVARIANT{})), freeString_(other.freeString_) {}

EngineValue& EngineValue::operator=(EngineValue&& other) noexcept {
    if (this != &other) {
        clear();
        value_ = std::exchange(other.value_, PROPVARIANT{});
        freeString_ = other.freeString_;
    }
    return *this;
}

// Only a non-null BSTR is freed. Zeroing the value afterwards makes a second clear() or the
// destructor do nothing.
void EngineValue::clear() {
    if (value_.vt == VT_BSTR && value_.bstrVal != nullptr)
        freeString_(value_.bstrVal);
    value_ = PROPVARIANT{};
}

std::wstring EngineValue::text() const {
    return value_.vt == VT_BSTR ? engineStringText(value_.bstrVal) : std::wstring();
}

// A VT_UI4 value is widened to 64 bits. Any other type, a VT_FILETIME say, reads as 0.
std::uint64_t EngineValue::number() const {
    switch (value_.vt) {
    case VT_UI4:
        return value_.ulVal;
    case VT_UI8:
        return value_.uhVal;
    default:
        return 0;
    }
}

bool EngineValue::flag() const {
    return value_.vt == VT_BOOL && value_.boolVal != VARIANT_FALSE;
}

namespace {

// Puts the library name in place of the pattern's first "%s".
std::string withLibraryName(const char* pattern) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, ArchiveLibraryName);
    return text;
}

} // namespace

// The lock is taken because findLibrary expects to run under mutex_.
ArchiveEngine::ArchiveEngine(ArchiveLibrarySearch search) : search_(std::move(search)) {
    std::lock_guard lock(mutex_);
    findLibrary();
}

// The engine objects are all released by now; only then may the library go.
ArchiveEngine::~ArchiveEngine() = default;

// A loaded library is never looked for again, so a later call costs only the lock.
void ArchiveEngine::require() {
    std::lock_guard lock(mutex_);
    if (library_.isLoaded())
        return;
    // Looked for again: the library may have been installed since.
    findLibrary();
    if (!library_.isLoaded())
        throw AppError(loadError_);
}

std::string ArchiveEngine::loadedFile() const {
    std::lock_guard lock(mutex_);
    return loadedFile_;
}

// The first file of the search that loads is the one taken, usable or not.
void ArchiveEngine::findLibrary() {
    // The DynamicLibrary lives only in this loop. Unless it is moved into library_, it is unloaded
    // when the function returns.
    for (const std::string& candidate : search_.candidates) {
        DynamicLibrary library(candidate);
        if (!library.isLoaded())
            continue;
        loadError_ = checkLibrary(library);
        if (loadError_.empty()) {
            library_ = std::move(library);
            loadedFile_ = candidate;
        } else {
            // The pointers would otherwise point into a library that is about to be unloaded.
            createObject_ = nullptr;
            sysAllocString_ = nullptr;
            sysFreeString_ = nullptr;
        }
        // A library refused ends here, unloaded exactly once.
        return;
    }
    // Reached only when no candidate loaded at all.
    loadError_ = withLibraryName("Error loading library %s");
}

std::string ArchiveEngine::checkLibrary(const DynamicLibrary& library) {
    createObject_ = library.function<CreateObjectFunction>("CreateObject");
    if (createObject_ == nullptr)
        return withLibraryName("%s is not a 7z library");
    // Required to be present, though never called.
    if (library.function<GetHandlerPropertyFunction>("GetHandlerProperty") == nullptr)
        return withLibraryName("%s is not a Format library");
    sysAllocString_ = library.function<SysAllocStringFunction>("SysAllocString");
    sysFreeString_ = library.function<SysFreeStringFunction>("SysFreeString");
    if (sysAllocString_ == nullptr || sysFreeString_ == nullptr)
        return withLibraryName("%s is not a 7z library");

    // Builds before 7-Zip 23 (and p7zip) have no GetModuleProp and put a virtual destructor into
    // IUnknown on Linux; a build that says nothing is taken to be one of those.
    bool plainTables = false;
    // GetModuleProp may be missing. The library is accepted only when it answers S_OK with a
    // VT_UI4 value equal to 0.
    if (auto getModuleProp = library.function<GetModulePropFunction>("GetModuleProp")) {
        EngineValue value = makeValue();
        if (getModuleProp(kModulePropInterfaceType, value.out()) == S_OK &&
            value.get().vt == VT_UI4)
            plainTables = value.get().ulVal == kInterfaceTypeVirtualDestructorNo;
    }
    if (!plainTables)
        return withLibraryName(
            "%s uses the older interface layout with a virtual destructor in IUnknown, "
            "which this program cannot call");
    return std::string();
}

void ArchiveEngine::createObject(const Guid& classId, const Guid& interfaceId,
                                 void** object) const {
    *object = nullptr;
    const HRESULT result = createObject_(&classId, &interfaceId, object);
    // S_FALSE and any other non-negative code pass without raising.
    if (result < 0)
        ResultCheck(result);
}

BSTR ArchiveEngine::allocateString(const std::wstring& text) const {
    return sysAllocString_(text.c_str());
}
