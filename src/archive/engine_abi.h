#pragma once

// Our declarations of the 7-Zip engine's binary interface, as the Linux build of 7z.so has it
// (7-Zip 23 and later): COM-style interfaces whose IUnknown has no virtual destructor, the x86-64
// calling convention, a 4-byte wchar_t and a 16-byte PROPVARIANT. Every method of a table is listed
// in the engine's order; a slot out of place would call the wrong function.
//
// The engine's names live in their own namespace: 7z.so exports the type information of classes
// such as IInArchive, and ours must never be taken for it.

#include "platform/result_text.h"

#include <cstddef>
#include <cstdint>

// A GUID as the engine lays it out: 16 bytes.
struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend bool operator==(const Guid&, const Guid&) = default;
};
static_assert(sizeof(Guid) == 16);

namespace sevenzip {

using HRESULT = std::int32_t;
using PROPID = std::uint32_t;
using VARTYPE = std::uint16_t;
using BSTR = wchar_t*;

inline constexpr HRESULT S_OK = ResultCode::Ok;
inline constexpr HRESULT S_FALSE = ResultCode::False;
inline constexpr HRESULT E_NOTIMPL = ResultCode::NotImplemented;
inline constexpr HRESULT E_NOINTERFACE = ResultCode::NoInterface;
inline constexpr HRESULT E_ABORT = ResultCode::Abort;
inline constexpr HRESULT E_FAIL = ResultCode::Fail;
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ResultCode::ClassNotAvailable;
inline constexpr HRESULT E_OUTOFMEMORY = ResultCode::OutOfMemory;
inline constexpr HRESULT E_INVALIDARG = ResultCode::InvalidArgument;

static_assert(sizeof(wchar_t) == 4, "the Linux engine build uses a 4-byte wchar_t");

// Interface ids follow {23170F69-40C1-278A-0000-00gg00ii0000}: gg the group, ii the number.
constexpr Guid engineInterfaceId(std::uint8_t group, std::uint8_t number) {
    return Guid{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, group, 0, number, 0, 0}};
}
// Format handlers' class ids follow {23170F69-40C1-278A-1000-000110ff0000}: ff the format number.
constexpr Guid engineFormatClassId(std::uint8_t format) {
    return Guid{0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, format, 0x00, 0x00}};
}

// ---- property values

enum VarType : VARTYPE {
    VT_EMPTY = 0,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI4 = 19,
    VT_UI8 = 21,
    VT_FILETIME = 64,
};

inline constexpr std::int16_t VARIANT_TRUE = -1;
inline constexpr std::int16_t VARIANT_FALSE = 0;

struct FILETIME {
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};

// The engine's PROPVARIANT: the type, three reserved words, then an 8-byte value. A BSTR in it
// belongs to whoever receives the value and is freed with the library's SysFreeString.
struct PROPVARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int32_t lVal;
        std::uint32_t ulVal;
        std::int64_t hVal;
        std::uint64_t uhVal;
        std::int16_t boolVal;
        FILETIME filetime;
        BSTR bstrVal;
    };
};
static_assert(sizeof(PROPVARIANT) == 16, "a 24-byte layout would break arrays of properties");
static_assert(offsetof(PROPVARIANT, uhVal) == 8);

// Item and archive property ids of the engine that we use.
enum PropertyId : PROPID {
    kpidPath = 3,
    kpidName = 4,
    kpidIsDir = 6,
    kpidSize = 7,
    kpidAttrib = 9,
    kpidCTime = 10,
    kpidMTime = 12,
    kpidIsAnti = 21,
    kpidErrorFlags = 71,
};

// Bits of the archive property kpidErrorFlags.
enum ArchiveErrorFlag : std::uint32_t {
    kpv_ErrorFlags_IsNotArc = 1u << 0,
    kpv_ErrorFlags_HeadersError = 1u << 1,
    kpv_ErrorFlags_EncryptedHeadersError = 1u << 2,
    kpv_ErrorFlags_UnavailableStart = 1u << 3,
    kpv_ErrorFlags_UnconfirmedStart = 1u << 4,
    kpv_ErrorFlags_UnexpectedEnd = 1u << 5,
    kpv_ErrorFlags_DataAfterEnd = 1u << 6,
    kpv_ErrorFlags_UnsupportedMethod = 1u << 7,
    kpv_ErrorFlags_UnsupportedFeature = 1u << 8,
    kpv_ErrorFlags_DataError = 1u << 9,
    kpv_ErrorFlags_CrcError = 1u << 10,
};

// Ask modes of IArchiveExtractCallback::GetStream and PrepareOperation.
enum AskMode : std::int32_t {
    kExtract = 0,
    kTest = 1,
    kSkip = 2,
    kReadExternal = 3,
};

// Per-entry outcomes reported through IArchiveExtractCallback::SetOperationResult.
enum OperationResult : std::int32_t {
    kOK = 0,
    kUnsupportedMethod = 1,
    kDataError = 2,
    kCRCError = 3,
    kUnavailable = 4,
    kUnexpectedEnd = 5,
    kDataAfterEnd = 6,
    kIsNotArc = 7,
    kHeadersError = 8,
    kWrongPassword = 9,
};

// Windows attribute bits as the engine stores them; 0x8000 says the high 16 bits hold a Unix mode.
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x0020;
inline constexpr std::uint32_t FILE_ATTRIBUTE_UNIX_EXTENSION = 0x8000;

// ---- interfaces
// Each interface keeps its destructor protected and non-virtual: the engine's tables start with
// QueryInterface, AddRef and Release, and objects end through Release only.

struct IUnknown {
    static constexpr Guid iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT QueryInterface(const Guid& interfaceId, void** outObject) noexcept = 0;
    virtual std::uint32_t AddRef() noexcept = 0;
    virtual std::uint32_t Release() noexcept = 0;

protected:
    ~IUnknown() = default;
};

struct ISequentialInStream : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x01);
    virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processedSize) noexcept = 0;

protected:
    ~ISequentialInStream() = default;
};

struct ISequentialOutStream : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x02);
    virtual HRESULT Write(const void* data, std::uint32_t size,
                          std::uint32_t* processedSize) noexcept = 0;

protected:
    ~ISequentialOutStream() = default;
};

struct IInStream : ISequentialInStream {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x03);
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t seekOrigin,
                         std::uint64_t* newPosition) noexcept = 0;

protected:
    ~IInStream() = default;
};

struct IOutStream : ISequentialOutStream {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x04);
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t seekOrigin,
                         std::uint64_t* newPosition) noexcept = 0;
    virtual HRESULT SetSize(std::uint64_t newSize) noexcept = 0;

protected:
    ~IOutStream() = default;
};

struct IStreamGetSize : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x06);
    virtual HRESULT GetSize(std::uint64_t* size) noexcept = 0;

protected:
    ~IStreamGetSize() = default;
};

// The engine asks for it when it has finished writing an output stream.
struct IOutStreamFlush : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x03, 0x07);
    virtual HRESULT Flush() noexcept = 0;

protected:
    ~IOutStreamFlush() = default;
};

struct IProgress : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x00, 0x05);
    virtual HRESULT SetTotal(std::uint64_t total) noexcept = 0;
    virtual HRESULT SetCompleted(const std::uint64_t* completeValue) noexcept = 0;

protected:
    ~IProgress() = default;
};

struct ICryptoGetTextPassword : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x05, 0x10);
    virtual HRESULT CryptoGetTextPassword(BSTR* password) noexcept = 0;

protected:
    ~ICryptoGetTextPassword() = default;
};

struct ICryptoGetTextPassword2 : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x05, 0x11);
    virtual HRESULT CryptoGetTextPassword2(std::int32_t* passwordIsDefined,
                                           BSTR* password) noexcept = 0;

protected:
    ~ICryptoGetTextPassword2() = default;
};

struct ISetProperties : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x03);
    virtual HRESULT SetProperties(const wchar_t* const* names, const PROPVARIANT* values,
                                  std::uint32_t numProps) noexcept = 0;

protected:
    ~ISetProperties() = default;
};

struct IArchiveOpenCallback : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x10);
    virtual HRESULT SetTotal(const std::uint64_t* files, const std::uint64_t* bytes) noexcept = 0;
    virtual HRESULT SetCompleted(const std::uint64_t* files,
                                 const std::uint64_t* bytes) noexcept = 0;

protected:
    ~IArchiveOpenCallback() = default;
};

struct IArchiveExtractCallback : IProgress {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x20);
    virtual HRESULT GetStream(std::uint32_t index, ISequentialOutStream** outStream,
                              std::int32_t askExtractMode) noexcept = 0;
    virtual HRESULT PrepareOperation(std::int32_t askExtractMode) noexcept = 0;
    virtual HRESULT SetOperationResult(std::int32_t opRes) noexcept = 0;

protected:
    ~IArchiveExtractCallback() = default;
};

struct IArchiveOpenVolumeCallback : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x30);
    virtual HRESULT GetProperty(PROPID propID, PROPVARIANT* value) noexcept = 0;
    virtual HRESULT GetStream(const wchar_t* name, IInStream** inStream) noexcept = 0;

protected:
    ~IArchiveOpenVolumeCallback() = default;
};

struct IArchiveOpenSetSubArchiveName : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x50);
    virtual HRESULT SetSubArchiveName(const wchar_t* name) noexcept = 0;

protected:
    ~IArchiveOpenSetSubArchiveName() = default;
};

struct IInArchive : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x60);
    virtual HRESULT Open(IInStream* stream, const std::uint64_t* maxCheckStartPosition,
                         IArchiveOpenCallback* openCallback) noexcept = 0;
    virtual HRESULT Close() noexcept = 0;
    virtual HRESULT GetNumberOfItems(std::uint32_t* numItems) noexcept = 0;
    virtual HRESULT GetProperty(std::uint32_t index, PROPID propID,
                                PROPVARIANT* value) noexcept = 0;
    virtual HRESULT Extract(const std::uint32_t* indices, std::uint32_t numItems,
                            std::int32_t testMode,
                            IArchiveExtractCallback* extractCallback) noexcept = 0;
    virtual HRESULT GetArchiveProperty(PROPID propID, PROPVARIANT* value) noexcept = 0;
    virtual HRESULT GetNumberOfProperties(std::uint32_t* numProps) noexcept = 0;
    virtual HRESULT GetPropertyInfo(std::uint32_t index, BSTR* name, PROPID* propID,
                                    VARTYPE* varType) noexcept = 0;
    virtual HRESULT GetNumberOfArchiveProperties(std::uint32_t* numProps) noexcept = 0;
    virtual HRESULT GetArchivePropertyInfo(std::uint32_t index, BSTR* name, PROPID* propID,
                                           VARTYPE* varType) noexcept = 0;

protected:
    ~IInArchive() = default;
};

struct IArchiveUpdateCallback : IProgress {
    static constexpr Guid iid = engineInterfaceId(0x06, 0x80);
    virtual HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* newData,
                                      std::int32_t* newProps,
                                      std::uint32_t* indexInArchive) noexcept = 0;
    virtual HRESULT GetProperty(std::uint32_t index, PROPID propID,
                                PROPVARIANT* value) noexcept = 0;
    virtual HRESULT GetStream(std::uint32_t index, ISequentialInStream** inStream) noexcept = 0;
    virtual HRESULT SetOperationResult(std::int32_t operationResult) noexcept = 0;

protected:
    ~IArchiveUpdateCallback() = default;
};

struct IOutArchive : IUnknown {
    static constexpr Guid iid = engineInterfaceId(0x06, 0xA0);
    virtual HRESULT UpdateItems(ISequentialOutStream* outStream, std::uint32_t numItems,
                                IArchiveUpdateCallback* updateCallback) noexcept = 0;
    virtual HRESULT GetFileTimeType(std::uint32_t* type) noexcept = 0;

protected:
    ~IOutArchive() = default;
};

// ---- the library's exported functions (plain C, the ordinary x86-64 convention)

using CreateObjectFunction = HRESULT (*)(const Guid* classId, const Guid* interfaceId,
                                         void** outObject);
using GetHandlerPropertyFunction = HRESULT (*)(PROPID propID, PROPVARIANT* value);
using GetModulePropFunction = HRESULT (*)(PROPID propID, PROPVARIANT* value);
using SysAllocStringFunction = BSTR (*)(const wchar_t* text);
using SysFreeStringFunction = void (*)(BSTR text);

// GetModuleProp's property 0 says whether the library's IUnknown has a virtual destructor.
inline constexpr PROPID kModulePropInterfaceType = 0;
inline constexpr std::uint32_t kInterfaceTypeVirtualDestructorNo = 0;

} // namespace sevenzip
