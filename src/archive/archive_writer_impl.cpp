/*
 * Implements the archive writer: entries are queued from caller streams, single files or folder
 * scans, then handed to the engine's writer object in one UpdateItems call. During that call the
 * engine calls back into the same object for each entry's properties, its data stream, the
 * password and progress. Handler properties are kept in properties_ and passed again as a whole
 * set whenever one changes, because the engine resets them on each pass. Failures inside a
 * callback are stored in callbackError_ and rethrown once UpdateItems returns, ahead of its result
 * code. Queued entries stay after a write, so a later write repeats them.
 */
#include "archive/archive_writer_impl.h"

#include "archive/archive_file_errors.h"
#include "archive/engine_stream.h"
#include "archive/file_facts.h"
#include "archive/replacing_file.h"
#include "archive/wide_text.h"
#include "platform/app_error.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

using namespace sevenzip;

namespace {

// GetUpdateItemInfo reports this as every entry's index in an existing archive, alongside new data
// and new properties for each.
constexpr std::uint32_t NotInArchive = 0xFFFFFFFF;

FILETIME toEngineTime(FileTime time) {
    // Splits the 64-bit count into its low and high 32-bit halves, low first; for example
    // 0x0000000100000002 becomes low 2, high 1.
    return FILETIME{static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32)};
}

// The four-iterator std::equal also requires equal lengths, so "X" matches "x" but not "X1";
// setHandlerProperty uses this to replace a property set earlier under another case.
bool sameName(const std::wstring& a, const std::wstring& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
    });
}

// Splits on ';' and drops empty pieces; for example "*.txt;;*.*" gives {"*.txt", "*"}.
std::vector<std::string> splitMasks(const std::string& masks) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // The <= lets the piece after the last ';' be read; a trailing ';' or an empty string yields
    // one empty piece, which is dropped.
    while (start <= masks.size()) {
        std::size_t end = masks.find(';', start);
        if (end == std::string::npos)
            end = masks.size();
        std::string mask = masks.substr(start, end - start);
        // Masks keep their Windows sense: "*.*" takes names without a dot too.
        if (mask == "*.*")
            mask = "*";
        if (!mask.empty())
            result.push_back(std::move(mask));
        start = end + 1;
    }
    return result;
}

// The names in a folder, sorted so that the order does not depend on the file system.
std::vector<std::string> listFolder(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        // A missing folder lists nothing, so a scan of a folder that is gone queues nothing; any
        // other opening error throws.
        if (error == std::errc::no_such_file_or_directory)
            return names;
        throw cannotOpenFile(folder, error.value());
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        // An entry whose kind cannot be read makes the is_* calls return false, so it is left out
        // rather than failing the listing.
        std::error_code kindError;
        // is_directory follows links, so the symlink test keeps linked folders out of recursion;
        // is_regular_file also follows links, so a link to a file is listed as a file.
        const bool isFolder = it->is_directory(kindError) && !it->is_symlink(kindError);
        if (folders ? isFolder : it->is_regular_file(kindError))
            names.push_back(it->path().filename().string());
    }
    // An error from increment ends the loop and is raised here with the folder's name.
    if (error)
        throw cannotOpenFile(folder, error.value());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// ---- QueuedEntry

QueuedEntry::~QueuedEntry() {
    // A non-owned stream belongs to the caller and is left alone.
    if (ownership == StreamOwnership::Owned)
        delete sourceStream;
}

// The source stream is taken and the other entry's pointer nulled, so only one destructor can
// delete an owned stream; being noexcept, it is used when entries_ reallocates.
QueuedEntry::QueuedEntry(QueuedEntry&& other) noexcept
    : sourceKind(other.sourceKind), sourceStream(std::exchange(other.sourceStream, nullptr)),
      attributes(other.attributes), creationTime(other.creationTime),
      lastWriteTime(other.lastWriteTime), entryPath(std::move(other.entryPath)),
      isFolder(other.isFolder), isAnti(other.isAnti),
      sourceFileName(std::move(other.sourceFileName)), ownership(other.ownership),
      size(other.size) {}

// ---- ArchiveWriter

ArchiveWriter::ArchiveWriter(const ArchiveLibrarySearch& search) : EngineFormat(search) {
    // One engine thread: every callback, progress included, then runs on the calling thread, as
    // the rest of the program expects. A caller may still set "mt" otherwise.
    HandlerProperty singleThread{L"mt", {}, {}};
    singleThread.value.vt = VT_UI4;
    singleThread.value.ulVal = 1;
    // Kept only in properties_; it reaches the engine when obtainEngineWriter first creates the
    // writer, and a later "mt" of any case replaces it there.
    properties_.push_back(std::move(singleThread));
}

HRESULT ArchiveWriter::QueryInterface(const Guid& interfaceId, void** outObject) noexcept {
    // IProgress is answered with the IArchiveUpdateCallback pointer, as that interface begins with
    // the IProgress methods.
    if (interfaceId == IUnknown::iid || interfaceId == IArchiveWriter::iid)
        *outObject = static_cast<IArchiveWriter*>(this);
    else if (interfaceId == ICryptoGetTextPassword2::iid)
        *outObject = static_cast<ICryptoGetTextPassword2*>(this);
    else if (interfaceId == IArchiveUpdateCallback::iid || interfaceId == IProgress::iid)
        *outObject = static_cast<IArchiveUpdateCallback*>(this);
    else {
        *outObject = nullptr;
        return E_NOINTERFACE;
    }
    // A returned interface carries its own reference, which the caller releases.
    AddRef();
    return S_OK;
}

std::uint32_t ArchiveWriter::AddRef() noexcept {
    return references_.add();
}

std::uint32_t ArchiveWriter::Release() noexcept {
    const std::uint32_t left = references_.drop();
    // The destructor is private, so Release is the only way an ArchiveWriter is destroyed.
    if (left == 0)
        delete this;
    return left;
}

IOutArchive& ArchiveWriter::obtainEngineWriter() {
    // Created on first need with the class id in force at that moment; classId_ is not read again
    // once the writer exists. If creation or passing properties throws, engineWriter_ stays empty
    // and the next call tries again.
    if (!engineWriter_) {
        ComPtr<IOutArchive> writer;
        createEngineObject(classId_, IOutArchive::iid, reinterpret_cast<void**>(writer.put()));
        // Kept only once it holds our properties, so that no write runs without them.
        passProperties(*writer, properties_);
        engineWriter_ = std::move(writer);
    }
    return *engineWriter_;
}

// The engine's handler starts from its defaults at every SetProperties call, so all properties
// set so far are passed together each time.
void ArchiveWriter::passProperties(IOutArchive& writer,
                                   const std::vector<HandlerProperty>& properties) {
    ComPtr<ISetProperties> setter = ComPtr<IOutArchive>(&writer).query<ISetProperties>();
    if (!setter)
        throw AppError("Interface not supported");
    // These point into the properties' own strings, which outlive the SetProperties call.
    std::vector<const wchar_t*> names;
    std::vector<PROPVARIANT> values;
    std::vector<EngineValue> strings; // the engine strings made for this call, freed after it
    for (const HandlerProperty& property : properties) {
        names.push_back(property.name.c_str());
        PROPVARIANT value = property.value;
        // Kept properties hold their strings only in text, so a fresh engine string is made for
        // every pass.
        if (value.vt == VT_BSTR) {
            EngineValue text = makeValue();
            PROPVARIANT* slot = text.out();
            slot->bstrVal = allocateEngineString(property.text);
            if (slot->bstrVal == nullptr)
                throw std::bad_alloc();
            slot->vt = VT_BSTR;
            value.bstrVal = slot->bstrVal;
            strings.push_back(std::move(text));
        }
        values.push_back(value);
    }
    ResultCheck(setter->SetProperties(names.data(), values.data(),
                                      static_cast<std::uint32_t>(values.size())));
}

void ArchiveWriter::setHandlerProperty(const std::wstring& name, const PROPVARIANT& value) {
    // Obtained first, so a newly made writer has already received the properties in force before
    // the new one is tried.
    IOutArchive& engine = obtainEngineWriter();
    HandlerProperty property{name, value, {}};
    if (value.vt == VT_BSTR) {
        // A null string is stored as empty text.
        property.text = value.bstrVal != nullptr ? value.bstrVal : L"";
        // The caller's string pointer is not kept; passProperties makes its own.
        property.value.bstrVal = nullptr;
    }
    // Works on a copy so that properties_ changes only if the engine accepts the whole set; for
    // example {mt=1} plus X=5 becomes {mt=1, X=5}, and a later x=9 replaces X to give {mt=1, x=9}.
    std::vector<HandlerProperty> updated = properties_;
    const auto same = std::find_if(updated.begin(), updated.end(), [&](const HandlerProperty& p) {
        return sameName(p.name, name);
    });
    if (same != updated.end())
        *same = std::move(property);
    else
        updated.push_back(std::move(property));
    // A property the engine refuses is not kept, or it would spoil every later call; and as the
    // refused call has already reset the engine, the properties in force are passed again.
    try {
        passProperties(engine, updated);
    } catch (const AppError&) {
        passProperties(engine, properties_);
        throw;
    }
    properties_ = std::move(updated);
}

void ArchiveWriter::addStreamEntry(ByteStream* stream, StreamOwnership ownership,
                                   std::uint32_t attributes, FileTime creationTime,
                                   FileTime lastWriteTime, const std::wstring& entryPath,
                                   bool isFolder, bool isAnti) {
    // If reading the size throws below, this local entry's destructor deletes an owned stream, so
    // the caller must not delete it after a failed call.
    QueuedEntry item;
    item.sourceKind = EntrySource::Stream;
    item.sourceStream = stream;
    item.ownership = ownership;
    item.attributes = attributes;
    item.creationTime = creationTime;
    item.lastWriteTime = lastWriteTime;
    item.entryPath = entryPath;
    item.isFolder = isFolder;
    item.isAnti = isAnti;
    // A null stream queues an entry with size 0 and no data stream.
    if (stream != nullptr) {
        // The size is taken now and is the one reported to the engine.
        const int error = stream->size(item.size);
        if (error != 0)
            throw AppError(resultCodeText(ResultCode::fromErrno(error)));
    }
    entries_.push_back(std::move(item));
}

void ArchiveWriter::addFileEntry(const std::string& sourceFile, const std::wstring& entryPath) {
    // Not blocking: a named pipe in place of the file must not hang the program.
    const int descriptor = ::open(sourceFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR covers a path whose parent part is not a folder; both cases count as missing.
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        throw cannotOpenFile(sourceFile, errno);
    }
    FileFacts facts;
    // The facts are read from the opened descriptor, so they describe the file just opened and not
    // one that replaced it at the path.
    const int error = readFileFacts(descriptor, sourceFile, facts);
    ::close(descriptor);
    if (error != 0)
        throw cannotOpenFile(sourceFile, error);
    // A folder is not a file: it is passed over as a missing file is.
    if (!facts.isFile)
        return;
    queueFile(sourceFile, entryPath, facts);
}

void ArchiveWriter::addFolderEntries(const std::string& folder, const std::string& prefix,
                                     const std::string& masks, bool recurse) {
    // baseLength below is this string's length, so entry paths are relative to the folder; for
    // example folder "/data", prefix "docs" and file /data/sub/a.txt give base "/data/" (6
    // characters) and entry "docs/sub/a.txt".
    const std::string base = !folder.empty() && folder.back() == '/' ? folder : folder + '/';
    queueFolder(base, base.size(), prefix, splitMasks(masks), recurse);
}

void ArchiveWriter::queueFolder(const std::string& folder, std::size_t baseLength,
                                const std::string& prefix, const std::vector<std::string>& masks,
                                bool recurse) {
    // Subfolders are queued first, depth first, so deeper files precede a folder's own files;
    // folders whose names begin with '.' are not entered, while files are filtered only by the
    // masks.
    if (recurse)
        for (const std::string& name : listFolder(folder, true))
            if (name.front() != '.')
                queueFolder(folder + name + '/', baseLength, prefix, masks, recurse);
    const std::vector<std::string> files =
        masks.empty() ? std::vector<std::string>() : listFolder(folder, false);
    // The outer loop runs over masks, so files come grouped by mask, and a file matching two masks
    // is queued twice.
    for (const std::string& mask : masks) {
        for (const std::string& name : files) {
            // FNM_CASEFOLD makes the match ignore case.
            if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
                continue;
            const std::string source = folder + name;
            FileFacts facts;
            const int error = readFileFacts(AT_FDCWD, source, facts);
            // Unlike addFileEntry, a listed file that can no longer be read raises an error
            // instead of being skipped.
            if (error != 0)
                throw cannotOpenFile(source, error);
            std::string entryPath = source.substr(baseLength);
            if (!prefix.empty())
                entryPath = prefix + '/' + entryPath;
            queueFile(source, fromUtf8(entryPath), facts);
        }
    }
}

void ArchiveWriter::queueFile(const std::string& sourceFile, const std::wstring& entryPath,
                              const FileFacts& facts) {
    QueuedEntry item;
    item.sourceKind = EntrySource::File;
    item.sourceFileName = sourceFile;
    item.entryPath = entryPath;
    item.creationTime = facts.creationTime;
    item.lastWriteTime = facts.lastWriteTime;
    item.size = facts.size;
    item.attributes = facts.attributes;
    // No stream is held yet; GetStream opens the file by name when the engine asks for it.
    item.ownership = StreamOwnership::Owned;
    entries_.push_back(std::move(item));
}

void ArchiveWriter::writeArchiveFile(const std::string& targetPath) {
    ReplacingFile file(targetPath);
    // commit is reached only after a successful write; an exception skips it.
    writeArchiveStream(file.stream());
    file.commit();
}

void ArchiveWriter::writeArchiveStream(ByteStream& target) {
    // UpdateItems takes the entry count and indices as 32-bit values.
    if (entries_.size() > std::numeric_limits<std::uint32_t>::max())
        throw AppError(resultCodeText(E_INVALIDARG));
    // Reference: the wrapper does not take the caller's target.
    ComPtr<EngineStream> stream(new EngineStream(&target, StreamOwnership::Reference));
    IOutArchive& engine = obtainEngineWriter();
    // Cleared so an error kept from an earlier write is not raised again.
    callbackError_ = nullptr;
    const HRESULT result = engine.UpdateItems(static_cast<IOutStream*>(stream.get()),
                                              static_cast<std::uint32_t>(entries_.size()),
                                              static_cast<IArchiveUpdateCallback*>(this));
    // A kept callback error wins over the engine's code, as it names the failing file.
    if (callbackError_)
        std::rethrow_exception(std::exchange(callbackError_, nullptr));
    ResultCheck(result);
}

void ArchiveWriter::setProgressHandler(void* sender, ProgressHandler handler) {
    // A null handler turns progress reports off; SetTotal and SetCompleted then just return S_OK.
    progressSender_ = sender;
    progressHandler_ = handler;
}

void ArchiveWriter::clearEntries() {
    entries_.clear();
}

void ArchiveWriter::setArchivePassword(const std::wstring& password) {
    password_ = password;
}

void ArchiveWriter::setFormatClassId(const Guid& classId) {
    classId_ = classId;
}

Guid ArchiveWriter::formatClassId() {
    return classId_;
}

// ---- engine callbacks

HRESULT ArchiveWriter::CryptoGetTextPassword2(std::int32_t* passwordIsDefined,
                                              BSTR* password) noexcept {
    // An empty password means none, so no empty password can be given to the engine.
    if (password_.empty()) {
        *passwordIsDefined = 0;
        return S_OK;
    }
    *password = allocateEngineString(password_);
    if (*password == nullptr)
        return E_OUTOFMEMORY;
    *passwordIsDefined = 1;
    return S_OK;
}

HRESULT ArchiveWriter::SetTotal(std::uint64_t total) noexcept {
    // The handler's result is returned to the engine as is, so a failure code from it goes back to
    // the engine during UpdateItems.
    return progressHandler_ != nullptr ? progressHandler_(progressSender_, true, total) : S_OK;
}

HRESULT ArchiveWriter::SetCompleted(const std::uint64_t* completeValue) noexcept {
    // A null completed value is not passed to the handler.
    if (progressHandler_ == nullptr || completeValue == nullptr)
        return S_OK;
    return progressHandler_(progressSender_, false, *completeValue);
}

HRESULT ArchiveWriter::GetUpdateItemInfo(std::uint32_t, std::int32_t* newData,
                                         std::int32_t* newProps,
                                         std::uint32_t* indexInArchive) noexcept {
    // Every entry gets new data and new properties; any out pointer that is null is skipped.
    if (newData != nullptr)
        *newData = 1;
    if (newProps != nullptr)
        *newProps = 1;
    if (indexInArchive != nullptr)
        *indexInArchive = NotInArchive;
    return S_OK;
}

HRESULT ArchiveWriter::GetProperty(std::uint32_t index, PROPID propID,
                                   PROPVARIANT* value) noexcept {
    if (index >= entries_.size())
        return E_INVALIDARG;
    const QueuedEntry& item = entries_[index];
    switch (propID) {
    case kpidPath:
        // An empty entry path leaves the value untouched, with no path given.
        if (!item.entryPath.empty()) {
            value->bstrVal = allocateEngineString(item.entryPath);
            if (value->bstrVal == nullptr)
                return E_OUTOFMEMORY;
            value->vt = VT_BSTR;
        }
        break;
    case kpidIsDir:
        value->vt = VT_BOOL;
        value->boolVal = item.isFolder ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case kpidSize:
        value->vt = VT_UI8;
        // The size recorded when the entry was queued, not the file's size at write time.
        value->uhVal = item.size;
        break;
    case kpidAttrib:
        value->vt = VT_UI4;
        value->ulVal = item.attributes;
        break;
    case kpidCTime:
        value->vt = VT_FILETIME;
        value->filetime = toEngineTime(item.creationTime);
        break;
    case kpidMTime:
        value->vt = VT_FILETIME;
        value->filetime = toEngineTime(item.lastWriteTime);
        break;
    case kpidIsAnti:
        value->vt = VT_BOOL;
        value->boolVal = item.isAnti ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    // Any other property is left untouched.
    default:
        break;
    }
    return S_OK;
}

HRESULT ArchiveWriter::GetStream(std::uint32_t index, ISequentialInStream** inStream) noexcept {
    *inStream = nullptr;
    if (index >= entries_.size())
        return E_INVALIDARG;
    try {
        // Only std::bad_alloc is turned into a result code here.
        return openItemStream(entries_[index], inStream);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ArchiveWriter::openItemStream(QueuedEntry& item, ISequentialInStream** inStream) {
    if (item.sourceKind == EntrySource::File) {
        int error = 0;
        std::unique_ptr<FileStream> file =
            FileStream::open(item.sourceFileName, FileStream::Mode::Read, error);
        if (!file) {
            // Not S_FALSE, which would make the engine leave the entry out without a word.
            if (!callbackError_)
                callbackError_ =
                    std::make_exception_ptr(cannotOpenFile(item.sourceFileName, error));
            // The errno is also returned as a result code so the engine stops the write.
            return ResultCode::fromErrno(error);
        }
        ComPtr<EngineStream> stream(new EngineStream(file.get(), StreamOwnership::Owned));
        // Released only after the wrapper exists, so if the new above throws, the unique_ptr still
        // closes the file.
        file.release();
        *inStream = static_cast<IInStream*>(stream.detach());
        return S_OK;
    }
    // An entry queued with a null stream gives the engine no stream and no error.
    if (item.sourceStream == nullptr)
        return S_OK;
    std::uint64_t position = 0;
    // Rewound on every write, so a second write reads the stream from its start again.
    if (const int error = item.sourceStream->seek(0, 0, position))
        return ResultCode::fromErrno(error);
    // Reference: the entry keeps its stream, and with it any ownership.
    ComPtr<EngineStream> stream(new EngineStream(item.sourceStream, StreamOwnership::Reference));
    *inStream = static_cast<IInStream*>(stream.detach());
    return S_OK;
}

HRESULT ArchiveWriter::SetOperationResult(std::int32_t) noexcept {
    // Each entry's result is ignored; failures surface through UpdateItems's result or
    // callbackError_.
    return S_OK;
}

ComPtr<IArchiveWriter> createArchiveWriter(const Guid& classId,
                                           const ArchiveLibrarySearch& search) {
    // The ComPtr takes the object's first reference.
    ComPtr<IArchiveWriter> writer(new ArchiveWriter(search));
    // Set before any engine writer exists, so obtainEngineWriter creates one for this class id.
    writer->setFormatClassId(classId);
    return writer;
}

void setPackLevel(IArchiveWriter& writer, std::uint32_t level) {
    PROPVARIANT value{};
    value.vt = VT_UI4;
    value.ulVal = level;
    // Goes through setHandlerProperty, so a new level replaces the earlier "X" and a refused level
    // leaves the earlier one in force.
    writer.setHandlerProperty(L"X", value);
}
