// The content search with the text cache against the search that reads every card, in one run,
// over a folder of N typical cards (a 2 KB table, a 2 KB note, a 230 KB picture each):
//   - uncached: every card's two text members read from the card file (today's search);
//   - first search with no cache: the same, filling the cache on the way;
//   - warm: every card served from the cache (each card file still opened and its stamp taken).
// Each way runs in turn, so a machine busy with other work slows them alike; the fastest run of
// each counts. Also the process's peak memory during each search (VmHWM, set back before it)
// and the cache file's size.
//
// The folder holds N hard links to a few distinct cards, so 100,000 cards cost no disk:
//   text_cache_bench [--cards=N] [--distinct=K] [--runs=R] [--folder=PATH]
// N defaults to 10000, K to 200, R to 3; PATH to /tmp/kartoteka-bench-linked-N, which must be
// new, empty or made by this tool. The K cards are made in /tmp/kartoteka-bench-cards-K.

#include "card_folder.h"

#include "archive/engine_library.h"
#include "search/content_search.h"
#include "search/text_cache.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Options {
    int cards = 10000;
    int distinct = 200;
    int runs = 3;
    std::string folder;
    bool warmOnly = false;  // for a profiler: one filling search, then warm searches only
    bool firstOnly = false; // for a profiler: first searches with no cache only
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--cards=", 0) == 0)
            options.cards = std::max(1, std::atoi(argument.c_str() + 8));
        else if (argument.rfind("--distinct=", 0) == 0)
            options.distinct = std::max(1, std::atoi(argument.c_str() + 11));
        else if (argument.rfind("--runs=", 0) == 0)
            options.runs = std::max(1, std::atoi(argument.c_str() + 7));
        else if (argument == "--warm-only")
            options.warmOnly = true;
        else if (argument == "--first-only")
            options.firstOnly = true;
        else if (argument.rfind("--folder=", 0) == 0)
            options.folder = argument.substr(9);
        else {
            std::fprintf(stderr, "unknown option %s\n", argument.c_str());
            std::exit(2);
        }
    }
    if (options.folder.empty())
        options.folder = "/tmp/kartoteka-bench-linked-" + std::to_string(options.cards);
    return options;
}

// The folder of count hard links, card i linked to distinct card i % distinct, made unless a
// complete one is there. Only a new or empty folder, or one this tool made, is filled.
bool linkFolder(const fs::path& folder, const fs::path& cards, int count, int distinct) {
    std::error_code error;
    const bool exists = fs::exists(folder, error);
    const bool ours = exists && fs::is_regular_file(folder / card_folder::OwnMarker, error);
    const std::string complete = std::to_string(count) + " of " + std::to_string(distinct);
    if (ours) {
        std::string recorded;
        std::getline(std::ifstream(folder / card_folder::CompleteMarker), recorded);
        if (recorded == complete)
            return true;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != card_folder::OwnMarker)
                fs::remove_all(entry.path());
    } else if (exists && (!fs::is_directory(folder, error) || !fs::is_empty(folder, error))) {
        std::fprintf(stderr, "%s holds files this tool did not make: refused.\n", folder.c_str());
        return false;
    } else {
        fs::create_directories(folder);
        std::ofstream(folder / card_folder::OwnMarker) << "hard links made by text_cache_bench\n";
    }
    std::printf("linking %d cards into %s ...\n", count, folder.c_str());
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const auto name = [](int card) {
            return QString(card_folder::cardName(card) + QStringLiteral(".krt")).toStdString();
        };
        fs::create_hard_link(cards / name(i % distinct), folder / name(i));
    }
    std::ofstream(folder / card_folder::CompleteMarker) << complete;
    std::printf("linked in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // Linking moves the change time of the cards linked: the cache keeps no card changed within
    // its settle time before the reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return true;
}

// The process's peak memory since the last reset, in MB; the reset sets it to the current use,
// after the memory the searches before gave back has gone back to the system.
void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The processor time of the whole process, worker threads included: on a machine busy with
// other work, wall time also counts the waits for a processor.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Measured {
    double seconds = std::numeric_limits<double>::infinity();
    double processor = std::numeric_limits<double>::infinity();
    double peakMb = 0;
    long long lines = -1;
    int cached = 0;
};

void search(Measured& measured, const QString& folder, const QStringList& entries,
            const std::shared_ptr<ArchiveEngine>& engine, std::shared_ptr<TextCache> cache,
            bool measureMemory = false) {
    // Giving memory back to the system makes the search take it anew, page by page, which a
    // search in a running program mostly does not: only the rounds that measure memory do so.
    if (measureMemory)
        resetPeakMemory();
    const auto started = std::chrono::steady_clock::now();
    const double processorAtStart = processSeconds();
    ContentSearch run(
        {folder, entries, QStringLiteral("praha"), Qt::CaseInsensitive, std::move(cache)}, engine);
    run.start();
    run.wait();
    long long lines = 0;
    int examined = 0;
    for (const CardFindings& card : run.takeFindings()) {
        if (!card.error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(entries[card.entry]),
                         qPrintable(card.error));
            std::exit(1);
        }
        lines += card.matchingLines;
        ++examined;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (examined != entries.size()) {
        std::fprintf(stderr, "the search examined %d of %lld cards\n", examined,
                     static_cast<long long>(entries.size()));
        std::exit(1);
    }
    measured.seconds = std::min(measured.seconds, seconds);
    measured.processor = std::min(measured.processor, processSeconds() - processorAtStart);
    if (measureMemory)
        measured.peakMb = std::max(measured.peakMb, peakMemoryMb());
    measured.lines = lines;
    measured.cached = run.cachedCards();
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const fs::path distinct = card_folder::defaultFolder(options.distinct);
    if (!card_folder::generateFolder(distinct, options.distinct) ||
        !linkFolder(options.folder, distinct, options.cards, options.distinct))
        return 1;
    const QString folder = QString::fromStdString(fs::path(options.folder).string() + "/");
    const QStringList entries =
        QDir(folder).entryList({QStringLiteral("*.krt")}, QDir::Files, QDir::Name);
    char programPattern[] = "/tmp/kartoteka-cache-bench-XXXXXX";
    if (!mkdtemp(programPattern)) {
        std::perror("cannot create a program folder");
        return 1;
    }
    const QString programFolder = QString::fromUtf8(programPattern) + QStringLiteral("/");
    const QString cacheFile = TextCache::filePathIn(programFolder);
    const auto engine =
        std::make_shared<ArchiveEngine>(ArchiveLibrarySearch::exactFile(card_folder::EngineFile));
    const auto removeCache = [&cacheFile] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(cacheFile + QLatin1String(suffix));
    };
    std::printf("%lld cards in %s; searching for \"praha\", %d runs of each way\n",
                static_cast<long long>(entries.size()), options.folder.c_str(), options.runs);
    std::fflush(stdout);

    Measured uncached, first, warm;
    if (options.firstOnly) {
        for (int run = 0; run < options.runs; ++run) {
            removeCache();
            search(first, folder, entries, engine, std::make_shared<TextCache>(cacheFile));
        }
        std::printf("first search: %.3f s, processor %.3f s\n", first.seconds, first.processor);
        removeCache();
        fs::remove(programPattern);
        return 0;
    }
    if (options.warmOnly) {
        search(first, folder, entries, engine, std::make_shared<TextCache>(cacheFile));
        for (int run = 0; run < options.runs; ++run)
            search(warm, folder, entries, engine, std::make_shared<TextCache>(cacheFile));
        std::printf("warm search: %.3f s, processor %.3f s, %d cards from the cache\n",
                    warm.seconds, warm.processor, warm.cached);
        removeCache();
        fs::remove(programPattern);
        return 0;
    }
    // The last round also measures each way's peak memory.
    for (int run = 0; run < options.runs + 1; ++run) {
        const bool measureMemory = run == options.runs;
        search(uncached, folder, entries, engine, nullptr, measureMemory);
        removeCache();
        search(first, folder, entries, engine, std::make_shared<TextCache>(cacheFile),
               measureMemory);
        search(warm, folder, entries, engine, std::make_shared<TextCache>(cacheFile),
               measureMemory);
        std::printf("  after run %d, fastest: uncached %.3f s, first with no cache %.3f s, warm "
                    "%.3f s\n",
                    run + 1, uncached.seconds, first.seconds, warm.seconds);
        std::fflush(stdout);
    }
    const double cacheMb = static_cast<double>(fs::file_size(cacheFile.toStdString())) / 1e6;
    removeCache();
    fs::remove(programPattern);

    std::printf("\nOver %lld cards (fastest run: wall time, processor time of the process; peak "
                "memory of the process):\n",
                static_cast<long long>(entries.size()));
    std::printf("  uncached search:            %8.3f s  %8.3f s  %6.1f MB\n", uncached.seconds,
                uncached.processor, uncached.peakMb);
    std::printf("  first search with no cache: %8.3f s  %8.3f s  %6.1f MB  %.2fx uncached, "
                "processor %.2fx (goal: at most 1.2)\n",
                first.seconds, first.processor, first.peakMb, first.seconds / uncached.seconds,
                first.processor / uncached.processor);
    std::printf("  warm search:                %8.3f s  %8.3f s  %6.1f MB  %.1fx faster, "
                "processor %.1fx (goal: at least 10); %d of %lld cards from the cache\n",
                warm.seconds, warm.processor, warm.peakMb, uncached.seconds / warm.seconds,
                uncached.processor / warm.processor, warm.cached,
                static_cast<long long>(entries.size()));
    std::printf("  cache file: %.1f MB\n", cacheMb);
    std::printf("  lines found: uncached %lld, first %lld, warm %lld%s\n", uncached.lines,
                first.lines, warm.lines,
                uncached.lines == first.lines && first.lines == warm.lines ? "" : "  DIFFER");
    return uncached.lines == warm.lines && uncached.lines == first.lines ? 0 : 1;
}
