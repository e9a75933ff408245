#pragma once

#include "archive/byte_stream.h"
#include "archive/com_ptr.h"
#include "archive/engine_abi.h"
#include "archive/engine_library.h"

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
// closeArchive to isItemFolder and the extractions need an open archive.
struct IArchiveReader : sevenzip::IUnknown {
    static constexpr Guid iid{
        0x022CF785, 0x3ECE, 0x46EF, {0x97, 0x55, 0x29, 0x1F, 0xA8, 0x4C, 0xC6, 0xC9}};

    // Opens the file at path (UTF-8), which stays open until closeArchive or the reader ends.
    virtual void openArchiveFile(const std::string& path) = 0;
    // Opens the archive that starts at the stream's current position.
    virtual void openArchiveStream(sevenzip::IInStream* stream) = 0;
    virtual void closeArchive() = 0;
    virtual std::uint32_t itemCount() = 0;
    virtual std::wstring itemPath(std::uint32_t index) = 0;
    virtual std::wstring itemName(std::uint32_t index) = 0;
    virtual std::int64_t itemSize(std::uint32_t index) = 0;
    virtual bool isItemFolder(std::uint32_t index) = 0;
    virtual ComPtr<sevenzip::IInArchive> engineReader() = 0;
    virtual void extractItemToStream(std::uint32_t index, ByteStream& stream, bool test) = 0;
    virtual void extractItemsToProvider(const std::uint32_t* indices, std::uint32_t count,
                                        bool test, void* sender, StreamProvider provider) = 0;
    virtual void extractAllToProvider(bool test, void* sender, StreamProvider provider) = 0;
    // Unpacks every file entry below folder (UTF-8, with or without the trailing "/"), creating
    // sub-folders on the way; refuses an archive with an entry that would land outside folder.
    virtual void extractAllTo(const std::string& folder) = 0;
    virtual void setPasswordProvider(void* sender, PasswordProvider provider) = 0;
    virtual void setArchivePassword(const std::wstring& password) = 0;
    virtual void setProgressHandler(void* sender, ProgressHandler handler) = 0;
    virtual void setFormatClassId(const Guid& classId) = 0;
    virtual Guid formatClassId() = 0;

protected:
    ~IArchiveReader() = default;
};

// Loads the engine library (see ArchiveLibrarySearch) and makes a reader for the format classId.
// The library stays loaded while the reader lives.
ComPtr<IArchiveReader> createArchiveReader(const Guid& classId, const ArchiveLibrarySearch& search);
