#include "search/content_search.h"

#include "cards/card_name.h"
#include "platform/app_error.h"
#include "search/card_text_reader.h"
#include "search/search_text.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <pthread.h>

int ContentSearch::defaultThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

struct ContentSearch::Shared {
    Shared(Request searched, std::shared_ptr<ArchiveEngine> archiveEngine)
        : request(std::move(searched)), engine(std::move(archiveEngine)),
          findings(static_cast<std::size_t>(request.entries.size())) {}

    const Request request;
    const std::shared_ptr<ArchiveEngine> engine;
    std::atomic<bool> stop{false};
    std::atomic<int> nextEntry{0};
    std::atomic<int> runningWorkers{0};

    mutable std::mutex mutex;
    std::condition_variable workerEnded;               // signalled under mutex
    std::vector<std::optional<CardFindings>> findings; // by entry; guarded by mutex
    int handedOut = 0;                                 // guarded by mutex
    std::optional<QString> failure;                    // guarded by mutex
};

namespace {

// How long the owner waits for the workers to notice a stop: they do at their next read, within
// a millisecond or two; only one stuck in a system call takes longer, and is left behind.
constexpr std::chrono::milliseconds StopWait{50};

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
        while (!shared.stop) {
            const int entry = shared.nextEntry.fetch_add(1);
            if (entry >= count)
                break;
            CardFindings found = examine(shared, reader, wanted, entry);
            // A card given up because the search stops is no finding: it was not searched.
            if (shared.stop)
                break;
            std::lock_guard lock(shared.mutex);
            shared.findings[static_cast<std::size_t>(entry)] = std::move(found);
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

CardFindings ContentSearch::examine(const Shared& shared, CardTextReader& reader,
                                    const SearchText& wanted, int entry) {
    const QString& name = shared.request.entries[entry];
    CardFindings found;
    found.entry = entry;
    try {
        const CardText text = reader.read(shared.request.folder + name, cardNameOf(name));
        for (const std::optional<QByteArray>& member : {text.note, text.table})
            if (member)
                found.matchingLines += wanted.countMemberLines(*member);
        if (found.matchingLines > 0)
            found.lines = LineMatcher(shared.request.text, shared.request.sensitivity)
                              .cardLines(text.note, text.table, CardFindings::MaxKeptLines);
    } catch (const std::bad_alloc&) {
        found.error = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        found.error = QString::fromStdString(error.what());
    }
    return found;
}
