/*
 * Checks ComObject's interface lookup and reference counting on a callback implementing two
 * interfaces, one of which derives from IProgress. Each interface and its bases must be answered
 * with one IUnknown identity and an added reference. Any other must be refused with E_NOINTERFACE
 * and a null pointer, and the object must end when its last reference goes.
 */
#include "archive/com_object.h"
#include "archive/com_ptr.h"

#include <gtest/gtest.h>

namespace {

using namespace sevenzip;

// An object of ours with an interface that derives from another (IProgress) and one more.
class Callback final : public ComObject<IArchiveExtractCallback, ICryptoGetTextPassword> {
public:
    // The destructor sets this flag, so the test can see when the object's life ends.
    explicit Callback(bool& ended) : ended_(ended) {}

    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
    HRESULT GetStream(std::uint32_t, ISequentialOutStream**, std::int32_t) noexcept override {
        return S_OK;
    }
    HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }
    HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }
    HRESULT CryptoGetTextPassword(BSTR*) noexcept override { return S_OK; }

private:
    // The destructor is private, so code outside the class cannot delete the object directly.
    ~Callback() override { ended_ = true; }
    bool& ended_;
};

struct QueryCase {
    Guid id;
    bool answered;
    const char* name;
    friend void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }
};

class ComObjectQueryTest : public testing::TestWithParam<QueryCase> {};

TEST_P(ComObjectQueryTest, AnswersItsInterfacesAndTheirBasesAsOneObjectAndRefusesTheRest) {
    bool ended = false;
    {
        ComPtr<IArchiveExtractCallback> object(new Callback(ended));
        // The out pointer starts nonzero, so a refusal that left it untouched would fail the null
        // check below.
        void* answer = reinterpret_cast<void*>(1);
        const HRESULT result = object->QueryInterface(GetParam().id, &answer);
        if (GetParam().answered) {
            ASSERT_EQ(result, S_OK);
            // The answer already carries a reference; held takes it over so the count balances
            // when the scope ends.
            ComPtr<IUnknown> held = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(answer));
            EXPECT_EQ(held.query<IUnknown>().get(), object.query<IUnknown>().get())
                << "one identity";
            // Dropping the original pointer leaves only the answer's reference, so the object must
            // still be alive.
            object.reset();
            EXPECT_FALSE(ended) << "the answer holds a reference";
        } else {
            EXPECT_EQ(result, E_NOINTERFACE);
            EXPECT_EQ(answer, nullptr);
        }
    }
    EXPECT_TRUE(ended) << "the object ends with its last reference";
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ComObjectQueryTest,
    testing::Values(QueryCase{IUnknown::iid, true, "IUnknown"},
                    QueryCase{IArchiveExtractCallback::iid, true, "IArchiveExtractCallback"},
                    QueryCase{IProgress::iid, true, "IProgress"},
                    QueryCase{ICryptoGetTextPassword::iid, true, "ICryptoGetTextPassword"},
                    QueryCase{ICryptoGetTextPassword2::iid, false, "ICryptoGetTextPassword2"},
                    QueryCase{IArchiveOpenCallback::iid, false, "IArchiveOpenCallback"},
                    QueryCase{ISequentialInStream::iid, false, "ISequentialInStream"},
                    QueryCase{IInArchive::iid, false, "IInArchive"}));

} // namespace
