#pragma once

#include "archive/engine_library.h"
#include "search/found_lines.h"
#include "search/text_cache.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What one card gave a content search.
struct CardFindings {
    int entry = -1;        // the card's row in the list searched
    int matchingLines = 0; // lines of its note and table that hold the text
    QString error;         // why the card could not be read; empty when it was read

    // Those lines in order, each with where its match stands. A search keeps the first
    // MaxKeptLines lines of its findings in list order, as a result list shows no more; the cards
    // after them carry their count alone.
    FoundLines lines;
    static constexpr int MaxKeptLines = 100000;
};

// Searches the notes and tables of a folder's cards for a text, on worker threads, reading each
// card's two text members into memory. The owner polls for findings (in list order), may stop
// the search at any time, and ends it by destroying the object. A worker stuck in a system call
// (a stalled network share) never holds its owner up: it is left behind, and everything it
// touches lives on until it ends.
class ContentSearch {
public:
    struct Request {
        QString folder;      // ends in "/"
        QStringList entries; // the card file names, in list order
        QString text;
        Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
        // The texts kept from earlier searches; none reads every card.
        std::shared_ptr<TextCache> cache = nullptr;
    };

    // Both processor cores when there are two: reading a card is mostly the engine's unpacking.
    static int defaultThreads();
    // The name of every worker thread, as the system lists it.
    static constexpr const char* WorkerName = "card search";

    // The workers share the engine, so it stays loaded while one is left behind.
    ContentSearch(Request request, std::shared_ptr<ArchiveEngine> engine,
                  int threads = defaultThreads());
    // Stops the search and waits a moment for the workers; one that has not ended by then is
    // left to end on its own.
    ~ContentSearch();
    ContentSearch(const ContentSearch&) = delete;
    ContentSearch& operator=(const ContentSearch&) = delete;

    // Starts the workers and returns at once.
    void start();
    // Asks the workers to stop; a card being read is given up at its next read from the disk.
    // Findings not yet taken of the cards before it stay.
    void stop();
    // Blocks until every worker has ended (for tests and tools; the window never waits so).
    void wait();
    // Every card was examined, or the search was stopped, or it failed as a whole.
    bool isFinished() const;
    // Set when the search could not run at all (the engine library cannot be loaded).
    std::optional<QString> failure() const;

    // The findings of the cards examined since the last call, in list order; a card is handed
    // out only when every card before it has been. Cards without a match are included.
    QList<CardFindings> takeFindings();

    // How many cards were served from the text cache rather than read.
    int cachedCards() const;

private:
    // What the workers share with the owner; a worker keeps it alive as long as it runs.
    struct Shared;
    static void work(const std::shared_ptr<Shared>& shared);
    // Examines the card of entry; kept, when given, is what the cache holds for it.
    static CardFindings examine(Shared& shared, class CardTextReader& reader,
                                TextCache::Session* cache, const class SearchText& wanted,
                                int entry, bool keepLines,
                                const TextCache::Session::Entry* kept = nullptr);

    const int threadCount_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
};
