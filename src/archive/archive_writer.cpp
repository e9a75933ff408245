#include "archive/archive_writer.h"

#include "archive/archive_file_errors.h"
#include "archive/com_object.h"
#include "archive/engine_stream.h"
#include "archive/file_facts.h"
#include "archive/replacing_file.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <limits>
#include <new>
#include <utility>

using namespace sevenzip;

namespace {

constexpr std::uint32_t NotInArchive = 0xFFFFFFFF;

FILETIME toEngineTime(FileTime time) {
    return FILETIME{static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32)};
}

// One queued file with the properties it is stored with.
struct QueuedFile {
    std::string sourceFile;
    std::wstring entryPath;
    std::uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime lastWriteTime = 0;
    // 64-bit: files of 4 GiB and more keep their true size.
    std::uint64_t size = 0;
};

} // namespace

// The entry list and what the engine calls back while it writes. Every callback is noexcept and
// answers a code: a failure is kept in error and raised by the writer once the engine has
// returned.
class ArchiveWriter::Callbacks final
    : public ComObject<IArchiveUpdateCallback, ICryptoGetTextPassword2> {
public:
    explicit Callbacks(const ArchiveEngine& engine) : engine_(engine) {}

    std::vector<QueuedFile> files;
    std::exception_ptr error; // what the last write's callbacks left for the writer

    // IProgress: no progress is shown.
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }

    // IArchiveUpdateCallback
    HRESULT GetUpdateItemInfo(std::uint32_t, std::int32_t* newData, std::int32_t* newProps,
                              std::uint32_t* indexInArchive) noexcept override {
        if (newData != nullptr)
            *newData = 1;
        if (newProps != nullptr)
            *newProps = 1;
        if (indexInArchive != nullptr)
            *indexInArchive = NotInArchive;
        return S_OK;
    }
    HRESULT GetProperty(std::uint32_t index, PROPID propID, PROPVARIANT* value) noexcept override {
        if (index >= files.size())
            return E_INVALIDARG;
        const QueuedFile& file = files[index];
        switch (propID) {
        case kpidPath:
            if (!file.entryPath.empty()) {
                value->bstrVal = engine_.allocateString(file.entryPath);
                if (value->bstrVal == nullptr)
                    return E_OUTOFMEMORY;
                value->vt = VT_BSTR;
            }
            break;
        case kpidIsDir:
        case kpidIsAnti:
            value->vt = VT_BOOL;
            value->boolVal = VARIANT_FALSE;
            break;
        case kpidSize:
            value->vt = VT_UI8;
            value->uhVal = file.size;
            break;
        case kpidAttrib:
            value->vt = VT_UI4;
            value->ulVal = file.attributes;
            break;
        case kpidCTime:
            value->vt = VT_FILETIME;
            value->filetime = toEngineTime(file.creationTime);
            break;
        case kpidMTime:
            value->vt = VT_FILETIME;
            value->filetime = toEngineTime(file.lastWriteTime);
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT GetStream(std::uint32_t index, ISequentialInStream** inStream) noexcept override {
        *inStream = nullptr;
        if (index >= files.size())
            return E_INVALIDARG;
        const QueuedFile& queued = files[index];
        try {
            int openError = 0;
            std::unique_ptr<FileStream> file =
                FileStream::open(queued.sourceFile, FileStream::Mode::Read, openError);
            if (!file) {
                // Not S_FALSE, which would make the engine leave the entry out without a word.
                if (!error)
                    error = std::make_exception_ptr(cannotOpenFile(queued.sourceFile, openError));
                return ResultCode::fromErrno(openError);
            }
            ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Owned));
            file.release();
            *inStream = static_cast<IInStream*>(stream.detach());
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }

    // ICryptoGetTextPassword2: the program writes no encrypted cards.
    HRESULT CryptoGetTextPassword2(std::int32_t* passwordIsDefined, BSTR*) noexcept override {
        *passwordIsDefined = 0;
        return S_OK;
    }

private:
    ~Callbacks() override = default;

    const ArchiveEngine& engine_;
};

ArchiveWriter::ArchiveWriter(ArchiveEngine& engine)
    : engine_(engine), callbacks_(new Callbacks(engine)) {
    engine_.require();
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::addFileEntry(const std::string& sourceFile, const std::wstring& entryPath) {
    // Not blocking: a named pipe in place of the file must not hang the program.
    const int descriptor = ::open(sourceFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        throw cannotOpenFile(sourceFile, errno);
    }
    FileFacts facts;
    const int error = readFileFacts(descriptor, sourceFile, facts);
    ::close(descriptor);
    if (error != 0)
        throw cannotOpenFile(sourceFile, error);
    // A folder is not a file: it is passed over as a missing file is.
    if (!facts.isFile)
        return;
    callbacks_->files.push_back({sourceFile, entryPath, facts.attributes, facts.creationTime,
                                 facts.lastWriteTime, facts.size});
}

void ArchiveWriter::setPackLevel(std::uint32_t level) {
    packLevel_ = level;
}

void ArchiveWriter::writeArchiveFile(const std::string& targetPath) {
    if (callbacks_->files.size() > std::numeric_limits<std::uint32_t>::max())
        throw AppError(resultCodeText(E_INVALIDARG));
    ReplacingFile file(targetPath);
    ComPtr<IOutArchive> engine;
    engine_.createObject(ZipFormatClassId, IOutArchive::iid,
                         reinterpret_cast<void**>(engine.put()));

    // One engine thread: every callback then runs on the calling thread, as the callbacks'
    // stored error expects. Property values have exact types, or the engine refuses them.
    std::vector<const wchar_t*> names{L"mt"};
    std::vector<PROPVARIANT> values(1);
    values[0].vt = VT_UI4;
    values[0].ulVal = 1;
    if (packLevel_) {
        names.push_back(L"X");
        PROPVARIANT level{};
        level.vt = VT_UI4;
        level.ulVal = *packLevel_;
        values.push_back(level);
    }
    ComPtr<ISetProperties> setter = engine.query<ISetProperties>();
    if (!setter)
        throw AppError(resultCodeText(E_NOINTERFACE));
    ResultCheck(setter->SetProperties(names.data(), values.data(),
                                      static_cast<std::uint32_t>(values.size())));
    setter.reset();

    ComPtr<EngineStream> stream(new EngineStream(&file.stream(), StreamOwnership::Reference));
    callbacks_->error = nullptr;
    const HRESULT result =
        engine->UpdateItems(static_cast<IOutStream*>(stream.get()),
                            static_cast<std::uint32_t>(callbacks_->files.size()),
                            static_cast<IArchiveUpdateCallback*>(callbacks_.get()));
    engine.reset();
    if (callbacks_->error)
        std::rethrow_exception(std::exchange(callbacks_->error, nullptr));
    ResultCheck(result);
    file.commit();
}
