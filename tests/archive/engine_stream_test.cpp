/*
 * Checks EngineStream, the adapter that lets the archive engine's COM-style stream interfaces
 * drive a ByteStream. Each case wraps a stream, takes interfaces out of the adapter with query or
 * QueryInterface, and checks the results through the wrapped stream. The cases cover lifetime
 * under Owned and Reference ownership, one object identity behind every interface, and reads,
 * writes, seeks and sizes passed on to a MemoryStream. They also check that errno failures of a
 * FileStream come back as result codes. WatchedStream passes every call to a MemoryStream and
 * records its own destruction in a flag the case owns, so that flag must outlive it.
 */
#include "archive/engine_stream.h"

#include "archive/com_ptr.h"
#include "platform/result_text.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace sevenzip;

// A memory stream that says when it is destroyed.
class WatchedStream final : public ByteStream {
public:
    WatchedStream(std::string bytes, bool& destroyed)
        : inner_(std::move(bytes)), destroyed_(destroyed) {}
    // Writes through the reference, so the flag must still exist when the stream goes; each case
    // declares its flag before the stream.
    ~WatchedStream() override { destroyed_ = true; }
    int read(void* buffer, std::size_t size, std::size_t& done) override {
        return inner_.read(buffer, size, done);
    }
    int write(const void* data, std::size_t size, std::size_t& done) override {
        return inner_.write(data, size, done);
    }
    int seek(std::int64_t offset, int origin, std::uint64_t& position) override {
        return inner_.seek(offset, origin, position);
    }
    int size(std::uint64_t& size) override { return inner_.size(size); }
    int setSize(std::uint64_t size) override { return inner_.setSize(size); }

private:
    MemoryStream inner_;
    bool& destroyed_;
};

TEST(StreamAdapterTest, OwnedStreamEndsWithTheLastReferenceAndBorrowedOneStays) {
    bool ownedGone = false;
    bool borrowedGone = false;
    WatchedStream borrowed("b", borrowedGone);
    {
        ComPtr<EngineStream> owned(
            new EngineStream(new WatchedStream("a", ownedGone), StreamOwnership::Owned));
        // The query adds a second reference to the same adapter, so after the reset below the
        // adapter and the owned stream live on through second alone.
        ComPtr<IInStream> second = owned.query<IInStream>();
        owned.reset();
        EXPECT_FALSE(ownedGone) << "a reference is still held";
        // Released at the end of the block like second, but borrowed lives on the stack and must
        // not be deleted by the adapter; the check after the block shows it was not.
        ComPtr<EngineStream> reference(new EngineStream(&borrowed, StreamOwnership::Reference));
    }
    // second went out of scope with the block, dropping the last reference, and that deleted the
    // owned stream.
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
}

TEST(StreamAdapterTest, AnswersItsInterfacesAsOneObject) {
    MemoryStream bytes("0123456789");
    ComPtr<EngineStream> stream(new EngineStream(&bytes, StreamOwnership::Reference));
    ComPtr<IUnknown> identity = stream.query<IUnknown>();
    for (const Guid& id :
         {IUnknown::iid, ISequentialInStream::iid, IInStream::iid, ISequentialOutStream::iid,
          IOutStream::iid, IStreamGetSize::iid, IOutStreamFlush::iid}) {
        ComPtr<IUnknown> answer;
        // Every listed interface must answer S_OK, and the IUnknown taken from each answer must be
        // the very pointer taken first.
        ASSERT_EQ(stream->QueryInterface(id, reinterpret_cast<void**>(answer.put())), S_OK);
        EXPECT_EQ(answer.query<IUnknown>().get(), identity.get()) << "one identity";
    }
    // Starts non-null so that the check below shows a refused query writes nullptr back instead of
    // leaving the old value.
    void* none = &bytes;
    EXPECT_EQ(stream->QueryInterface(IInArchive::iid, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST(StreamAdapterTest, ReadsWritesSeeksAndSizesTheWrappedStream) {
    MemoryStream bytes("0123456789");
    ComPtr<EngineStream> stream(new EngineStream(&bytes, StreamOwnership::Reference));
    ComPtr<IInStream> in = stream.query<IInStream>();
    ComPtr<IOutStream> out = stream.query<IOutStream>();

    std::uint64_t position = 0;
    // Origin 2 counts from the end: 10 bytes minus 3 gives position 7.
    ASSERT_EQ(in->Seek(-3, 2, &position), S_OK);
    EXPECT_EQ(position, 7u);
    char buffer[8] = {};
    std::uint32_t done = 0;
    // Asks for 8 bytes at position 7 of 10, so only 3 come back and done says 3.
    ASSERT_EQ(in->Read(buffer, sizeof buffer, &done), S_OK);
    EXPECT_EQ(std::string(buffer, done), "789") << "a short read shows in the count";
    // Origin 0 is absolute, and a null position pointer is accepted; origin 1 then moves on from 2
    // to 3.
    ASSERT_EQ(out->Seek(2, 0, nullptr), S_OK);
    ASSERT_EQ(out->Seek(1, 1, &position), S_OK);
    EXPECT_EQ(position, 3u);
    // Overwrites positions 3 and 4, giving 012ab56789; SetSize(6) then cuts it to 012ab5.
    ASSERT_EQ(out->Write("ab", 2, &done), S_OK);
    EXPECT_EQ(done, 2u);
    ASSERT_EQ(out->SetSize(6), S_OK);
    std::uint64_t size = 0;
    const ComPtr<IStreamGetSize> sized = stream.query<IStreamGetSize>();
    ASSERT_TRUE(sized.get());
    ASSERT_EQ(sized->GetSize(&size), S_OK);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(bytes.bytes(), "012ab5");
    const ComPtr<IOutStreamFlush> flushed = stream.query<IOutStreamFlush>();
    ASSERT_TRUE(flushed.get());
    EXPECT_EQ(flushed->Flush(), S_OK);
}

TEST(StreamAdapterTest, FailuresOfTheFileReachTheEngineAsCodes) {
    TempFolder temp;
    int error = 0;
    auto file =
        FileStream::open(temp.write("a.txt", "abc").string(), FileStream::Mode::Read, error);
    ASSERT_TRUE(file);
    ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Reference));
    // Starts at 7 so the check below shows a refused write resets the count to zero.
    std::uint32_t done = 7;
    const ComPtr<IOutStream> out = stream.query<IOutStream>();
    const ComPtr<IInStream> in = stream.query<IInStream>();
    ASSERT_TRUE(out.get() && in.get());
    EXPECT_EQ(out->Write("x", 1, &done), ResultCode::fromErrno(EBADF))
        << "a file opened for reading refuses writes";
    EXPECT_EQ(done, 0u);
    // A negative absolute position comes back as EINVAL through ResultCode::fromErrno, as does an
    // origin past 2.
    EXPECT_EQ(in->Seek(-1, 0, nullptr), ResultCode::fromErrno(EINVAL));
    EXPECT_EQ(in->Seek(0, 3, nullptr), ResultCode::fromErrno(EINVAL))
        << "only the engine's three origins";
}

} // namespace
