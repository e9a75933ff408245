#pragma once

#include "archive/byte_stream.h"
#include "archive/com_ptr.h"
#include "archive/engine_abi.h"
#include "archive/engine_plugin.h"

#include <cstdint>
#include <string>

// Callbacks a caller may install on a reader or writer; sender is handed back unchanged.
// Progress: isTotal with the total when the engine announces it, otherwise the amount done so
// far; the answer goes back to the engine (non-zero stops the work).
using ProgressHandler = sevenzip::HRESULT (*)(void* sender, bool isTotal, std::uint64_t value);
// Answers 0 when it put a password into password.
using PasswordProvider = sevenzip::HRESULT (*)(void* sender, std::wstring& password);
// Decides where entry index goes: it puts a new reference to a stream into outStream (or none to
// skip the entry) and answers 0.
using StreamProvider = sevenzip::HRESULT (*)(void* sender, std::uint32_t index,
                                             sevenzip::ISequentialOutStream** outStream);

// Reads an archive through the engine. Every failure raises an AppError. The operations from
// CloseArchive to IsItemFolder and the extractions need an open archive.
struct IArchiveReader : sevenzip::IUnknown {
    static constexpr Guid iid{
        0x022CF785, 0x3ECE, 0x46EF, {0x97, 0x55, 0x29, 0x1F, 0xA8, 0x4C, 0xC6, 0xC9}};

    // Opens the file at path (UTF-8), which stays open until CloseArchive or the reader ends.
    virtual void OpenArchiveFile(const std::string& path) = 0;
    // Opens the archive that starts at the stream's current position.
    virtual void OpenArchiveStream(sevenzip::IInStream* stream) = 0;
    virtual void CloseArchive() = 0;
    virtual std::uint32_t GetItemCount() = 0;
    virtual std::wstring GetItemPath(std::uint32_t index) = 0;
    virtual std::wstring GetItemName(std::uint32_t index) = 0;
    virtual std::int64_t GetItemSize(std::uint32_t index) = 0;
    virtual bool IsItemFolder(std::uint32_t index) = 0;
    virtual ComPtr<sevenzip::IInArchive> GetEngineReader() = 0;
    virtual void ExtractItemToStream(std::uint32_t index, ByteStream& stream, bool test) = 0;
    virtual void ExtractItemsToProvider(const std::uint32_t* indices, std::uint32_t count,
                                        bool test, void* sender, StreamProvider provider) = 0;
    virtual void ExtractAllToProvider(bool test, void* sender, StreamProvider provider) = 0;
    // Unpacks every file entry below folder (UTF-8, with or without the trailing "/"), creating
    // sub-folders on the way; refuses an archive with an entry that would land outside folder.
    virtual void ExtractAllTo(const std::string& folder) = 0;
    virtual void SetPasswordProvider(void* sender, PasswordProvider provider) = 0;
    virtual void SetArchivePassword(const std::wstring& password) = 0;
    virtual void SetProgressHandler(void* sender, ProgressHandler handler) = 0;
    virtual void SetFormatClassId(const Guid& classId) = 0;
    virtual Guid GetFormatClassId() = 0;

protected:
    ~IArchiveReader() = default;
};

// Loads the engine library (see ArchiveLibrarySearch) and makes a reader for the format classId.
// The library stays loaded while the reader lives.
ComPtr<IArchiveReader> CreateArchiveReader(const Guid& classId, const ArchiveLibrarySearch& search);
