#include "archive/archive_reader.h"

#include "archive/archive_file_errors.h"
#include "archive/com_object.h"
#include "archive/engine_stream.h"
#include "archive/wide_text.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <exception>
#include <new>
#include <utility>

using namespace sevenzip;

namespace {

// How far into a file the engine looks for the start of an archive.
constexpr std::uint64_t MaxCheckStartPosition = 1u << 20;

} // namespace

// What the engine calls back while it opens and unpacks. Every callback is noexcept and answers
// a code: a failure is kept in error and raised by the reader once the engine has returned.
class ArchiveReader::Callbacks final
    : public ComObject<IArchiveOpenCallback, IArchiveExtractCallback, ICryptoGetTextPassword,
                       IArchiveOpenVolumeCallback, IArchiveOpenSetSubArchiveName> {
public:
    // Set only while extractItems runs.
    const OutputFor* outputFor = nullptr;
    // What one engine call left behind for the reader.
    std::exception_ptr error;
    std::int32_t damagedResult = kOK;
    std::uint32_t damagedIndex = 0;

    // Starts an engine call afresh.
    void reset() {
        outputFor = nullptr;
        error = nullptr;
        damagedResult = kOK;
    }

    // IArchiveOpenCallback: no progress is shown.
    HRESULT SetTotal(const std::uint64_t*, const std::uint64_t*) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*, const std::uint64_t*) noexcept override {
        return S_OK;
    }
    // IProgress
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }

    // IArchiveExtractCallback
    HRESULT GetStream(std::uint32_t index, ISequentialOutStream** outStream,
                      std::int32_t askExtractMode) noexcept override {
        *outStream = nullptr;
        currentIndex_ = index;
        if (askExtractMode != kExtract || outputFor == nullptr)
            return S_OK;
        try {
            ByteStream* output = (*outputFor)(index);
            if (output == nullptr)
                return S_OK;
            ComPtr<EngineStream> stream(new EngineStream(output, StreamOwnership::Reference));
            *outStream = static_cast<IOutStream*>(stream.detach());
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            if (!error)
                error = std::current_exception();
            return E_ABORT;
        }
    }
    HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }
    // The engine answers S_OK from Extract even when an entry was damaged; the first such entry
    // is remembered and raised once Extract returns.
    HRESULT SetOperationResult(std::int32_t opRes) noexcept override {
        if (opRes != kOK && damagedResult == kOK) {
            damagedResult = opRes;
            damagedIndex = currentIndex_;
        }
        return S_OK;
    }

    // ICryptoGetTextPassword: the program knows no passwords. The engine turns this answer into
    // a bare "false" result; the caller gets the reason instead.
    HRESULT CryptoGetTextPassword(BSTR*) noexcept override {
        try {
            if (!error)
                error = std::make_exception_ptr(AppError(encryptedArchiveText()));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_FALSE;
    }

    // IArchiveOpenVolumeCallback: a card is one file; no other volume is ever opened.
    HRESULT GetProperty(PROPID, PROPVARIANT*) noexcept override { return S_OK; }
    HRESULT GetStream(const wchar_t*, IInStream** inStream) noexcept override {
        if (inStream != nullptr)
            *inStream = nullptr;
        return S_OK;
    }
    // IArchiveOpenSetSubArchiveName
    HRESULT SetSubArchiveName(const wchar_t*) noexcept override { return S_OK; }

private:
    ~Callbacks() override = default;

    std::uint32_t currentIndex_ = 0;
};

ArchiveReader::ArchiveReader(ArchiveEngine& engine) : engine_(engine), callbacks_(new Callbacks) {
    engine_.require();
}

ArchiveReader::~ArchiveReader() {
    closeArchive();
}

void ArchiveReader::openArchiveFile(const std::string& path) {
    int error = 0;
    std::unique_ptr<FileStream> file = FileStream::open(path, FileStream::Mode::Read, error);
    if (!file)
        throw cannotOpenFile(path, error);
    ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Owned));
    file.release();
    // The engine keeps its own reference while the archive is open; ours ends here, so the
    // file closes once the engine lets go of it.
    openStream(stream.get(), path);
}

void ArchiveReader::openArchiveStream(std::unique_ptr<ByteStream> stream) {
    ComPtr<EngineStream> adapter(new EngineStream(stream.get(), StreamOwnership::Owned));
    stream.release();
    openStream(adapter.get(), std::string());
}

void ArchiveReader::openStream(IInStream* stream, const std::string& archiveName) {
    closeArchive();
    ComPtr<IInArchive> engine;
    engine_.createObject(ZipFormatClassId, IInArchive::iid, reinterpret_cast<void**>(engine.put()));
    const std::uint64_t maxCheckStartPosition = MaxCheckStartPosition;
    callbacks_->reset();
    const HRESULT result = engine->Open(stream, &maxCheckStartPosition,
                                        static_cast<IArchiveOpenCallback*>(callbacks_.get()));
    if (result != S_OK) {
        engine->Close();
        if (callbacks_->error)
            std::rethrow_exception(std::exchange(callbacks_->error, nullptr));
        ResultCheck(result);
    }
    callbacks_->reset();
    engineReader_ = std::move(engine);
    refuseDamagedArchive(archiveName);
}

// The engine opens some damaged archives anyway (one cut short, say) and only notes the fault
// in a property; such an archive must not pass for a sound one.
void ArchiveReader::refuseDamagedArchive(const std::string& archiveName) {
    EngineValue flags = engine_.makeValue();
    engineReader_->GetArchiveProperty(kpidErrorFlags, flags.out());
    if (flags.number() == 0)
        return;
    closeArchive();
    const std::string subject = archiveName.empty() ? "archiv" : "\"" + archiveName + "\"";
    throw AppError("Nelze číst " + subject + ": " +
                   archiveFaultsText(static_cast<std::uint32_t>(flags.number())));
}

void ArchiveReader::closeArchive() {
    if (engineReader_) {
        engineReader_->Close();
        engineReader_.reset();
    }
}

void ArchiveReader::requireOpen() const {
    if (!engineReader_)
        throw AppError("No archive is open");
}

std::uint32_t ArchiveReader::itemCount() {
    requireOpen();
    std::uint32_t count = 0;
    ResultCheck(engineReader_->GetNumberOfItems(&count));
    return count;
}

EngineValue ArchiveReader::itemProperty(std::uint32_t index, PROPID id) {
    requireOpen();
    EngineValue value = engine_.makeValue();
    engineReader_->GetProperty(index, id, value.out());
    return value;
}

std::wstring ArchiveReader::itemPath(std::uint32_t index) {
    return itemProperty(index, kpidPath).text();
}

std::int64_t ArchiveReader::itemSize(std::uint32_t index) {
    return static_cast<std::int64_t>(itemProperty(index, kpidSize).number());
}

bool ArchiveReader::isItemFolder(std::uint32_t index) {
    return itemProperty(index, kpidIsDir).flag();
}

void ArchiveReader::extractItems(const std::vector<std::uint32_t>& indices,
                                 const OutputFor& outputFor) {
    requireOpen();
    callbacks_->reset();
    callbacks_->outputFor = &outputFor;
    const HRESULT result =
        engineReader_->Extract(indices.data(), static_cast<std::uint32_t>(indices.size()), 0,
                               static_cast<IArchiveExtractCallback*>(callbacks_.get()));
    // The output chosen for this call ends with it, whatever the outcome.
    callbacks_->outputFor = nullptr;
    if (callbacks_->error)
        std::rethrow_exception(std::exchange(callbacks_->error, nullptr));
    if (callbacks_->damagedResult != kOK)
        throw AppError("Nelze rozbalit \"" + toUtf8(itemPath(callbacks_->damagedIndex)) +
                       "\": " + archiveEntryResultText(callbacks_->damagedResult));
    ResultCheck(result);
}
