#pragma once

// The 7-Zip engine called bare, with the least a caller must give it: the baselines of the
// benchmarks that measure our archive layer, card operations and search against the engine.

#include "archive/engine_abi.h"
#include "platform/dynamic_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace bare {

using namespace sevenzip;

inline const char* const EnginePath = "/usr/lib/p7zip/7z.so";

// The IUnknown of every bare object: it answers as Interface for IUnknown's id, Interface's own
// and those of the bases the engine asks for (Bases), and counts references in a plain integer.
template <typename Interface, typename... Bases> class BareObject : public Interface {
public:
    virtual ~BareObject() = default;
    HRESULT QueryInterface(const Guid& id, void** out) noexcept override {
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
        const unsigned left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    unsigned references_ = 0;
};

// Read and Write tell the engine the count done and fail when the system call fails.
inline HRESULT bareTransfer(ssize_t count, std::uint32_t* done) {
    if (done != nullptr)
        *done = count > 0 ? static_cast<std::uint32_t>(count) : 0;
    return count < 0 ? E_FAIL : S_OK;
}

// A stream over an open file, closed with the stream.
template <typename Stream, typename Sequential>
class BareFile : public BareObject<Stream, Sequential> {
public:
    explicit BareFile(int descriptor) : descriptor_(descriptor) {}
    ~BareFile() override { close(descriptor_); }
    HRESULT Seek(std::int64_t offset, std::uint32_t origin,
                 std::uint64_t* position) noexcept override {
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
        return ftruncate(descriptor_, static_cast<off_t>(size)) == 0 ? S_OK : E_FAIL;
    }
};

// Hands the engine a new file stream of the open descriptor, or fails when the open failed.
template <typename File, typename Stream> HRESULT handOutFile(int descriptor, Stream** out) {
    if (descriptor < 0)
        return E_FAIL;
    auto* stream = new File(descriptor);
    stream->AddRef();
    *out = stream;
    return S_OK;
}

// Holds the library loaded for as long as it lives.
struct BareEngine {
    DynamicLibrary library{EnginePath};
    CreateObjectFunction createObject = library.function<CreateObjectFunction>("CreateObject");
    SysAllocStringFunction sysAllocString =
        library.function<SysAllocStringFunction>("SysAllocString");
    SysFreeStringFunction sysFreeString = library.function<SysFreeStringFunction>("SysFreeString");
};

class BareExtract final : public BareObject<IArchiveExtractCallback, IProgress> {
public:
    BareExtract(BareEngine& engine, IInArchive& archive, std::string folder)
        : engine_(engine), archive_(archive), folder_(std::move(folder)) {}
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
    HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out,
                      std::int32_t mode) noexcept override {
        *out = nullptr;
        if (mode != kExtract)
            return S_OK;
        PROPVARIANT path{};
        archive_.GetProperty(index, kpidPath, &path);
        std::string name;
        for (const wchar_t* c = path.bstrVal; *c != 0; ++c)
            name += static_cast<char>(*c);
        engine_.sysFreeString(path.bstrVal);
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

} // namespace bare
