#include "search/content_search.h"

#include "platform/app_error.h"
#include "search/card_text_reader.h"
#include "search/search_text.h"

#include <algorithm>
#include <exception>
#include <new>

namespace {

// The card's name is its file name without the last four characters (".krt").
QString cardNameOf(const QString& entry) {
    return entry.left(std::max<qsizetype>(0, entry.size() - 4));
}

} // namespace

int ContentSearch::defaultThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

ContentSearch::ContentSearch(Request request, ArchiveLibrarySearch library, int threads)
    : request_(std::move(request)), library_(std::move(library)),
      threadCount_(std::max(1, threads)),
      findings_(static_cast<std::size_t>(request_.entries.size())) {}

ContentSearch::~ContentSearch() {
    stop();
    wait();
}

void ContentSearch::start() {
    const int threads =
        std::min(threadCount_, std::max(1, static_cast<int>(request_.entries.size())));
    runningWorkers_ = threads;
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { work(); });
}

void ContentSearch::stop() {
    stop_ = true;
}

void ContentSearch::wait() {
    for (std::thread& worker : workers_)
        if (worker.joinable())
            worker.join();
}

bool ContentSearch::isFinished() const {
    return runningWorkers_.load() == 0;
}

std::optional<QString> ContentSearch::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

QList<CardFindings> ContentSearch::takeFindings() {
    std::lock_guard lock(mutex_);
    QList<CardFindings> taken;
    while (static_cast<std::size_t>(handedOut_) < findings_.size() && findings_[handedOut_]) {
        taken.append(std::move(*findings_[handedOut_]));
        ++handedOut_;
    }
    return taken;
}

void ContentSearch::work() {
    try {
        CardTextReader reader(library_, &stop_);
        const SearchText wanted(request_.text, request_.sensitivity);
        const int count = static_cast<int>(request_.entries.size());
        while (!stop_) {
            const int entry = nextEntry_.fetch_add(1);
            if (entry >= count)
                break;
            CardFindings found = examine(reader, wanted, entry);
            // A card given up because the search stops is no finding: it was not searched.
            if (stop_)
                break;
            std::lock_guard lock(mutex_);
            findings_[static_cast<std::size_t>(entry)] = std::move(found);
        }
    } catch (const std::exception& error) {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = QString::fromStdString(error.what());
        stop_ = true;
    }
    --runningWorkers_;
}

CardFindings ContentSearch::examine(CardTextReader& reader, const SearchText& wanted,
                                    int entry) const {
    const QString& name = request_.entries[entry];
    CardFindings found;
    found.entry = entry;
    try {
        const CardText text = reader.read(request_.folder + name, cardNameOf(name));
        for (const std::optional<QByteArray>& member : {text.note, text.table})
            if (member)
                found.matchingLines += wanted.countMemberLines(*member);
    } catch (const std::bad_alloc&) {
        found.error = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        found.error = QString::fromStdString(error.what());
    }
    return found;
}
