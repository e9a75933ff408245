#pragma once

#include "archive/engine_library.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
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
};

// Searches the notes and tables of a folder's cards for a text, on worker threads, reading each
// card's two text members into memory. The owner polls for findings (in list order), may stop
// the search at any time, and ends it by destroying the object.
class ContentSearch {
public:
    struct Request {
        QString folder;      // ends in "/"
        QStringList entries; // the card file names, in list order
        QString text;
        Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
    };

    // Both processor cores when there are two: reading a card is mostly the engine's unpacking.
    static int defaultThreads();

    ContentSearch(Request request, ArchiveLibrarySearch library, int threads = defaultThreads());
    // Stops the search and waits for the workers.
    ~ContentSearch();
    ContentSearch(const ContentSearch&) = delete;
    ContentSearch& operator=(const ContentSearch&) = delete;

    // Starts the workers and returns at once.
    void start();
    // Asks the workers to stop; a card being read is given up at its next read from the disk.
    // Findings not yet taken of the cards before it stay.
    void stop();
    // Blocks until every worker has ended.
    void wait();
    // Every card was examined, or the search was stopped, or it failed as a whole.
    bool isFinished() const;
    // Set when the search could not run at all (the engine library cannot be loaded).
    std::optional<QString> failure() const;

    // The findings of the cards examined since the last call, in list order; a card is handed
    // out only when every card before it has been. Cards without a match are included.
    QList<CardFindings> takeFindings();

private:
    void work();
    CardFindings examine(class CardTextReader& reader, const class SearchText& wanted,
                         int entry) const;

    const Request request_;
    const ArchiveLibrarySearch library_;
    const int threadCount_;

    std::atomic<bool> stop_{false};
    std::atomic<int> nextEntry_{0};
    std::atomic<int> runningWorkers_{0};
    std::vector<std::thread> workers_;

    mutable std::mutex mutex_;
    std::vector<std::optional<CardFindings>> findings_; // by entry; guarded by mutex_
    int handedOut_ = 0;                                 // guarded by mutex_
    std::optional<QString> failure_;                    // guarded by mutex_
};
