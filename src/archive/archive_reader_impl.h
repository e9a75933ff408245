#pragma once

#include "archive/archive_reader.h"
#include "archive/engine_library.h"
#include "archive/reference_count.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// The archive reader: the engine's reader object plus the callbacks the engine asks of it while
// it opens and unpacks. Made with no references; the first ComPtr takes one.
class ArchiveReader final : public EngineFormat,
                            public IArchiveReader,
                            public sevenzip::IArchiveOpenSetSubArchiveName,
                            public sevenzip::IArchiveOpenVolumeCallback,
                            public sevenzip::ICryptoGetTextPassword,
                            public sevenzip::IArchiveExtractCallback,
                            public sevenzip::IArchiveOpenCallback {
public:
    explicit ArchiveReader(const ArchiveLibrarySearch& search);

    // IUnknown
    sevenzip::HRESULT QueryInterface(const Guid& interfaceId, void** outObject) noexcept override;
    std::uint32_t AddRef() noexcept override;
    std::uint32_t Release() noexcept override;

    // IArchiveReader
    void openArchiveFile(const std::string& path) override;
    void openArchiveStream(sevenzip::IInStream* stream) override;
    void closeArchive() override;
    std::uint32_t itemCount() override;
    std::wstring itemPath(std::uint32_t index) override;
    std::wstring itemName(std::uint32_t index) override;
    std::int64_t itemSize(std::uint32_t index) override;
    bool isItemFolder(std::uint32_t index) override;
    ComPtr<sevenzip::IInArchive> engineReader() override;
    void extractItemToStream(std::uint32_t index, ByteStream& stream, bool test) override;
    void extractItemsToProvider(const std::uint32_t* indices, std::uint32_t count, bool test,
                                void* sender, StreamProvider provider) override;
    void extractAllToProvider(bool test, void* sender, StreamProvider provider) override;
    void extractAllTo(const std::string& folder) override;
    void setPasswordProvider(void* sender, PasswordProvider provider) override;
    void setArchivePassword(const std::wstring& password) override;
    void setProgressHandler(void* sender, ProgressHandler handler) override;
    void setFormatClassId(const Guid& classId) override;
    Guid formatClassId() override;

    // IArchiveOpenSetSubArchiveName
    sevenzip::HRESULT SetSubArchiveName(const wchar_t* name) noexcept override;
    // IArchiveOpenVolumeCallback
    sevenzip::HRESULT GetProperty(sevenzip::PROPID propID,
                                  sevenzip::PROPVARIANT* value) noexcept override;
    sevenzip::HRESULT GetStream(const wchar_t* name,
                                sevenzip::IInStream** inStream) noexcept override;
    // ICryptoGetTextPassword
    sevenzip::HRESULT CryptoGetTextPassword(sevenzip::BSTR* password) noexcept override;
    // IProgress, first part of IArchiveExtractCallback
    sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override;
    sevenzip::HRESULT SetCompleted(const std::uint64_t* completeValue) noexcept override;
    // IArchiveExtractCallback
    sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialOutStream** outStream,
                                std::int32_t askExtractMode) noexcept override;
    sevenzip::HRESULT PrepareOperation(std::int32_t askExtractMode) noexcept override;
    sevenzip::HRESULT SetOperationResult(std::int32_t opRes) noexcept override;
    // IArchiveOpenCallback
    sevenzip::HRESULT SetTotal(const std::uint64_t* files,
                               const std::uint64_t* bytes) noexcept override;
    sevenzip::HRESULT SetCompleted(const std::uint64_t* files,
                                   const std::uint64_t* bytes) noexcept override;

private:
    ~ArchiveReader() = default;

    // A file of extractAllTo: where entry index goes, worked out before the engine starts.
    struct EntryTarget {
        std::string path;
        bool isFolder = false;
    };

    void openStream(sevenzip::IInStream* stream, const std::string& archiveName);
    void refuseDamagedArchive(const std::string& archiveName);
    void requireOpen() const;
    EngineValue itemProperty(std::uint32_t index, sevenzip::PROPID id);
    std::vector<EntryTarget> planEntryTargets(const std::string& folder);
    // Runs the engine's Extract with the output the caller has just chosen (a single stream, a
    // provider or the entry targets), clears that choice, then raises what went wrong: a failure
    // stored by a callback, a damaged entry, or the Extract result itself.
    void extract(const std::uint32_t* indices, std::uint32_t count, bool test);
    sevenzip::HRESULT createEntryFile(const EntryTarget& target,
                                      sevenzip::ISequentialOutStream** outStream);
    // Runs a callback's body; an exception is kept for the caller of the engine and the engine
    // gets a failure code (nothing may be thrown into the engine).
    template <typename Body> sevenzip::HRESULT guarded(Body&& body) noexcept;

    ComPtr<sevenzip::IInArchive> engineReader_;
    bool isOpen_ = false;
    PasswordProvider passwordProvider_ = nullptr;
    void* passwordSender_ = nullptr;
    ProgressHandler progressHandler_ = nullptr;
    void* progressSender_ = nullptr;
    ByteStream* singleOutput_ = nullptr;
    bool passwordKnown_ = false;
    std::wstring password_;
    bool subArchiveNameGiven_ = false;
    std::wstring subArchiveName_;
    StreamProvider streamProvider_ = nullptr;
    void* streamProviderSender_ = nullptr;
    // Set only while extractAllTo runs.
    std::vector<EntryTarget> entryTargets_;

    // What one Extract call left behind for the caller.
    std::exception_ptr callbackError_;
    std::uint32_t currentIndex_ = 0;
    std::int32_t damagedResult_ = sevenzip::kOK;
    std::uint32_t damagedIndex_ = 0;

    ReferenceCount references_;
};
