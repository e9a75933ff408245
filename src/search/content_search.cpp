#include "search/content_search.h"

#include "cards/card_name.h"
#include "platform/app_error.h"
#include "platform/result_text.h"
#include "search/card_rows.h"
#include "search/card_text_reader.h"
#include "search/search_text.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

int ContentSearch::defaultThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

struct ContentSearch::Shared {
    Shared(Request searched, std::shared_ptr<ArchiveEngine> archiveEngine)
        : request(std::move(searched)), engine(std::move(archiveEngine)),
          taken(static_cast<std::size_t>(request.entries.size())),
          findings(static_cast<std::size_t>(request.entries.size())) {}
    ~Shared() {
        if (folder >= 0)
            close(folder);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    const Request request;
    const std::shared_ptr<ArchiveEngine> engine;
    std::atomic<bool> stop{false};
    std::atomic<int> nextEntry{0};
    std::atomic<int> runningWorkers{0};
    std::atomic<int> cachedCards{0};
    std::once_flag cachePrepared;
    bool cacheReady = false; // set once, under cachePrepared
    int folder = -1;         // the card folder, for the cache's stamps; set under cachePrepared
    // Each card file's entry by its name as the cache keeps it; set under cachePrepared.
    std::optional<CardRows> rows;
    std::atomic<std::int64_t> nextCachedId{1};
    std::atomic<std::int64_t> scansUnfinished{0}; // runs of the cache not gone through yet
    // Whether a worker has taken the card: each card is examined once, whether a worker came to
    // it through the cache or through the list.
    std::vector<std::atomic<bool>> taken;

    mutable std::mutex mutex;
    std::condition_variable workerEnded;               // signalled under mutex
    std::vector<std::optional<CardFindings>> findings; // by entry; guarded by mutex
    int handedOut = 0;                                 // guarded by mutex
    // The cards examined from the first on without a gap, and the lines they keep: a card after
    // them once they keep all the lines a search keeps needs no lines of its own. Each grows
    // under mutex, the count of cards first.
    std::atomic<int> examinedFromFirst{0};
    std::atomic<int> linesFromFirst{0};

    bool needsLines(int entry) const {
        const int lines = linesFromFirst.load(std::memory_order_acquire);
        return lines < CardFindings::MaxKeptLines ||
               entry < examinedFromFirst.load(std::memory_order_acquire);
    }
    std::optional<QString> failure; // guarded by mutex
};

namespace {

// How long the owner waits for the workers to notice a stop: they do at their next read, within
// a millisecond or two; only one stuck in a system call takes longer, and is left behind.
constexpr std::chrono::milliseconds StopWait{50};
// Cards a worker takes at a time from the list, and entries from the cache.
constexpr int CardsATurn = 16;
constexpr std::int64_t CachedATurn = 128;

// The stamp of the card file fileName in the folder open as folder; nothing when it is no
// plain file. A card kept in the cache could be read; one that since cannot be (its mode, owner
// or access list changed) has a new change time, so it is read again and its reason shown.
std::optional<CardFileStamp> stampOf(int folder, const QByteArray& encodedFileName) {
    struct stat facts {};
    if (fstatat(folder, encodedFileName.constData(), &facts, 0) != 0 || !S_ISREG(facts.st_mode))
        return std::nullopt;
    return stampFromFacts(facts);
}

} // namespace

ContentSearch::ContentSearch(Request request, std::shared_ptr<ArchiveEngine> engine, int threads)
    : threadCount_(std::max(1, threads)),
      shared_(std::make_shared<Shared>(std::move(request), std::move(engine))) {}

ContentSearch::~ContentSearch() {
    stop();
    {
        std::unique_lock lock(shared_->mutex);
        shared_->workerEnded.wait_for(lock, StopWait,
                                      [this] { return shared_->runningWorkers.load() == 0; });
    }
    const bool ended = isFinished();
    for (std::thread& worker : workers_) {
        if (!worker.joinable())
            continue;
        // An ended worker only has its return left; a stuck one keeps the shared state alive
        // and touches nothing else when it wakes.
        if (ended)
            worker.join();
        else
            worker.detach();
    }
}

void ContentSearch::start() {
    const int threads =
        std::min(threadCount_, std::max(1, static_cast<int>(shared_->request.entries.size())));
    shared_->runningWorkers = threads;
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([shared = shared_] {
            // Named, so that a stuck worker shows as what it is in a debugger or in top.
            pthread_setname_np(pthread_self(), WorkerName);
            work(shared);
        });
}

void ContentSearch::stop() {
    shared_->stop = true;
}

void ContentSearch::wait() {
    for (std::thread& worker : workers_)
        if (worker.joinable())
            worker.join();
}

bool ContentSearch::isFinished() const {
    return shared_->runningWorkers.load() == 0;
}

std::optional<QString> ContentSearch::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

QList<CardFindings> ContentSearch::takeFindings() {
    Shared& shared = *shared_;
    std::lock_guard lock(shared.mutex);
    QList<CardFindings> taken;
    while (static_cast<std::size_t>(shared.handedOut) < shared.findings.size() &&
           shared.findings[static_cast<std::size_t>(shared.handedOut)]) {
        taken.append(std::move(*shared.findings[static_cast<std::size_t>(shared.handedOut)]));
        ++shared.handedOut;
    }
    return taken;
}

void ContentSearch::work(const std::shared_ptr<Shared>& sharedState) {
    Shared& shared = *sharedState;
    try {
        CardTextReader reader(shared.engine, &shared.stop);
        const SearchText wanted(shared.request.text, shared.request.sensitivity);
        const int count = static_cast<int>(shared.request.entries.size());
        std::unique_ptr<TextCache::Session> cache;
        if (shared.request.cache) {
            std::call_once(shared.cachePrepared, [&shared] {
                // Each card's stamp is taken through the folder opened once.
                shared.folder = open(QFile::encodeName(shared.request.folder).constData(),
                                     O_PATH | O_DIRECTORY | O_CLOEXEC);
                shared.cacheReady =
                    shared.folder >= 0 && shared.request.cache->prepare(shared.request.folder);
                // A cache that holds nothing yet is only filled: no card is looked up in it.
                if (!shared.cacheReady || shared.request.cache->lastId() == 0)
                    return;
                shared.rows.emplace(shared.request.entries);
                shared.scansUnfinished =
                    (shared.request.cache->lastId() + CachedATurn - 1) / CachedATurn;
            });
            if (shared.cacheReady)
                cache = shared.request.cache->session();
        }
        struct FlushAtEnd {
            std::unique_ptr<TextCache::Session>& cache;
            ~FlushAtEnd() {
                if (cache)
                    cache->flush();
            }
        } flushAtEnd{cache};
        std::vector<CardFindings> run;
        run.reserve(static_cast<std::size_t>(std::max<std::int64_t>(CardsATurn, CachedATurn)));
        const auto handOver = [&shared, &run] {
            std::lock_guard lock(shared.mutex);
            for (CardFindings& found : run)
                shared.findings[static_cast<std::size_t>(found.entry)] = std::move(found);
            run.clear();
            int examined = shared.examinedFromFirst.load();
            int lines = shared.linesFromFirst.load();
            while (static_cast<std::size_t>(examined) < shared.findings.size() &&
                   shared.findings[static_cast<std::size_t>(examined)])
                lines += static_cast<int>(
                    shared.findings[static_cast<std::size_t>(examined++)]->lines.size());
            shared.examinedFromFirst.store(examined, std::memory_order_release);
            shared.linesFromFirst.store(lines, std::memory_order_release);
        };
        const auto take = [&shared](int entry) {
            return !shared.taken[static_cast<std::size_t>(entry)].exchange(true);
        };
        // First the cards the cache holds, going through the cache from front to back, a run
        // of entries at a time: reading it in order is what makes a warm search quick.
        while (cache && !shared.stop) {
            const std::int64_t first = shared.nextCachedId.fetch_add(CachedATurn);
            if (first > cache->lastId())
                break;
            cache->scan(first, CachedATurn, [&](const TextCache::Session::Entry& kept) {
                const int row = shared.rows->find(kept.encodedFileName);
                if (row < 0)
                    return false;
                if (!shared.stop && take(row)) {
                    CardFindings found = examine(shared, reader, cache.get(), wanted, row,
                                                 shared.needsLines(row), &kept);
                    // A card given up because the search stops is no finding: it was not
                    // searched.
                    if (!shared.stop)
                        run.push_back(std::move(found));
                }
                return true;
            });
            --shared.scansUnfinished;
            handOver();
        }
        // Then every card not taken yet, in list order; the findings are handed over a run at
        // a time.
        int runsRead = 0;
        while (!shared.stop) {
            const int first = shared.nextEntry.fetch_add(CardsATurn);
            if (first >= count)
                break;
            // Each card read leaves the engine's buffers freed between the lines kept, in pieces
            // the system does not get back on its own: given back every two thousand cards or
            // so, a search of a hundred thousand keeps to a third less memory.
            if (++runsRead % 128 == 0)
                malloc_trim(0);
            for (int entry = first; entry < std::min(count, first + CardsATurn); ++entry) {
                if (!take(entry))
                    continue;
                CardFindings found =
                    examine(shared, reader, cache.get(), wanted, entry, shared.needsLines(entry));
                if (shared.stop)
                    break;
                run.push_back(std::move(found));
            }
            handOver();
        }
    } catch (const std::exception& error) {
        std::lock_guard lock(shared.mutex);
        if (!shared.failure)
            shared.failure = QString::fromStdString(error.what());
        shared.stop = true;
    }
    std::lock_guard lock(shared.mutex);
    --shared.runningWorkers;
    shared.workerEnded.notify_all();
}

int ContentSearch::cachedCards() const {
    return shared_->cachedCards.load();
}

CardFindings ContentSearch::examine(Shared& shared, CardTextReader& reader,
                                    TextCache::Session* cache, const SearchText& wanted, int entry,
                                    bool keepLines, const TextCache::Session::Entry* kept) {
    const QString& name = shared.request.entries[entry];
    CardFindings found;
    found.entry = entry;
    try {
        std::optional<CardText> cached;
        const auto readStart = std::chrono::system_clock::now();
        // The text kept is used only while the card file still has the stamp it was read with.
        // A card is looked up only while another worker may still come to it in the cache.
        const bool lookUp = cache != nullptr && (kept != nullptr || shared.scansUnfinished > 0);
        if (const std::optional<CardFileStamp> stamp =
                lookUp ? stampOf(shared.folder,
                                 kept != nullptr ? kept->encodedFileName : QFile::encodeName(name))
                       : std::nullopt) {
            if (kept == nullptr)
                cached = cache->find(name, *stamp);
            else if (kept->stamp == *stamp)
                cached = kept->text;
        }
        if (cached)
            ++shared.cachedCards;
        std::optional<CardFileStamp> unchanged;
        const CardText text = cached ? std::move(*cached)
                                     : reader.read(shared.request.folder + name, cardNameOf(name),
                                                   cache != nullptr ? &unchanged : nullptr);
        // Kept only when the file was the same before and after the reading.
        if (unchanged)
            cache->keep(name, *unchanged, text, readStart);
        for (const std::optional<QByteArray>& member : {text.note, text.table})
            if (member)
                found.matchingLines += wanted.findMemberLines(
                    *member, keepLines ? CardFindings::MaxKeptLines : 0, found.lines);
    } catch (const std::bad_alloc&) {
        found.error = QString::fromUtf8(systemErrorText(ENOMEM));
    } catch (const std::exception& error) {
        found.error = QString::fromStdString(error.what());
    }
    return found;
}
