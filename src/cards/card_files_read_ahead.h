#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The usual card folder's start-up work (tidyAndListCardFolder), done on another thread while
// the program starts: with thousands of cards, going through the folder twice would otherwise
// add to every start. The folder is watched from before it is read, so a card another program
// adds, removes or renames before the window takes the list (and watches the folder itself) is
// not lost: the list is then not handed over and the caller reads the folder again.
class CardFilesReadAhead {
public:
    // Starts the work on folderWithSlash; does nothing when the folder is not an absolute path,
    // as nothing is ever read from the current directory. With savedListPath, the list kept there
    // (see SavedCardList) is used while the folder has not changed since, the folder then only
    // tidied a while after the list is handed over (at once if this goes first). A list kept
    // before the folder last changed is handed over at once and the folder read again beside it
    // (see tookStaleList). A list read is kept there for the next start.
    explicit CardFilesReadAhead(const QString& folderWithSlash,
                                const QString& savedListPath = QString());
    // Waits for the reading to end.
    ~CardFilesReadAhead();
    CardFilesReadAhead(const CardFilesReadAhead&) = delete;
    CardFilesReadAhead& operator=(const CardFilesReadAhead&) = delete;

    // Waits for the reading to end.
    void wait() const;

    // The names listed, once, when the work was done on folderWithSlash, found cards and no card
    // came, went or was renamed since the reading started; otherwise nothing, and the caller
    // does the work itself (the folder may have been made since).
    std::optional<QStringList> take(const QString& folderWithSlash);

    // Whether the list take() gave was kept before the folder last changed: it shows what the
    // folder held then, and the folder is being read again.
    bool tookStaleList() const { return tookStaleList_; }
    // After such a list: whether the folder has been read again since ...
    bool freshListRead() const;
    // ... and then what it holds, in the list's order; nothing when a card came, went or was
    // renamed during that reading, and the caller is to read the folder itself.
    std::optional<QStringList> takeFreshList();

    struct Listed {
        QStringList names;
        // The system handle of the watch made before the reading, or -1.
        int watch = -1;
        bool stale = false; // names kept before the folder last changed
    };

private:
    struct Tidying {
        std::mutex mutex;
        std::condition_variable wake;
        bool now = false; // set when the read-ahead goes
    };

    struct FreshList {
        std::mutex mutex;
        bool read = false;
        std::optional<QStringList> names;
    };

    const QString folder_;
    const std::shared_ptr<FreshList> fresh_ = std::make_shared<FreshList>();
    bool tookStaleList_ = false;
    const std::shared_ptr<Tidying> tidying_ = std::make_shared<Tidying>();
    std::future<Listed> listed_;
    std::thread worker_; // ends after the list is handed over, once the folder is tidied
};
