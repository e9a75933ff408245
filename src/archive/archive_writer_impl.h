#pragma once

#include "archive/archive_writer.h"
#include "archive/engine_library.h"
#include "archive/reference_count.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct FileFacts;

// Where a queued entry's contents come from.
enum class EntrySource : std::uint8_t {
    Stream = 0, // a stream the caller gave
    File = 1,   // a file, read when the archive is written
};

// One queued entry with the properties it is stored with. Destroys its source stream when it
// owns one.
struct QueuedEntry {
    QueuedEntry() = default;
    ~QueuedEntry();
    QueuedEntry(const QueuedEntry&) = delete;
    QueuedEntry& operator=(const QueuedEntry&) = delete;
    QueuedEntry(QueuedEntry&& other) noexcept;
    QueuedEntry& operator=(QueuedEntry&&) = delete;

    EntrySource sourceKind = EntrySource::File;
    ByteStream* sourceStream = nullptr;
    std::uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime lastWriteTime = 0;
    std::wstring entryPath;
    bool isFolder = false;
    bool isAnti = false;
    std::string sourceFileName;
    StreamOwnership ownership = StreamOwnership::Owned;
    // 64-bit: files of 4 GiB and more keep their true size.
    std::uint64_t size = 0;
};

// The archive writer: the entry list, the engine's writer object, and the callbacks the engine
// asks of it while it writes. Made with no references; the first ComPtr takes one.
class ArchiveWriter final : public EngineFormat,
                            public IArchiveWriter,
                            public sevenzip::ICryptoGetTextPassword2,
                            public sevenzip::IArchiveUpdateCallback {
public:
    explicit ArchiveWriter(const ArchiveLibrarySearch& search);

    // IUnknown
    sevenzip::HRESULT QueryInterface(const Guid& interfaceId, void** outObject) noexcept override;
    std::uint32_t AddRef() noexcept override;
    std::uint32_t Release() noexcept override;

    // IArchiveWriter
    void addStreamEntry(ByteStream* stream, StreamOwnership ownership, std::uint32_t attributes,
                        FileTime creationTime, FileTime lastWriteTime,
                        const std::wstring& entryPath, bool isFolder, bool isAnti) override;
    void addFileEntry(const std::string& sourceFile, const std::wstring& entryPath) override;
    void addFolderEntries(const std::string& folder, const std::string& prefix,
                          const std::string& masks, bool recurse) override;
    void writeArchiveFile(const std::string& targetPath) override;
    void writeArchiveStream(ByteStream& target) override;
    void setProgressHandler(void* sender, ProgressHandler handler) override;
    void clearEntries() override;
    void setArchivePassword(const std::wstring& password) override;
    void setHandlerProperty(const std::wstring& name, const sevenzip::PROPVARIANT& value) override;
    void setFormatClassId(const Guid& classId) override;
    Guid formatClassId() override;

    // ICryptoGetTextPassword2
    sevenzip::HRESULT CryptoGetTextPassword2(std::int32_t* passwordIsDefined,
                                             sevenzip::BSTR* password) noexcept override;
    // IProgress, first part of IArchiveUpdateCallback
    sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override;
    sevenzip::HRESULT SetCompleted(const std::uint64_t* completeValue) noexcept override;
    // IArchiveUpdateCallback
    sevenzip::HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* newData,
                                        std::int32_t* newProps,
                                        std::uint32_t* indexInArchive) noexcept override;
    sevenzip::HRESULT GetProperty(std::uint32_t index, sevenzip::PROPID propID,
                                  sevenzip::PROPVARIANT* value) noexcept override;
    sevenzip::HRESULT GetStream(std::uint32_t index,
                                sevenzip::ISequentialInStream** inStream) noexcept override;
    sevenzip::HRESULT SetOperationResult(std::int32_t operationResult) noexcept override;

private:
    // A property passed to the engine's writer, kept so that it can be passed again.
    struct HandlerProperty {
        std::wstring name;
        sevenzip::PROPVARIANT value{}; // a string value lives in text
        std::wstring text;
    };

    ~ArchiveWriter() = default;

    sevenzip::IOutArchive& obtainEngineWriter();
    void passProperties(sevenzip::IOutArchive& writer,
                        const std::vector<HandlerProperty>& properties);
    void queueFolder(const std::string& folder, std::size_t baseLength, const std::string& prefix,
                     const std::vector<std::string>& masks, bool recurse);
    // Queues a file, read when the archive is written, with the facts it had when queued.
    void queueFile(const std::string& sourceFile, const std::wstring& entryPath,
                   const FileFacts& facts);
    sevenzip::HRESULT openItemStream(QueuedEntry& item, sevenzip::ISequentialInStream** inStream);

    ComPtr<sevenzip::IOutArchive> engineWriter_;
    std::vector<QueuedEntry> entries_;
    ProgressHandler progressHandler_ = nullptr;
    void* progressSender_ = nullptr;
    std::wstring password_;
    std::vector<HandlerProperty> properties_;
    std::exception_ptr callbackError_;
    ReferenceCount references_;
};
