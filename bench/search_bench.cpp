// Searching a folder of typical cards (a 2 KB table, a 2 KB note, a 230 KB picture each) in one
// process that keeps the engine library loaded, as the program does:
//   - the content search, the program's way: each card's two text members read into memory, on
//     as many threads as it uses (both cores), against
//   - the bare engine reading the same two members of each card into memory on one thread, and
//   - unpacking every card whole into a scratch folder and reading its two text files;
// warm (the card files in the page cache) and cold (every card file's cached pages dropped
// before each run). Also the name search over the card names against Qt's own case-insensitive
// contains. Prints the figures and the ratios.
//
// The folder is generated once and reused by later runs:
//   search_bench [--cards=N] [--folder=PATH] [--no-unpack] [benchmark options]
// N defaults to 10000 (2.2 GB); PATH to /tmp/kartoteka-bench-cards-N. PATH must be new, empty
// or a folder this tool made: any other folder is refused, never emptied.

#include "bare_engine.h"
#include "bench_options.h"
#include "card_folder.h"
#include "fastest_reporter.h"
#include "typical_card.h"

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/engine_library.h"
#include "platform/ansi_text_file.h"
#include "search/card_names.h"
#include "search/content_search.h"
#include "search/search_text.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace sevenzip;
using namespace bare;

const QString SearchedText = QStringLiteral("praha");

struct Options {
    int cards = 10000;
    std::string folder;
    bool unpack = true;
};

struct Setup {
    QString folder; // ends in "/"
    QStringList entries;
    std::vector<std::string> paths;
    std::uint64_t totalBytes = 0;
    std::shared_ptr<ArchiveEngine> engine =
        std::make_shared<ArchiveEngine>(ArchiveLibrarySearch::exactFile(EnginePath));
    std::string scratch;
};

Setup* setup = nullptr;

// Drops the cached pages of every card file, as after a restart (the folder's own entries stay
// cached, which dropping the whole page cache would also remove; that needs more rights than a
// benchmark should have).
void dropCachedCards() {
    for (const std::string& path : setup->paths) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0) {
            posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
            close(descriptor);
        }
    }
}

// ---- the three ways

std::map<std::string, std::int64_t> foundLines; // per benchmark, to check they agree

std::int64_t searchOurWay(int threads) {
    ContentSearch search({setup->folder, setup->entries, SearchedText, Qt::CaseInsensitive},
                         setup->engine, threads);
    search.start();
    search.wait();
    std::int64_t lines = 0;
    int cards = 0;
    for (const CardFindings& card : search.takeFindings()) {
        if (!card.error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(setup->entries[card.entry]),
                         qPrintable(card.error));
            std::exit(1);
        }
        lines += card.matchingLines;
        ++cards;
    }
    if (cards != setup->entries.size()) {
        std::fprintf(stderr, "the search examined %d of %lld cards\n", cards,
                     static_cast<long long>(setup->entries.size()));
        std::exit(1);
    }
    return lines;
}

class MemoryOut final : public BareObject<ISequentialOutStream> {
public:
    explicit MemoryOut(std::string& bytes) : bytes_(bytes) {}
    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* done) noexcept override {
        bytes_.append(static_cast<const char*>(data), size);
        if (done != nullptr)
            *done = size;
        return S_OK;
    }

private:
    std::string& bytes_;
};

// Hands the engine a memory stream for each wanted entry.
class MemoryExtract final : public BareObject<IArchiveExtractCallback, IProgress> {
public:
    explicit MemoryExtract(std::map<std::uint32_t, std::string*> targets)
        : targets_(std::move(targets)) {}
    HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
    HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out,
                      std::int32_t mode) noexcept override {
        *out = nullptr;
        const auto target = targets_.find(index);
        if (mode != kExtract || target == targets_.end())
            return S_OK;
        auto* stream = new MemoryOut(*target->second);
        stream->AddRef();
        *out = stream;
        return S_OK;
    }
    HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }
    HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }

private:
    std::map<std::uint32_t, std::string*> targets_;
};

// The engine called bare for one card: open it, find the two members by their exact names and
// unpack them into memory. Opens the file with the same advice as the search.
std::uint64_t readTextMembersBare(BareEngine& engine, const std::string& path,
                                  const std::wstring& noteName, const std::wstring& tableName) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    auto* stream = new BareInFile(descriptor);
    stream->AddRef();
    IInArchive* archive = nullptr;
    engine.createObject(&ZipFormatClassId, &IInArchive::iid, reinterpret_cast<void**>(&archive));
    const std::uint64_t maxCheck = 1 << 20;
    if (archive->Open(stream, &maxCheck, nullptr) != S_OK)
        std::abort();
    std::uint32_t count = 0;
    archive->GetNumberOfItems(&count);
    std::string note, table;
    std::map<std::uint32_t, std::string*> targets;
    for (std::uint32_t index = 0; index < count; ++index) {
        PROPVARIANT value{};
        archive->GetProperty(index, kpidPath, &value);
        const std::wstring entry = value.vt == VT_BSTR ? value.bstrVal : L"";
        engine.sysFreeString(value.bstrVal);
        if (entry == noteName)
            targets[index] = &note;
        else if (entry == tableName)
            targets[index] = &table;
    }
    std::vector<std::uint32_t> indices;
    for (const auto& target : targets)
        indices.push_back(target.first);
    auto* callback = new MemoryExtract(std::move(targets));
    callback->AddRef();
    if (archive->Extract(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, callback) !=
        S_OK)
        std::abort();
    callback->Release();
    archive->Release();
    stream->Release();
    return note.size() + table.size();
}

std::uint64_t readAllTextMembersBare(BareEngine& engine) {
    std::uint64_t bytes = 0;
    for (qsizetype i = 0; i < setup->entries.size(); ++i) {
        const QString name = setup->entries[i].chopped(4);
        bytes += readTextMembersBare(engine, setup->paths[static_cast<std::size_t>(i)],
                                     QString(name + QStringLiteral(".txt")).toStdWString(),
                                     QString(name + QStringLiteral(".tbl")).toStdWString());
    }
    return bytes;
}

// ---- benchmarks

// The processor time of the whole process, worker threads included: on a machine busy with other
// work, wall time also counts the waits for a processor, and the calling thread's own processor
// time leaves out the search's workers.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::map<std::string, double> fastestProcessTime;

void keepProcessTime(const std::string& name, double seconds) {
    auto [it, inserted] = fastestProcessTime.emplace(name, seconds);
    if (!inserted)
        it->second = std::min(it->second, seconds);
}

std::string contentSearchName(bool cold, int threads) {
    return std::string("BM_ContentSearch/") + (cold ? "cold" : "warm") +
           "/threads:" + std::to_string(threads);
}

void BM_ContentSearch(benchmark::State& state, bool cold, int threads) {
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCachedCards();
            state.ResumeTiming();
        }
        const double started = processSeconds();
        foundLines[cold ? "ours cold" : "ours"] = searchOurWay(threads);
        keepProcessTime(contentSearchName(cold, threads), processSeconds() - started);
    }
}

void BM_TextMembersBare(benchmark::State& state, bool cold) {
    BareEngine engine;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCachedCards();
            state.ResumeTiming();
        }
        const double started = processSeconds();
        benchmark::DoNotOptimize(readAllTextMembersBare(engine));
        keepProcessTime(cold ? "BM_TextMembersBare/cold" : "BM_TextMembersBare/warm",
                        processSeconds() - started);
    }
}

// Every entry of a card file into a file of the folder, under the entry's name.
void unpackWhole(const std::string& cardPath, const std::string& folder) {
    ArchiveReader reader(*setup->engine);
    reader.openArchiveFile(cardPath);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t index = 0; index < reader.itemCount(); ++index)
        indices.push_back(index);
    std::vector<std::unique_ptr<FileStream>> files;
    reader.extractItems(indices, [&](std::uint32_t index) -> ByteStream* {
        int error = 0;
        files.push_back(
            FileStream::open(folder + QString::fromStdWString(reader.itemPath(index)).toStdString(),
                             FileStream::Mode::Create, error));
        return files.back().get();
    });
}

// The way of unpacking each card whole, through our reader, into a scratch folder, and reading
// its two text files. The unpacked files are removed after each card outside the timing.
void BM_UnpackEverything(benchmark::State& state) {
    const SearchText wanted(SearchedText, Qt::CaseInsensitive);
    const std::string scratch = setup->scratch;
    for (auto _ : state) {
        double seconds = 0;
        std::int64_t lines = 0;
        for (qsizetype i = 0; i < setup->entries.size(); ++i) {
            const QString name = setup->entries[i].chopped(4);
            const auto started = std::chrono::steady_clock::now();
            unpackWhole(setup->paths[static_cast<std::size_t>(i)], scratch);
            for (const QString& suffix : {QStringLiteral(".txt"), QStringLiteral(".tbl")})
                lines += wanted.countMemberLines(
                    readWholeFile(QString::fromStdString(scratch) + name + suffix));
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            for (const char* suffix : {".txt", ".tbl", "1.bmp"})
                fs::remove(scratch + QString(name).toStdString() + suffix);
        }
        state.SetIterationTime(seconds);
        foundLines["unpack everything"] = lines;
    }
}

void BM_NameSearch(benchmark::State& state) {
    const QString text = QStringLiteral("dvoř");
    std::size_t found = 0;
    for (auto _ : state)
        found = entriesHoldingText(setup->entries, text).size();
    state.counters["found"] = static_cast<double>(found);
}

void BM_NameSearchQtContains(benchmark::State& state) {
    const QString text = QStringLiteral("dvoř");
    std::size_t found = 0;
    for (auto _ : state) {
        QList<int> rows;
        for (qsizetype row = 0; row < setup->entries.size(); ++row)
            if (setup->entries[row].contains(text, Qt::CaseInsensitive))
                rows.append(static_cast<int>(row));
        found = rows.size();
    }
    state.counters["found"] = static_cast<double>(found);
}

Options parseOptions(int& argc, char** argv) {
    Options options;
    if (const std::optional<std::string> cards = takeBenchOption(argc, argv, "--cards="))
        options.cards = positiveCount(*cards);
    if (const std::optional<std::string> folder = takeBenchOption(argc, argv, "--folder="))
        options.folder = *folder;
    if (takeBenchOption(argc, argv, "--no-unpack"))
        options.unpack = false;
    if (options.folder.empty())
        options.folder = card_folder::defaultFolder(options.cards);
    return options;
}

// The fastest time of a benchmark measured in milliseconds, in seconds.
double seconds(const std::map<std::string, double>& times, const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // Held for the whole run, as the program holds it: every reader below only takes a reference.
    BareEngine engine;

    Setup s;
    setup = &s;
    if (!card_folder::generateFolder(options.folder, options.cards))
        return 1;
    s.folder = QString::fromStdString(fs::path(options.folder).string() + "/");
    s.entries = QDir(s.folder).entryList({QStringLiteral("*.krt")}, QDir::Files, QDir::Name);
    for (const QString& entry : s.entries) {
        s.paths.push_back(QString(s.folder + entry).toStdString());
        s.totalBytes += fs::file_size(s.paths.back());
    }
    char scratchPattern[] = "/tmp/kartoteka-search-scratch-XXXXXX";
    if (!mkdtemp(scratchPattern)) {
        std::perror("cannot create a scratch folder");
        return 1;
    }
    s.scratch = std::string(scratchPattern) + "/";
    std::printf("%lld cards, %.2f GB, in %s; searching for \"%s\"\n",
                static_cast<long long>(s.entries.size()), static_cast<double>(s.totalBytes) / 1e9,
                options.folder.c_str(), qPrintable(SearchedText));

    const int threads = ContentSearch::defaultThreads();
    const std::string ours = contentSearchName(false, threads);
    const std::string oursOneThread = contentSearchName(false, 1);
    const std::string oursCold = contentSearchName(true, threads);
    for (const auto& [name, thread] : {std::pair{ours, threads}, std::pair{oursOneThread, 1}})
        benchmark::RegisterBenchmark(name.c_str(), BM_ContentSearch, false, thread)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5);
    benchmark::RegisterBenchmark("BM_TextMembersBare/warm", BM_TextMembersBare, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5);
    benchmark::RegisterBenchmark(oursCold.c_str(), BM_ContentSearch, true, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("BM_TextMembersBare/cold", BM_TextMembersBare, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
    if (options.unpack)
        benchmark::RegisterBenchmark("BM_UnpackEverything", BM_UnpackEverything)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(2);
    benchmark::RegisterBenchmark("BM_NameSearch", BM_NameSearch)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("BM_NameSearchQtContains", BM_NameSearchQtContains)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3);

    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(s.scratch, ignored);

    const auto& wall = reporter.wall;
    std::printf("\nOver %lld cards (fastest run, wall time):\n",
                static_cast<long long>(s.entries.size()));
    std::printf("  content search, %d threads, warm: %.3f s; cold: %.3f s\n", threads,
                seconds(wall, ours), seconds(wall, oursCold));
    std::printf("  content search, 1 thread, warm:  %.3f s\n", seconds(wall, oursOneThread));
    std::printf("  bare engine, text members only, 1 thread, warm: %.3f s; cold: %.3f s\n",
                seconds(wall, "BM_TextMembersBare/warm"), seconds(wall, "BM_TextMembersBare/cold"));
    if (const auto r = FastestReporter::ratio(wall, ours, "BM_TextMembersBare/warm"))
        std::printf("  search / bare text members, warm: %.3f (goal: at most 1)\n", *r);
    std::printf("  processor time of the process, warm: search %d threads %.3f s, 1 thread %.3f s, "
                "bare %.3f s\n",
                threads, fastestProcessTime[ours], fastestProcessTime[oursOneThread],
                fastestProcessTime["BM_TextMembersBare/warm"]);
    if (const auto r = FastestReporter::ratio(wall, oursCold, "BM_TextMembersBare/cold"))
        std::printf("  search / bare text members, cold: %.3f\n", *r);
    if (options.unpack) {
        std::printf("  unpacking every card whole, warm: %.3f s\n",
                    seconds(wall, "BM_UnpackEverything"));
        if (const auto r = FastestReporter::ratio(wall, "BM_UnpackEverything", ours))
            std::printf("  unpack everything / search, warm: %.1f (goal: at least 20)\n", *r);
        std::printf("  lines found: search %lld, unpack everything %lld%s\n",
                    static_cast<long long>(foundLines["ours"]),
                    static_cast<long long>(foundLines["unpack everything"]),
                    foundLines["ours"] == foundLines["unpack everything"] ? "" : "  DIFFER");
    }
    std::printf("  name search over %lld names: %.3f ms (goal: under 20 ms)\n",
                static_cast<long long>(s.entries.size()),
                wall.count("BM_NameSearch") ? wall.at("BM_NameSearch") / 1e3 : 0.0);
    if (const auto r = FastestReporter::ratio(wall, "BM_NameSearch", "BM_NameSearchQtContains"))
        std::printf("  name search / Qt's case-insensitive contains: %.2f\n", *r);
    return 0;
}
