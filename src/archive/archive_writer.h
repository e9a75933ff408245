#pragma once

#include "archive/archive_reader.h"
#include "archive/byte_stream.h"
#include "archive/com_ptr.h"
#include "archive/engine_abi.h"
#include "archive/engine_library.h"
#include "archive/engine_stream.h"

#include <cstdint>
#include <string>

// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = std::uint64_t;

// Collects entries and writes them in one pass as a new archive through the engine. Every
// failure raises an AppError. Writes leave the list as it is: a second write writes the same
// entries again.
struct IArchiveWriter : sevenzip::IUnknown {
    static constexpr Guid iid{
        0xBAA9D5DC, 0x9FF4, 0x4382, {0x9B, 0xFD, 0xEC, 0x90, 0x65, 0xBD, 0x01, 0x25}};

    // Queues contents from a stream, read from its start at write time; stream may be nullptr
    // for a folder entry.
    virtual void addStreamEntry(ByteStream* stream, StreamOwnership ownership,
                                std::uint32_t attributes, FileTime creationTime,
                                FileTime lastWriteTime, const std::wstring& entryPath,
                                bool isFolder, bool isAnti) = 0;
    // Queues a file (UTF-8 path) with its times and attributes as they are now; its contents are
    // read when the archive is written. A missing file queues nothing and raises nothing.
    virtual void addFileEntry(const std::string& sourceFile, const std::wstring& entryPath) = 0;
    // Queues the files of folder that match one of the ";"-separated masks, under prefix.
    virtual void addFolderEntries(const std::string& folder, const std::string& prefix,
                                  const std::string& masks, bool recurse) = 0;
    // Writes a new file beside targetPath and puts it in the target's place only when all of it
    // is on the disk; a failed write leaves the previous file untouched.
    virtual void writeArchiveFile(const std::string& targetPath) = 0;
    virtual void writeArchiveStream(ByteStream& target) = 0;
    virtual void setProgressHandler(void* sender, ProgressHandler handler) = 0;
    virtual void clearEntries() = 0;
    virtual void setArchivePassword(const std::wstring& password) = 0;
    // Passes a named property to the engine's writer; it applies to every later write.
    virtual void setHandlerProperty(const std::wstring& name,
                                    const sevenzip::PROPVARIANT& value) = 0;
    virtual void setFormatClassId(const Guid& classId) = 0;
    virtual Guid formatClassId() = 0;

protected:
    ~IArchiveWriter() = default;
};

// Loads the engine library (see ArchiveLibrarySearch) and makes a writer for the format classId.
// The library stays loaded while the writer lives.
ComPtr<IArchiveWriter> createArchiveWriter(const Guid& classId, const ArchiveLibrarySearch& search);

// The engine's compression level property "X".
void setPackLevel(IArchiveWriter& writer, std::uint32_t level);
