#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <optional>

// The usual card folder's start-up work (tidyAndListCardFolder), done on another thread while
// the program starts: with thousands of cards, going through the folder twice would otherwise
// add to every start. Beside it, a third thread starts watching the folder for changes, which
// the system pays for with a walk over every entry of the folder it holds in memory (as long
// as the reading itself with 100,000 cards): the card list's own watch, made after the reading,
// then finds that done. That early watch ends once the program runs its events, after the list
// is shown; nothing is ever read from it.
class CardFilesReadAhead {
public:
    // Starts the work on folderWithSlash; does nothing when the folder is not an absolute path,
    // as nothing is ever read from the current directory.
    explicit CardFilesReadAhead(const QString& folderWithSlash);
    // Waits for the reading to end.
    ~CardFilesReadAhead();
    CardFilesReadAhead(const CardFilesReadAhead&) = delete;
    CardFilesReadAhead& operator=(const CardFilesReadAhead&) = delete;

    // The names listed, once, when the work was done on folderWithSlash and found cards;
    // otherwise nothing, and the caller does the work itself (the folder may have been made
    // since).
    std::optional<QStringList> take(const QString& folderWithSlash);

private:
    const QString folder_;
    std::future<QStringList> names_;
    // The early watch's system handle, or -1.
    std::future<int> watch_;
};
