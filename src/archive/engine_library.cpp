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

void ResultCheck(HRESULT code) {
    if (code != S_OK)
        throw AppError(resultCodeText(code));
}

std::wstring engineStringText(const wchar_t* text) {
    if (text == nullptr)
        return {};
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return std::wstring(text, bytes / sizeof(wchar_t));
}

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

void EngineValue::clear() {
    if (value_.vt == VT_BSTR && value_.bstrVal != nullptr)
        freeString_(value_.bstrVal);
    value_ = PROPVARIANT{};
}

std::wstring EngineValue::text() const {
    return value_.vt == VT_BSTR ? engineStringText(value_.bstrVal) : std::wstring();
}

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

std::string withLibraryName(const char* pattern) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, ArchiveLibraryName);
    return text;
}

} // namespace

EngineLibrary::EngineLibrary(const ArchiveLibrarySearch& search) {
    for (const std::string& candidate : search.candidates) {
        DynamicLibrary library(candidate);
        if (library.isLoaded()) {
            library_ = std::move(library);
            break;
        }
    }
    if (!library_.isLoaded())
        throw AppError(withLibraryName("Error loading library %s"));
    // A throw from here on ends library_, which unloads the library exactly once.
    createObject_ = library_.function<CreateObjectFunction>("CreateObject");
    if (createObject_ == nullptr)
        throw AppError(withLibraryName("%s is not a 7z library"));
}

void EngineLibrary::createEngineObject(const Guid& classId, const Guid& interfaceId,
                                       void** object) const {
    *object = nullptr;
    const HRESULT result = createObject_(&classId, &interfaceId, object);
    if (result < 0)
        ResultCheck(result);
}

EngineFormat::EngineFormat(const ArchiveLibrarySearch& search) : EngineLibrary(search) {
    getHandlerProperty_ = library_.function<GetHandlerPropertyFunction>("GetHandlerProperty");
    if (getHandlerProperty_ == nullptr)
        throw AppError(withLibraryName("%s is not a Format library"));
    sysAllocString_ = library_.function<SysAllocStringFunction>("SysAllocString");
    sysFreeString_ = library_.function<SysFreeStringFunction>("SysFreeString");
    if (sysAllocString_ == nullptr || sysFreeString_ == nullptr)
        throw AppError(withLibraryName("%s is not a 7z library"));

    // Builds before 7-Zip 23 (and p7zip) have no GetModuleProp and put a virtual destructor into
    // IUnknown on Linux; a build that says nothing is taken to be one of those.
    bool plainTables = false;
    if (auto getModuleProp = library_.function<GetModulePropFunction>("GetModuleProp")) {
        EngineValue value = makeValue();
        if (getModuleProp(kModulePropInterfaceType, value.out()) == S_OK &&
            value.get().vt == VT_UI4)
            plainTables = value.get().ulVal == kInterfaceTypeVirtualDestructorNo;
    }
    if (!plainTables)
        throw AppError(withLibraryName(
            "%s uses the older interface layout with a virtual destructor in IUnknown, "
            "which this program cannot call"));
}

BSTR EngineFormat::allocateEngineString(const std::wstring& text) const {
    return sysAllocString_(text.c_str());
}
