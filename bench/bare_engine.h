/*
 * Calls the archive engine through its COM-style interface with the smallest objects it accepts.
 * BareObject supplies QueryInterface and a reference count, BareFile and its two subclasses wrap a
 * POSIX descriptor as engine streams, and BareExtract and BareUpdate answer the engine's
 * callbacks. BareEngine keeps the library loaded and resolves the three exported functions the
 * rest uses. extractBare and writeBare create an archive object with createObject, give it a heap
 * stream and a heap callback holding one reference each, abort the process when the engine call
 * fails, and then release all three. The callbacks reach back into the BareEngine to allocate and
 * free strings, so it must outlive them.
 */
#pragma once

// The 7-Zip engine called bare, with the least a caller must give it: the baselines of the
// benchmarks that measure our archive layer, card operations and search against the engine.

#include "archive/engine_abi.h"
#include "archive/engine_library.h"
#include "platform/dynamic_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bare {

using namespace sevenzip;

inline const char* const EnginePath = "/usr/lib/p7zip/7z.so";

// The IUnknown of every bare object: it answers as Interface for IUnknown's id, Interface's own
// and those of the bases the engine asks for (Bases), and counts references in a plain integer.
template <typename Interface, typename... Bases> class BareObject : public Interface {
public:
    virtual ~BareObject() = default;
    HRESULT QueryInterface(const Guid& id, void** out) noexcept override {
        // The fold expression compares the id against each base's id. The same Interface pointer
        // answers for a base, and it carries a new reference that the caller releases.
        if (id == IUnknown::iid || id == Interface::iid || ((id == Bases::iid) || ...)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() noexcept override { return ++references_; }
    std::uint32_t Release() noexcept override {
        // The count is read into a local before delete, so returning it afterwards does not touch
        // the freed object. This only works for objects made with new.
        const unsigned left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at zero: every creator here calls AddRef once right after new, and the engine's
    // matching Release frees the object.
    unsigned references_ = 0;
};

// Read and Write tell the engine the count done and fail when the system call fails.
inline HRESULT bareTransfer(ssize_t count, std::uint32_t* done) {
    // Read or write returns -1 on error, giving done 0 and E_FAIL. A return of 0 (end of file) is
    // S_OK with done 0, and a short count such as 4096 of 65536 gives done 4096, which the engine
    // handles by calling again.
    if (done != nullptr)
        *done = count > 0 ? static_cast<std::uint32_t>(count) : 0;
    return count < 0 ? E_FAIL : S_OK;
}

// A stream over an open file, closed with the stream.
template <typename Stream, typename Sequential>
class BareFile : public BareObject<Stream, Sequential> {
public:
    explicit BareFile(int descriptor) : descriptor_(descriptor) {}
    // The stream owns the descriptor and closes it when the last reference goes.
    ~BareFile() override { close(descriptor_); }
    HRESULT Seek(std::int64_t offset, std::uint32_t origin,
                 std::uint64_t* position) noexcept override {
        // origin is passed to lseek unchanged as its whence argument.
        const off_t result = lseek(descriptor_, offset, static_cast<int>(origin));
        if (position != nullptr)
            *position = static_cast<std::uint64_t>(result);
        return result < 0 ? E_FAIL : S_OK;
    }

protected:
    int descriptor_;
};

class BareInFile final : public BareFile<IInStream, ISequentialInStream> {
public:
    using BareFile::BareFile;
    HRESULT Read(void* data, std::uint32_t size, std::uint32_t* done) noexcept override {
        return bareTransfer(read(descriptor_, data, size), done);
    }
};

class BareOutFile final : public BareFile<IOutStream, ISequentialOutStream> {
public:
    using BareFile::BareFile;
    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* done) noexcept override {
        return bareTransfer(write(descriptor_, data, size), done);
    }
    HRESULT SetSize(std::uint64_t size) noexcept override {
        // ftruncate both shortens and extends the file to size.
        return ftruncate(descriptor_, static_cast<off_t>(size)) == 0 ? S_OK : E_FAIL;
    }
};

// Hands the engine a new file stream of the open descriptor, or fails when the open failed.
template <typename File, typename Stream> HRESULT handOutFile(int descriptor, Stream** out) {
    // A failed open (-1) becomes E_FAIL with *out left as it was; no stream is made.
    if (descriptor < 0)
        return E_FAIL;
    auto* stream = new File(descriptor);
    // The single reference goes to the engine along with the pointer.
    stream->AddRef();
    *out = stream;
    return S_OK;
}

// Holds the library loaded for as long as it lives.
struct BareEngine {
    // Declared first, so the library is loaded before the three lookups below run and is unloaded
    // only after them.
    DynamicLibrary library{EnginePath};
    CreateObjectFunction createObject = library.function<CreateObjectFunction>("CreateObject");
    SysAllocStringFunction sysAllocString =
        library.function<SysAllocStringFunction>("SysAllocString");
    SysFreeStringFunction sysFreeString = library.function<SysFreeStringFunction>("SysFreeString");
};

// An entry name as the file system takes it.
inline std::string utf8(const wchar_t* text) {
    // Encodes each wchar_t as 1 to 4 UTF-8 bytes by its range. For example, ř is 0x159, which is
    // below 0x800, so it becomes 0xC0|5 = 0xC5 and then 0x80|0x19 = 0x99.
    std::string bytes;
    for (const wchar_t* c = text; *c != 0; ++c) {
        const auto code = static_cast<std::uint32_t>(*c);
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

class BareExtract final : public BareObject<IArchiveExtractCallback, IProgress> {
public:
    BareExtract(BareEngine& engine, IInArchive& archive, std::string folder)
        : engine_(engine), archive_(archive), folder_(std::move(folder)) {}
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
    HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out,
                      std::int32_t mode) noexcept override {
        *out = nullptr;
        // Test and skip modes get no stream: *out stays null and the call still succeeds.
        if (mode != kExtract)
            return S_OK;
        PROPVARIANT path{};
        // The engine allocates the path as a BSTR. It is copied to UTF-8 and then freed through
        // the library's own SysFreeString.
        archive_.GetProperty(index, kpidPath, &path);
        const std::string name = utf8(path.bstrVal);
        engine_.sysFreeString(path.bstrVal);
        // The entry name is appended straight to folder_, which therefore has to end in "/".
        return handOutFile<BareOutFile>(
            open((folder_ + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), out);
    }
    HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }
    HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }

private:
    BareEngine& engine_;
    IInArchive& archive_;
    std::string folder_;
};

// The members to pack: the file each comes from and its entry name.
using BareMembers = std::vector<std::pair<std::string, std::wstring>>;

class BareUpdate final : public BareObject<IArchiveUpdateCallback, IProgress> {
public:
    BareUpdate(BareEngine& engine, const BareMembers& members)
        : engine_(engine), members_(members) {}
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
    // Every item is reported with new data and new properties, and 0xFFFFFFFF marks it as not
    // taken from an existing archive.
    HRESULT GetUpdateItemInfo(std::uint32_t, std::int32_t* newData, std::int32_t* newProps,
                              std::uint32_t* indexInArchive) noexcept override {
        *newData = 1;
        *newProps = 1;
        *indexInArchive = 0xFFFFFFFF;
        return S_OK;
    }
    HRESULT GetProperty(std::uint32_t index, PROPID id, PROPVARIANT* value) noexcept override {
        const auto& [file, entry] = members_[index];
        struct stat facts {};
        // The stat facts feed only kpidSize and kpidMTime.
        stat(file.c_str(), &facts);
        switch (id) {
        case kpidPath:
            value->vt = VT_BSTR;
            value->bstrVal = engine_.sysAllocString(entry.c_str());
            break;
        case kpidIsDir:
            value->vt = VT_BOOL;
            value->boolVal = VARIANT_FALSE;
            break;
        case kpidSize:
            value->vt = VT_UI8;
            value->uhVal = static_cast<std::uint64_t>(facts.st_size);
            break;
        case kpidMTime: {
            // Converts Unix seconds to FILETIME ticks: it adds the seconds between the two epochs
            // and multiplies by 10^7 hundred-nanosecond ticks. An mtime of 0 gives
            // 116444736000000000. Nanoseconds are dropped.
            const std::uint64_t time =
                (static_cast<std::uint64_t>(facts.st_mtim.tv_sec) + 11644473600ull) * 10000000ull;
            value->vt = VT_FILETIME;
            // FILETIME stores the 64-bit value as its low and high 32-bit halves.
            value->filetime = {static_cast<std::uint32_t>(time),
                               static_cast<std::uint32_t>(time >> 32)};
            break;
        }
        // Any other property id leaves value untouched and still reports S_OK.
        default:
            break;
        }
        return S_OK;
    }
    HRESULT GetStream(std::uint32_t index, ISequentialInStream** out) noexcept override {
        return handOutFile<BareInFile>(open(members_[index].first.c_str(), O_RDONLY | O_CLOEXEC),
                                       out);
    }
    HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }

private:
    BareEngine& engine_;
    // Only a reference is kept, so the caller's members must outlive the update.
    const BareMembers& members_;
};

// Everything on the calling thread, at the given compression level.
inline void setBareWriterProperties(IOutArchive& writer, std::uint32_t level) {
    ISetProperties* setter = nullptr;
    writer.QueryInterface(ISetProperties::iid, reinterpret_cast<void**>(&setter));
    // Names and values pair by position, and the 2 passed to SetProperties is their count.
    const wchar_t* names[] = {L"mt", L"X"};
    PROPVARIANT values[2] = {};
    values[0].vt = VT_UI4;
    values[0].ulVal = 1;
    values[1].vt = VT_UI4;
    values[1].ulVal = level;
    setter->SetProperties(names, values, 2);
    setter->Release();
}

// Opens the archive and unpacks every entry into folder (ending in "/").
inline void extractBare(BareEngine& engine, const std::string& archivePath,
                        const std::string& folder) {
    IInArchive* archive = nullptr;
    engine.createObject(&ZipFormatClassId, &IInArchive::iid, reinterpret_cast<void**>(&archive));
    auto* stream = new BareInFile(open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
    stream->AddRef();
    // 1 << 20 = 1048576 bytes, passed to Open as its check limit.
    const std::uint64_t maxCheck = 1 << 20;
    auto* callback = new BareExtract(engine, *archive, folder);
    callback->AddRef();
    if (archive->Open(stream, &maxCheck, nullptr) != S_OK ||
        archive->Extract(nullptr, 0xFFFFFFFF, 0, callback) != S_OK)
        std::abort();
    callback->Release();
    stream->Release();
    archive->Release();
}

// Packs the members at level 2 into the open file, which it closes; durable: put on the disk
// first, as a save does.
inline void writeBare(BareEngine& engine, const BareMembers& members, int descriptor,
                      bool durable) {
    IOutArchive* writer = nullptr;
    engine.createObject(&ZipFormatClassId, &IOutArchive::iid, reinterpret_cast<void**>(&writer));
    setBareWriterProperties(*writer, 2);
    // The stream takes over the descriptor, which is closed at its final Release, after the fsync
    // below.
    auto* stream = new BareOutFile(descriptor);
    stream->AddRef();
    auto* callback = new BareUpdate(engine, members);
    callback->AddRef();
    // The count sets the item indices 0 to size-1 that GetUpdateItemInfo, GetProperty and
    // GetStream receive.
    if (writer->UpdateItems(stream, static_cast<std::uint32_t>(members.size()), callback) != S_OK)
        std::abort();
    // fsync runs while the stream still holds the descriptor open, before the releases below close
    // it.
    if (durable && fsync(descriptor) != 0)
        std::abort();
    callback->Release();
    stream->Release();
    writer->Release();
}

} // namespace bare
