#pragma once

#include "cards/card_file_stamp.h"
#include "search/card_text_reader.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The table and note text of the cards of one card folder, kept between searches in an SQLite
// file beside the program's other files, so a search reads a card file again only when it has
// changed. Each entry holds the stamp of the card file it was read from (device, inode, size,
// modification and change times to the nanosecond) and is used only while the card file still
// carries that stamp; a change the stamps could miss (one within the same clock tick as the
// reading) is ruled out by never keeping a card changed shortly before it was read. Each entry
// carries a checksum; a damaged, cut, foreign or outdated file is started afresh without a word,
// and any failure of the file only makes the search read the cards themselves.
//
// Safe to use from several threads: each thread works through a Session of its own. SQLite's
// transactions make every write all or nothing, so a process killed in the middle leaves the
// file as it was before or after.
class TextCache {
public:
    // The settle time: a card file changed less than this before it was read is not kept.
    // maxBytes bounds the text kept (the file grows a little past it at most).
    explicit TextCache(QString filePath,
                       std::chrono::milliseconds settleTime = std::chrono::seconds(2),
                       std::int64_t maxBytes = std::int64_t{1} << 30);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The cache's file in the program folder (which ends in "/").
    static QString filePathIn(const QString& programFolder);

    // Makes the file ready for a search of folder: a file that is damaged or made for another
    // folder, version or user is started afresh. False when the file cannot be used; the search
    // then reads every card.
    bool prepare(const QString& folder);

    // The highest id of an entry when the cache was last prepared (see Session::scan).
    std::int64_t lastId() const;

    // The program wrote, renamed or deleted the card file fileName of folder: its entry goes.
    // (Its new stamp would also keep the old entry from use; this keeps the file small.)
    void forget(const QString& folder, const QString& fileName);

    // Whether a damaged entry or file was seen; the next prepare starts the file afresh.
    bool damageSeen() const;

    // One thread's way into the cache for one search, after prepare.
    class Session {
    public:
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // The text kept for the card file fileName when the file still has stamp. Its bytes
        // are not copied: they stay valid until the next call on this session.
        std::optional<CardText> find(const QString& fileName, const CardFileStamp& stamp);

        // What the cache keeps of one card file, as scan hands it over.
        struct Entry {
            QByteArray encodedFileName; // as the system spells it (UTF-8), ended by a NUL
            CardFileStamp stamp;        // of the card file the text was read from
            CardText text;              // its bytes, and the name's, stay valid until visit returns
        };
        // Hands each entry with an id in [first, first + count) to visit, in the order kept;
        // visit answers false for a card file no longer listed, whose entry then goes at the
        // next flush. Going through the entries in turn reads the file once, front to back.
        // The ids run from 1 to lastId(); an entry kept anew keeps its id.
        void scan(std::int64_t first, std::int64_t count,
                  const std::function<bool(const Entry&)>& visit);
        // The highest id when the cache was prepared.
        std::int64_t lastId() const { return lastId_; }
        // Keeps the text read from the card file fileName, which had stamp before and after the
        // reading that started at readStart (real time). Written in batches.
        void keep(const QString& fileName, const CardFileStamp& stamp, CardText text,
                  std::chrono::system_clock::time_point readStart);
        // Writes what is waiting.
        void flush();

    private:
        // Writes what is waiting when it has grown to a batch, unless another session of this
        // cache is writing: then later, with more, so a worker goes on reading cards rather than
        // sleeping on the file's lock. Past four batches it waits.
        void flushBatch();
        // Writes what is waiting once writing holds the cache's writing_, waiting for it a while.
        void writeTaking(std::unique_lock<std::timed_mutex>& writing);
        // Writes what is waiting; called holding the cache's writing_.
        void write();
        friend class TextCache;
        Session(TextCache& cache, sqlite3* database, std::int64_t generation, std::int64_t lastId);
        void giveUp();
        // Takes the entry the statement stands on, its columns from column on: false when it
        // is damaged, or when wanted is given and the entry's stamp is another.
        bool readEntry(sqlite3_stmt* statement, int column, Entry& entry,
                       const CardFileStamp* wanted = nullptr);

        struct Kept {
            QString name;
            CardFileStamp stamp;
            CardText text;
        };
        TextCache& cache_;
        sqlite3* database_;
        const std::int64_t generation_;
        const std::int64_t lastId_;
        QByteArray findName_;            // bound to the find statement until the next find
        bool scanning_ = false;          // within scan: nothing is written until it ends
        std::vector<std::int64_t> gone_; // ids of entries of cards no longer listed
        std::vector<Kept> waiting_;
        std::int64_t waitingBytes_ = 0;
        struct Statements;
        std::unique_ptr<Statements> statements_;
    };

    // A session for the folder last prepared; nothing when the file cannot be used.
    std::unique_ptr<Session> session();

private:
    sqlite3* openFile(bool create) const;
    bool startAfresh(sqlite3* database, const QString& folder);
    void noteDamage();

    const QString filePath_;
    const std::chrono::milliseconds settleTime_;
    const std::int64_t maxBytes_;
    std::timed_mutex writing_; // held by the session writing into the file
    mutable std::mutex mutex_;
    bool damaged_ = false;         // guarded by mutex_
    std::int64_t generation_ = -1; // of the last prepare; guarded by mutex_
    std::int64_t lastId_ = 0;      // the highest id at the last prepare; guarded by mutex_
};
