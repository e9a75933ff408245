#pragma once

#include "archive/byte_stream.h"
#include "archive/com_object.h"
#include "archive/engine_abi.h"

#include <cstdint>

// Whether an adapter or a queued entry destroys the stream it was given.
enum class StreamOwnership : std::uint8_t {
    Reference = 0, // only borrowed: the caller keeps it alive and ends it
    Owned = 1,     // destroyed (a file thereby closed) together with its holder
};

// Hands one of the program's byte streams to the engine under the engine's stream interfaces.
// Made with no references; the first ComPtr takes one.
class EngineStream final : public ComObject<sevenzip::IInStream, sevenzip::IOutStream,
                                            sevenzip::IStreamGetSize, sevenzip::IOutStreamFlush> {
public:
    EngineStream(ByteStream* stream, StreamOwnership ownership)
        : stream_(stream), ownership_(ownership) {}

    sevenzip::HRESULT Flush() noexcept override;
    sevenzip::HRESULT Write(const void* data, std::uint32_t size,
                            std::uint32_t* processedSize) noexcept override;
    sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t seekOrigin,
                           std::uint64_t* newPosition) noexcept override;
    sevenzip::HRESULT SetSize(std::uint64_t newSize) noexcept override;
    sevenzip::HRESULT GetSize(std::uint64_t* size) noexcept override;
    sevenzip::HRESULT Read(void* data, std::uint32_t size,
                           std::uint32_t* processedSize) noexcept override;

private:
    ~EngineStream() override;

    ByteStream* stream_;
    StreamOwnership ownership_;
};
