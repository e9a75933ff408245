/*
 * Implements the archive reader as one reference-counted object that both drives the engine's
 * reader and answers the engine's callbacks while an archive is opened and unpacked.
 * openArchiveFile and openArchiveStream go through openStream, which creates the engine reader on
 * first use, calls Open with this object as the open callback, and then refuses archives the
 * engine flags as damaged. Each extract entry point first records one output choice (a single
 * stream, a stream provider or planned entry files) and then calls extract; the GetStream callback
 * reads that choice and extract clears it. Callbacks never throw into the engine: guarded keeps
 * the exception in callbackError_, and the caller rethrows it once the engine has returned.
 */
#include "archive/archive_reader_impl.h"

#include "archive/archive_file_errors.h"
#include "archive/engine_stream.h"
#include "archive/wide_text.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

using namespace sevenzip;

namespace {

// How far into a file the engine looks for the start of an archive.
constexpr std::uint64_t MaxCheckStartPosition = 1u << 20;
// Passed to the engine as the item count together with a null index list, which asks for every
// entry in the archive.
constexpr std::uint32_t AllEntries = 0xFFFFFFFF;

// An entry path stays below the destination folder when it is relative and has no ".." step.
// A NUL would cut the path short when the file is created, so it is refused too.
bool staysInsideFolder(std::wstring_view path) {
    // An empty path or one starting with '/' is refused before the segments are walked.
    if (path.empty() || path.front() == L'/' || path.find(L'\0') != std::wstring_view::npos)
        return false;
    std::size_t start = 0;
    // The test uses <= so a trailing empty segment is also visited; start = size + 1 ends the
    // loop. For "a/../b" the segments are "a", ".." and "b", so the path is refused; "a/...b"
    // passes, because only an exact ".." segment counts.
    while (start <= path.size()) {
        std::size_t end = path.find(L'/', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// The object starts with no references; the ComPtr in createArchiveReader takes the first one.
ArchiveReader::ArchiveReader(const ArchiveLibrarySearch& search) : EngineFormat(search) {}

// ---- IUnknown

HRESULT ArchiveReader::QueryInterface(const Guid& interfaceId, void** outObject) noexcept {
    // IUnknown is answered through IArchiveReader, and IProgress through IArchiveExtractCallback,
    // whose first part it is. Each cast gives the pointer to the matching base subobject.
    if (interfaceId == IUnknown::iid || interfaceId == IArchiveReader::iid)
        *outObject = static_cast<IArchiveReader*>(this);
    else if (interfaceId == IArchiveOpenSetSubArchiveName::iid)
        *outObject = static_cast<IArchiveOpenSetSubArchiveName*>(this);
    else if (interfaceId == IArchiveOpenVolumeCallback::iid)
        *outObject = static_cast<IArchiveOpenVolumeCallback*>(this);
    else if (interfaceId == ICryptoGetTextPassword::iid)
        *outObject = static_cast<ICryptoGetTextPassword*>(this);
    else if (interfaceId == IArchiveExtractCallback::iid || interfaceId == IProgress::iid)
        *outObject = static_cast<IArchiveExtractCallback*>(this);
    else if (interfaceId == IArchiveOpenCallback::iid)
        *outObject = static_cast<IArchiveOpenCallback*>(this);
    else {
        *outObject = nullptr;
        return E_NOINTERFACE;
    }
    // A successful query hands out a new reference, which the caller must release.
    AddRef();
    return S_OK;
}

std::uint32_t ArchiveReader::AddRef() noexcept {
    return references_.add();
}

std::uint32_t ArchiveReader::Release() noexcept {
    const std::uint32_t left = references_.drop();
    // The destructor is private, so reaching zero references here is the only way the object is
    // destroyed.
    if (left == 0)
        delete this;
    return left;
}

// ---- IArchiveReader

ComPtr<IInArchive> ArchiveReader::engineReader() {
    // The engine object is built from classId_ the first time it is needed. setFormatClassId must
    // therefore come before the first open, and after closeArchive resets it the next open builds
    // a fresh one.
    if (!engineReader_)
        createEngineObject(classId_, IInArchive::iid,
                           reinterpret_cast<void**>(engineReader_.put()));
    return engineReader_;
}

void ArchiveReader::openArchiveFile(const std::string& path) {
    int error = 0;
    std::unique_ptr<FileStream> file = FileStream::open(path, FileStream::Mode::Read, error);
    if (!file)
        throw cannotOpenFile(path, error);
    // EngineStream takes ownership of the file. The unique_ptr is released only after the stream
    // has been built, so a failing new still leaves the file closed by the unique_ptr.
    ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Owned));
    file.release();
    // The engine keeps its own reference while the archive is open; ours ends here, so the
    // file closes once the engine lets go of it.
    openStream(stream.get(), path);
}

void ArchiveReader::openArchiveStream(IInStream* stream) {
    openStream(stream, std::string());
}

void ArchiveReader::openStream(IInStream* stream, const std::string& archiveName) {
    // Reopening first closes the current archive, which also forgets any cached password and drops
    // the engine object.
    if (isOpen_)
        closeArchive();
    ComPtr<IInArchive> engine = engineReader();
    // Open takes the limit by pointer, so it is copied into a local.
    const std::uint64_t maxCheckStartPosition = MaxCheckStartPosition;
    // Cleared so that only a failure stored by this Open's callbacks is raised.
    callbackError_ = nullptr;
    const HRESULT result =
        engine->Open(stream, &maxCheckStartPosition, static_cast<IArchiveOpenCallback*>(this));
    if (result != S_OK) {
        engine->Close();
        // A stored callback exception takes precedence over the bare result code. For example, a
        // missing password becomes S_FALSE from the callback, but the caller gets the
        // encrypted-archive message.
        if (callbackError_)
            std::rethrow_exception(std::exchange(callbackError_, nullptr));
        ResultCheck(result);
    }
    // Drops any failure a callback stored during an Open that still ended in S_OK.
    callbackError_ = nullptr;
    // The archive counts as open before the damage check, and refuseDamagedArchive sets it back to
    // closed when it refuses.
    isOpen_ = true;
    refuseDamagedArchive(archiveName);
}

// The engine opens some damaged archives anyway (one cut short, say) and only notes the fault
// in a property; such an archive must not pass for a sound one.
void ArchiveReader::refuseDamagedArchive(const std::string& archiveName) {
    EngineValue flags = makeValue();
    // The call's result code is not checked, so only the returned flag value decides the outcome.
    engineReader_->GetArchiveProperty(kpidErrorFlags, flags.out());
    if (flags.number() == 0)
        return;
    engineReader_->Close();
    isOpen_ = false;
    // With no name, as when a stream is opened, the message speaks of the archive in general.
    const std::string subject = archiveName.empty() ? "archiv" : "\"" + archiveName + "\"";
    throw AppError("Nelze číst " + subject + ": " +
                   archiveFaultsText(static_cast<std::uint32_t>(flags.number())));
}

void ArchiveReader::closeArchive() {
    // The password and sub-archive name belong to one archive, so they are forgotten here. A
    // password given through setArchivePassword has to be set again for the next archive.
    passwordKnown_ = false;
    subArchiveNameGiven_ = false;
    if (engineReader_) {
        engineReader_->Close();
        engineReader_.reset();
    }
    isOpen_ = false;
}

void ArchiveReader::requireOpen() const {
    if (!isOpen_)
        throw AppError("No archive is open");
}

std::uint32_t ArchiveReader::itemCount() {
    requireOpen();
    std::uint32_t count = 0;
    // Throws through ResultCheck if the engine reports a failure code.
    ResultCheck(engineReader_->GetNumberOfItems(&count));
    return count;
}

EngineValue ArchiveReader::itemProperty(std::uint32_t index, PROPID id) {
    requireOpen();
    EngineValue value = makeValue();
    // The engine's result code is ignored, so the value is returned however the engine left it.
    engineReader_->GetProperty(index, id, value.out());
    return value;
}

std::wstring ArchiveReader::itemPath(std::uint32_t index) {
    return itemProperty(index, kpidPath).text();
}

std::wstring ArchiveReader::itemName(std::uint32_t index) {
    return itemProperty(index, kpidName).text();
}

std::int64_t ArchiveReader::itemSize(std::uint32_t index) {
    return static_cast<std::int64_t>(itemProperty(index, kpidSize).number());
}

bool ArchiveReader::isItemFolder(std::uint32_t index) {
    return itemProperty(index, kpidIsDir).flag();
}

void ArchiveReader::extractItemToStream(std::uint32_t index, ByteStream& stream, bool test) {
    requireOpen();
    // The reader keeps only a reference to the stream, which must stay alive until extract
    // returns. extract clears the reference afterwards.
    singleOutput_ = &stream;
    extract(&index, 1, test);
}

void ArchiveReader::extractItemsToProvider(const std::uint32_t* indices, std::uint32_t count,
                                           bool test, void* sender, StreamProvider provider) {
    requireOpen();
    streamProvider_ = provider;
    streamProviderSender_ = sender;
    extract(indices, count, test);
}

void ArchiveReader::extractAllToProvider(bool test, void* sender, StreamProvider provider) {
    // A null index list with AllEntries asks the engine for every entry in the archive.
    extractItemsToProvider(nullptr, AllEntries, test, sender, provider);
}

void ArchiveReader::extractAllTo(const std::string& folder) {
    requireOpen();
    // All targets are planned and checked before Extract starts, so an unsafe entry stops the
    // whole extraction before any file is written.
    entryTargets_ = planEntryTargets(folder);
    extract(nullptr, AllEntries, false);
}

// Every entry's file is worked out before anything is written, so an archive with an entry
// that would land outside the folder is refused whole.
std::vector<ArchiveReader::EntryTarget> ArchiveReader::planEntryTargets(const std::string& folder) {
    // Adds a trailing slash only when it is missing. For example, "out" and "a/b.txt" give
    // "out/a/b.txt", and "out/" is used as it is.
    const std::string destination = folder.empty() || folder.back() != '/' ? folder + '/' : folder;
    const std::uint32_t count = itemCount();
    std::vector<EntryTarget> targets;
    targets.reserve(count);
    // Targets are stored by entry index, so GetStream can look them up directly by the index the
    // engine passes.
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::wstring path = itemPath(index);
        if (!staysInsideFolder(path))
            throw AppError("The archive entry \"" + toUtf8(path) +
                           "\" would be written outside the folder \"" + folder + "\"");
        // Folder entries are recorded but get no stream. Their folders are created only as the
        // parents of files.
        targets.push_back({destination + toUtf8(path), isItemFolder(index)});
    }
    return targets;
}

void ArchiveReader::extract(const std::uint32_t* indices, std::uint32_t count, bool test) {
    callbackError_ = nullptr;
    // Reset so that only this run's first damaged entry is reported.
    damagedResult_ = kOK;
    const HRESULT result = engineReader_->Extract(indices, count, test ? 1 : 0,
                                                  static_cast<IArchiveExtractCallback*>(this));
    // The output chosen for this call ends with it, whatever the outcome.
    singleOutput_ = nullptr;
    streamProvider_ = nullptr;
    streamProviderSender_ = nullptr;
    entryTargets_.clear();
    // Problems are raised in this order: a stored callback exception, then the first damaged
    // entry, then the Extract result itself.
    if (callbackError_)
        std::rethrow_exception(std::exchange(callbackError_, nullptr));
    if (damagedResult_ != kOK)
        throw AppError("Nelze rozbalit \"" + toUtf8(itemPath(damagedIndex_)) +
                       "\": " + archiveEntryResultText(damagedResult_));
    ResultCheck(result);
}

void ArchiveReader::setPasswordProvider(void* sender, PasswordProvider provider) {
    passwordSender_ = sender;
    passwordProvider_ = provider;
}

void ArchiveReader::setArchivePassword(const std::wstring& password) {
    password_ = password;
    // An empty password counts as no password, so the provider is asked again the next time.
    passwordKnown_ = !password.empty();
}

void ArchiveReader::setProgressHandler(void* sender, ProgressHandler handler) {
    progressSender_ = sender;
    progressHandler_ = handler;
}

void ArchiveReader::setFormatClassId(const Guid& classId) {
    classId_ = classId;
}

Guid ArchiveReader::formatClassId() {
    return classId_;
}

// ---- engine callbacks

template <typename Body> HRESULT ArchiveReader::guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        if (!callbackError_)
            callbackError_ = std::current_exception();
        return E_ABORT;
    }
}

HRESULT ArchiveReader::SetSubArchiveName(const wchar_t* name) noexcept {
    return guarded([&] {
        // A null name is stored as an empty string.
        subArchiveName_ = name != nullptr ? name : L"";
        subArchiveNameGiven_ = true;
        return S_OK;
    });
}

HRESULT ArchiveReader::GetProperty(PROPID, PROPVARIANT*) noexcept {
    // The volume callback supplies no properties, and GetStream below hands back no stream for any
    // name.
    return S_OK;
}

HRESULT ArchiveReader::GetStream(const wchar_t*, IInStream** inStream) noexcept {
    if (inStream != nullptr)
        *inStream = nullptr;
    return S_OK;
}

HRESULT ArchiveReader::CryptoGetTextPassword(BSTR* password) noexcept {
    return guarded([&] {
        // The order is: a cached password, then an encrypted-archive error when no provider is
        // set, then the provider. Only a provider answer of S_OK is cached, and it stays cached
        // until closeArchive.
        if (passwordKnown_) {
            *password = allocateEngineString(password_);
            return *password != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        if (passwordProvider_ == nullptr) {
            // The engine turns this answer into a bare "false" result; the caller gets the
            // reason instead.
            if (!callbackError_)
                callbackError_ = std::make_exception_ptr(AppError(encryptedArchiveText()));
            return S_FALSE;
        }
        std::wstring given;
        // Any result other than S_OK is passed to the engine unchanged, with no password returned.
        const HRESULT result = passwordProvider_(passwordSender_, given);
        if (result == S_OK) {
            *password = allocateEngineString(given);
            if (*password == nullptr)
                return E_OUTOFMEMORY;
            password_ = std::move(given);
            passwordKnown_ = true;
        }
        return result;
    });
}

HRESULT ArchiveReader::SetTotal(std::uint64_t total) noexcept {
    // The flag tells the handler whether the value is a total (true here) or the amount completed
    // (false in SetCompleted).
    return progressHandler_ != nullptr ? progressHandler_(progressSender_, true, total) : S_OK;
}

HRESULT ArchiveReader::SetCompleted(const std::uint64_t* completeValue) noexcept {
    // A null value from the engine is skipped rather than dereferenced.
    if (progressHandler_ == nullptr || completeValue == nullptr)
        return S_OK;
    return progressHandler_(progressSender_, false, *completeValue);
}

HRESULT ArchiveReader::GetStream(std::uint32_t index, ISequentialOutStream** outStream,
                                 std::int32_t askExtractMode) noexcept {
    *outStream = nullptr;
    // Recorded for every request, including skip and test modes, so that SetOperationResult can
    // name the damaged entry.
    currentIndex_ = index;
    if (askExtractMode != kExtract)
        return S_OK;
    return guarded([&] {
        // The output is chosen in this order: a single stream, then a provider, then a planned
        // entry file. When none applies, the stream stays null.
        if (singleOutput_ != nullptr) {
            // The wrapper only refers to the caller's stream and does not own it.
            ComPtr<EngineStream> stream(
                new EngineStream(singleOutput_, StreamOwnership::Reference));
            *outStream = static_cast<IOutStream*>(stream.detach());
            return S_OK;
        }
        if (streamProvider_ != nullptr)
            return streamProvider_(streamProviderSender_, index, outStream);
        // An index outside the plan, or a folder entry, gets no stream.
        if (index < entryTargets_.size() && !entryTargets_[index].isFolder)
            return createEntryFile(entryTargets_[index], outStream);
        return S_OK;
    });
}

HRESULT ArchiveReader::createEntryFile(const EntryTarget& target,
                                       ISequentialOutStream** outStream) {
    int error = 0;
    std::unique_ptr<FileStream> file =
        FileStream::open(target.path, FileStream::Mode::Create, error);
    // Missing parent folders are created, and the file opened once more, only when the first
    // attempt fails with ENOENT.
    if (!file && error == ENOENT) {
        // Missing folders on the way are made only when the file could not be created.
        std::error_code folderError;
        std::filesystem::create_directories(std::filesystem::path(target.path).parent_path(),
                                            folderError);
        if (folderError) {
            callbackError_ =
                std::make_exception_ptr(cannotCreateFile(target.path, folderError.value()));
            // The errno value from the folder error is turned into the code the engine receives.
            // The full message is kept for the caller.
            return ResultCode::fromErrno(folderError.value());
        }
        file = FileStream::open(target.path, FileStream::Mode::Create, error);
    }
    if (!file) {
        // Replaces any error already stored, so the caller sees this file's failure.
        callbackError_ = std::make_exception_ptr(cannotCreateFile(target.path, error));
        return ResultCode::fromErrno(error);
    }
    ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Owned));
    file.release();
    *outStream = static_cast<IOutStream*>(stream.detach());
    return S_OK;
}

HRESULT ArchiveReader::PrepareOperation(std::int32_t) noexcept {
    return S_OK;
}

HRESULT ArchiveReader::SetOperationResult(std::int32_t opRes) noexcept {
    // The engine answers S_OK from Extract even when an entry was damaged; the first such entry
    // is remembered and raised once Extract returns.
    if (opRes != kOK && damagedResult_ == kOK) {
        // Only the first damaged entry is kept; any later ones are not reported.
        damagedResult_ = opRes;
        damagedIndex_ = currentIndex_;
    }
    return S_OK;
}

// Progress during Open is ignored; only extraction progress reaches the handler.
HRESULT ArchiveReader::SetTotal(const std::uint64_t*, const std::uint64_t*) noexcept {
    return S_OK;
}

HRESULT ArchiveReader::SetCompleted(const std::uint64_t*, const std::uint64_t*) noexcept {
    return S_OK;
}

ComPtr<IArchiveReader> createArchiveReader(const Guid& classId,
                                           const ArchiveLibrarySearch& search) {
    ComPtr<IArchiveReader> reader(new ArchiveReader(search));
    // The class id is set before the reader is returned, so the first open builds the engine
    // object for this format.
    reader->setFormatClassId(classId);
    return reader;
}
