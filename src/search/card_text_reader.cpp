#include "search/card_text_reader.h"

#include "archive/engine_stream.h"
#include "cards/dos_entry_names.h"
#include "platform/app_error.h"
#include "platform/file_error.h"
#include "search/searched_card_file.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Collects one unpacked member in memory and refuses to grow past the limit, whatever size the
// archive claimed for it.
class BoundedSink final : public ByteStream {
public:
    explicit BoundedSink(std::uint64_t limit) : limit_(limit) {}

    int read(void*, std::size_t, std::size_t& done) override {
        done = 0;
        return EBADF;
    }
    int write(const void* data, std::size_t size, std::size_t& done) override {
        done = 0;
        if (bytes_.size() + size > limit_) {
            overflowed_ = true;
            return EFBIG;
        }
        bytes_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        done = size;
        return 0;
    }
    int seek(std::int64_t, int, std::uint64_t& position) override {
        position = static_cast<std::uint64_t>(bytes_.size());
        return ESPIPE;
    }
    int size(std::uint64_t& size) override {
        size = static_cast<std::uint64_t>(bytes_.size());
        return 0;
    }
    int setSize(std::uint64_t) override { return ESPIPE; }

    QByteArray bytes_;
    bool overflowed_ = false;

private:
    std::uint64_t limit_;
};

// One member to unpack: the entry and the sink it goes to.
struct Wanted {
    std::uint32_t index = 0;
    QString entryName;
    std::optional<QByteArray>* target = nullptr;
    std::unique_ptr<BoundedSink> sink;
};

struct Extraction {
    std::vector<Wanted>* wanted;
};

sevenzip::HRESULT provideSink(void* sender, std::uint32_t index,
                              sevenzip::ISequentialOutStream** outStream) {
    *outStream = nullptr;
    for (Wanted& member : *static_cast<Extraction*>(sender)->wanted) {
        if (member.index != index)
            continue;
        ComPtr<EngineStream> stream(new EngineStream(member.sink.get(), StreamOwnership::Reference));
        *outStream = static_cast<sevenzip::IOutStream*>(stream.detach());
        break;
    }
    return sevenzip::S_OK;
}

sevenzip::HRESULT checkStop(void* sender, bool, std::uint64_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(sender);
    return stop->load(std::memory_order_relaxed) ? sevenzip::E_ABORT : sevenzip::S_OK;
}

// The entry of the archive that holds the member memberName: its exact name first, then the
// same name in another letter case, then a name stored in the DOS code page. Only entries at the
// top level count, as only they land beside the card's other members when a card is opened.
std::optional<std::uint32_t> findEntry(const std::vector<QString>& entryNames,
                                       const QString& memberName) {
    const auto first = [&](auto matches) -> std::optional<std::uint32_t> {
        for (std::size_t index = 0; index < entryNames.size(); ++index)
            if (!entryNames[index].isEmpty() && matches(entryNames[index]))
                return static_cast<std::uint32_t>(index);
        return std::nullopt;
    };
    if (auto exact = first([&](const QString& name) { return name == memberName; }))
        return exact;
    if (auto otherCase = first([&](const QString& name) {
            return name.compare(memberName, Qt::CaseInsensitive) == 0;
        }))
        return otherCase;
    return first([&](const QString& name) { return isUnflaggedNameOf(name, memberName); });
}

QString dataSize(std::uint64_t bytes) {
    return QLocale(QLocale::Czech, QLocale::CzechRepublic)
        .formattedDataSize(static_cast<qint64>(bytes), 0, QLocale::DataSizeTraditionalFormat);
}

[[noreturn]] void throwTooLarge(const QString& entryName, std::uint64_t limit) {
    throw AppError(QStringLiteral("Člen \"%1\" je větší než %2, karta nebyla prohledána")
                       .arg(entryName, dataSize(limit))
                       .toStdString());
}

} // namespace

CardTextReader::CardTextReader(const ArchiveLibrarySearch& library, std::uint64_t memberLimit,
                               const std::atomic<bool>* stop)
    : reader_(createArchiveReader(ZipFormatClassId, library)), memberLimit_(memberLimit),
      stop_(stop) {
    if (stop_ != nullptr)
        reader_->setProgressHandler(const_cast<std::atomic<bool>*>(stop_), checkStop);
}

CardText CardTextReader::read(const QString& cardPath, const QString& cardName) {
    const std::string encodedPath = QFile::encodeName(cardPath).toStdString();
    int error = 0;
    std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(encodedPath, error);
    if (!file)
        throw fileError("Cannot open file", encodedPath, error);
    ComPtr<EngineStream> stream(new EngineStream(file.release(), StreamOwnership::Owned));

    struct CloseAtEnd {
        IArchiveReader& reader;
        ~CloseAtEnd() { reader.closeArchive(); }
    } closeAtEnd{*reader_};
    reader_->openArchiveStream(stream.get());
    stream.reset();

    const std::uint32_t count = reader_->itemCount();
    std::vector<QString> entryNames(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed))
            throw AppError("The search was stopped");
        const QString path = QString::fromStdWString(reader_->itemPath(index));
        if (!path.contains(u'/') && !reader_->isItemFolder(index))
            entryNames[index] = path;
    }

    CardText text;
    std::vector<Wanted> wanted;
    const std::array<std::pair<QString, std::optional<QByteArray>*>, 2> members{{
        {cardName + QStringLiteral(".txt"), &text.note},
        {cardName + QStringLiteral(".tbl"), &text.table},
    }};
    for (const auto& [memberName, target] : members) {
        const std::optional<std::uint32_t> index = findEntry(entryNames, memberName);
        if (!index)
            continue;
        const auto size = static_cast<std::uint64_t>(reader_->itemSize(*index));
        if (size > memberLimit_)
            throwTooLarge(entryNames[*index], memberLimit_);
        Wanted member{*index, entryNames[*index], target,
                      std::make_unique<BoundedSink>(memberLimit_)};
        member.sink->bytes_.reserve(static_cast<qsizetype>(size));
        wanted.push_back(std::move(member));
    }
    if (wanted.empty())
        return text;

    // The engine wants the entries of one extraction in archive order.
    std::sort(wanted.begin(), wanted.end(),
              [](const Wanted& a, const Wanted& b) { return a.index < b.index; });
    std::vector<std::uint32_t> indices;
    for (const Wanted& member : wanted)
        indices.push_back(member.index);
    Extraction extraction{&wanted};
    try {
        reader_->extractItemsToProvider(indices.data(), static_cast<std::uint32_t>(indices.size()),
                                        false, &extraction, provideSink);
    } catch (const AppError&) {
        for (const Wanted& member : wanted)
            if (member.sink->overflowed_)
                throwTooLarge(member.entryName, memberLimit_);
        throw;
    }
    for (Wanted& member : wanted)
        *member.target = std::move(member.sink->bytes_);
    return text;
}
