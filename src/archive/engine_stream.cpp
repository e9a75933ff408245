/*
 * EngineStream hands a ByteStream to the engine through the engine's stream interfaces. Each
 * method forwards to the stream and turns the stream's errno into an HRESULT. Sizes and positions
 * are copied out only through pointers that are not null. A stream marked Owned is deleted with
 * the EngineStream.
 */
#include "archive/engine_stream.h"

#include "platform/result_text.h"

using namespace sevenzip;

namespace {

// An I/O failure goes back to the engine as its code rather than as a quiet short count, so a
// full disk or a read error cannot pass for success.
HRESULT fromErrno(int error) {
    // An errno of 0 becomes S_OK; any other value goes through ResultCode::fromErrno.
    return error == 0 ? S_OK : ResultCode::fromErrno(error);
}

} // namespace

EngineStream::~EngineStream() {
    if (ownership_ == StreamOwnership::Owned)
        delete stream_;
}

// Answers success without doing anything, since Write hands every byte straight to the stream.
HRESULT EngineStream::Flush() noexcept {
    return S_OK;
}

HRESULT EngineStream::Write(const void* data, std::uint32_t size,
                            std::uint32_t* processedSize) noexcept {
    std::size_t done = 0;
    const int error = stream_->write(data, size, done);
    if (processedSize != nullptr)
        *processedSize = static_cast<std::uint32_t>(done);
    return fromErrno(error);
}

HRESULT EngineStream::Seek(std::int64_t offset, std::uint32_t seekOrigin,
                           std::uint64_t* newPosition) noexcept {
    std::uint64_t position = 0;
    // An origin above 2 is passed on as -1, outside the 0 to 2 that the stream's contract lists,
    // rather than being narrowed to a valid origin.
    const int error =
        stream_->seek(offset, seekOrigin > 2 ? -1 : static_cast<int>(seekOrigin), position);
    if (error == 0 && newPosition != nullptr)
        *newPosition = position;
    return fromErrno(error);
}

HRESULT EngineStream::SetSize(std::uint64_t newSize) noexcept {
    return fromErrno(stream_->setSize(newSize));
}

HRESULT EngineStream::GetSize(std::uint64_t* size) noexcept {
    std::uint64_t length = 0;
    const int error = stream_->size(length);
    if (error == 0 && size != nullptr)
        *size = length;
    return fromErrno(error);
}

HRESULT EngineStream::Read(void* data, std::uint32_t size, std::uint32_t* processedSize) noexcept {
    std::size_t done = 0;
    const int error = stream_->read(data, size, done);
    // At the end of the stream the count is 0 and the answer is S_OK, which tells the engine it
    // has reached the end.
    if (processedSize != nullptr)
        *processedSize = static_cast<std::uint32_t>(done);
    return fromErrno(error);
}
