#pragma once

#include "archive/byte_stream.h"
#include "archive/com_ptr.h"
#include "archive/engine_abi.h"
#include "archive/engine_library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Reads a Zip archive through the engine. Every failure raises an AppError, the engine's and its
// callbacks' alike, once the engine has returned. The item queries and extractItems need an open
// archive.
class ArchiveReader {
public:
    // Raises the engine library's loading error when it has none (ArchiveEngine::require). The
    // engine must outlive the reader.
    explicit ArchiveReader(ArchiveEngine& engine);
    // Closes the archive, so the engine holds nothing of the reader's any more.
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens the file at path (UTF-8), which stays open until closeArchive or the reader ends.
    void openArchiveFile(const std::string& path);
    // Opens the archive that starts at the stream's current position; the engine holds the
    // stream while the archive is open.
    void openArchiveStream(std::unique_ptr<ByteStream> stream);
    void closeArchive();

    std::uint32_t itemCount();
    std::wstring itemPath(std::uint32_t index);
    std::int64_t itemSize(std::uint32_t index);
    bool isItemFolder(std::uint32_t index);

    // Where entry index is unpacked to, asked when the engine comes to it: a stream that must
    // live until extractItems returns, or nullptr to unpack it into nowhere. What it throws
    // stops the extraction and is raised as it is.
    using OutputFor = std::function<ByteStream*(std::uint32_t index)>;
    // Unpacks the entries (indices ascending) in one pass of the engine. The first damaged entry
    // raises "Nelze rozbalit "NAME": REASON".
    void extractItems(const std::vector<std::uint32_t>& indices, const OutputFor& outputFor);

private:
    class Callbacks;

    void openStream(sevenzip::IInStream* stream, const std::string& archiveName);
    void refuseDamagedArchive(const std::string& archiveName);
    void requireOpen() const;
    EngineValue itemProperty(std::uint32_t index, sevenzip::PROPID id);

    ArchiveEngine& engine_;
    ComPtr<Callbacks> callbacks_;
    ComPtr<sevenzip::IInArchive> engineReader_; // while an archive is open
};
