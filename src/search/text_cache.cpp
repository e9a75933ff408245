#include "search/text_cache.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// Tells our file from any other SQLite file, and this layout from earlier and later ones.
constexpr int ApplicationId = 0x4b415254; // "KART"
constexpr int FormatVersion = 1;
// A write waits this long for another thread's write to end before the cache is given up.
constexpr int BusyMilliseconds = 2000;
// Kept texts are written in batches of about this many bytes or cards.
constexpr std::int64_t BatchBytes = 4 << 20;
constexpr std::size_t BatchCards = 256;

const char* const Schema = R"(
CREATE TABLE facts(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE cards(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    device INTEGER NOT NULL, inode INTEGER NOT NULL, size INTEGER NOT NULL,
    modified INTEGER NOT NULL, modified_ns INTEGER NOT NULL,
    changed INTEGER NOT NULL, changed_ns INTEGER NOT NULL,
    checksum INTEGER NOT NULL,
    note BLOB, tbl BLOB);
)";

// A 64-bit checksum of an entry, so that a damaged text is never taken for a card's. Not made
// against anyone forging it: the file is the program's own.
class Checksum {
public:
    void add(const char* data, std::size_t size) {
        mix(0, size);
        std::size_t at = 0;
        // Four independent lanes, so the multiplications overlap.
        for (; at + 32 <= size; at += 32)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                std::uint64_t word;
                std::memcpy(&word, data + at + lane * 8, 8);
                mix(lane, word);
            }
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            mix(0, word);
        }
        std::uint64_t rest = 0;
        std::memcpy(&rest, data + at, size - at);
        mix(1, rest);
    }
    void add(std::int64_t value) { mix(0, static_cast<std::uint64_t>(value)); }
    std::int64_t value() const {
        std::uint64_t h = 0;
        for (const std::uint64_t lane : lanes_) {
            h ^= lane;
            h *= 0xc4ceb9fe1a85ec53ULL;
            h ^= h >> 29;
        }
        return static_cast<std::int64_t>(h);
    }

private:
    void mix(std::size_t lane, std::uint64_t word) {
        std::uint64_t& state = lanes_[lane];
        state = (state ^ word) * 0xff51afd7ed558ccdULL;
        state = ((state << 31) | (state >> 33)) + 0x9e3779b97f4a7c15ULL;
    }
    std::uint64_t lanes_[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                               0x082efa98ec4e6c89ULL};
};

std::int64_t entryChecksum(const QByteArray& name, const CardFileStamp& stamp,
                           const CardText& text) {
    Checksum sum;
    sum.add(name.constData(), static_cast<std::size_t>(name.size()));
    for (const std::int64_t value :
         {static_cast<std::int64_t>(stamp.device), static_cast<std::int64_t>(stamp.inode),
          stamp.size, stamp.modifiedSeconds, stamp.modifiedNanoseconds, stamp.changedSeconds,
          stamp.changedNanoseconds})
        sum.add(value);
    for (const std::optional<QByteArray>& member : {text.note, text.table}) {
        sum.add(member ? 1 : 0);
        if (member)
            sum.add(member->constData(), static_cast<std::size_t>(member->size()));
    }
    return sum.value();
}

// Errors that say nothing about the file itself: it is busy, full, or cannot be written.
bool isPassing(int result) {
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

bool run(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One prepared statement, finalised at the end of its scope.
class Statement {
public:
    Statement(sqlite3* database, const char* sql) {
        if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::optional<std::int64_t> integerQuery(sqlite3* database, const char* sql) {
    Statement query(database, sql);
    if (!query || sqlite3_step(query.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(query.get(), 0);
}

std::optional<QByteArray> fact(sqlite3* database, const char* key) {
    Statement query(database, "SELECT value FROM facts WHERE key = ?");
    if (!query)
        return std::nullopt;
    sqlite3_bind_text(query.get(), 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(query.get()) != SQLITE_ROW)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(query.get(), 0)),
                      sqlite3_column_bytes(query.get(), 0));
}

bool setFact(sqlite3* database, const char* key, const QByteArray& value) {
    Statement insert(database, "INSERT OR REPLACE INTO facts(key, value) VALUES (?, ?)");
    if (!insert)
        return false;
    sqlite3_bind_text(insert.get(), 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_blob(insert.get(), 2, value.constData(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return sqlite3_step(insert.get()) == SQLITE_DONE;
}

// Who searches: whether a card file can be read depends on the user and the groups, and a card
// served from the cache is one that could be read when it was kept. A change of the file's
// owner, group, mode or access list moves its change time; a change of the user's groups starts
// the cache afresh.
QByteArray userFact() {
    QByteArray fact = QByteArray::number(static_cast<qulonglong>(geteuid())) + ':' +
                      QByteArray::number(static_cast<qulonglong>(getegid()));
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, getgroups(0, nullptr))));
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(0, count)));
    std::sort(groups.begin(), groups.end());
    for (const gid_t group : groups)
        fact += ':' + QByteArray::number(static_cast<qulonglong>(group));
    return fact;
}

// The bytes of a column where SQLite holds them, until the statement moves on.
std::optional<QByteArray> blobColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const void* data = sqlite3_column_blob(statement, column);
    return QByteArray::fromRawData(data == nullptr ? "" : static_cast<const char*>(data),
                                   sqlite3_column_bytes(statement, column));
}

void bindMember(sqlite3_stmt* statement, int column, const std::optional<QByteArray>& member) {
    if (!member)
        sqlite3_bind_null(statement, column);
    else
        sqlite3_bind_blob64(statement, column, member->constData(),
                            static_cast<sqlite3_uint64>(member->size()), SQLITE_STATIC);
}

std::int64_t textBytes(const CardText& text) {
    return (text.note ? text.note->size() : 0) + (text.table ? text.table->size() : 0);
}

} // namespace

TextCache::TextCache(QString filePath, std::chrono::milliseconds settleTime, std::int64_t maxBytes)
    : filePath_(std::move(filePath)), settleTime_(settleTime), maxBytes_(maxBytes) {}

QString TextCache::filePathIn(const QString& programFolder) {
    return programFolder + QStringLiteral("search.cache");
}

sqlite3* TextCache::openFile(bool create) const {
    // SQLite's count of the memory it holds takes one lock for the whole process at every
    // allocation, which the search's threads would wait on; nothing here reads that count.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    if (!configured)
        return nullptr;
    sqlite3* database = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(filePath_).constData(), &database, flags, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, BusyMilliseconds);
    // A write keeps the pages it changes in a journal beside the file until it commits, so a
    // killed process leaves the file as it was before the write or after it (the next opening
    // rolls a write cut short back). New entries go into the file once; a write-ahead log would
    // write them twice. A reader waits for a writer only while it commits, a millisecond or so.
    // Nothing waits for the disk: the cache can always be made again, and a file damaged by a
    // system crash is started afresh.
    run(database, "PRAGMA journal_mode=DELETE");
    run(database, "PRAGMA synchronous=OFF");
    return database;
}

bool TextCache::startAfresh(sqlite3* database, const QString& folder) {
    // Empties even a damaged file in place, under SQLite's own locks.
    sqlite3_db_config(database, SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
    const bool reset = run(database, "VACUUM");
    sqlite3_db_config(database, SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
    if (!reset)
        return false;
    // Large pages: a card's text then lies on one page, read with one call, not on a chain of
    // overflow pages.
    run(database, "PRAGMA journal_mode=DELETE");
    run(database, "PRAGMA page_size=65536");
    run(database, "VACUUM");
    std::random_device random;
    generation_ = (static_cast<std::int64_t>(random()) << 31) ^ random();
    const QByteArray setup = QByteArray("PRAGMA application_id=") +
                             QByteArray::number(ApplicationId) +
                             ";PRAGMA user_version=" + QByteArray::number(FormatVersion) + ";";
    return run(database, "PRAGMA journal_mode=DELETE") && run(database, "BEGIN IMMEDIATE") &&
           run(database, Schema) && run(database, setup.constData()) &&
           setFact(database, "folder", QFile::encodeName(folder)) &&
           setFact(database, "user", userFact()) &&
           setFact(database, "generation", QByteArray::number(generation_)) &&
           run(database, "COMMIT");
}

bool TextCache::prepare(const QString& folder) {
    std::lock_guard lock(mutex_);
    generation_ = -1;
    sqlite3* database = openFile(true);
    if (database == nullptr)
        return false;
    const bool matches = !damaged_ &&
                         integerQuery(database, "PRAGMA application_id") == ApplicationId &&
                         integerQuery(database, "PRAGMA user_version") == FormatVersion &&
                         fact(database, "folder") == QFile::encodeName(folder) &&
                         fact(database, "user") == userFact();
    bool ready = false;
    if (matches) {
        const std::optional<QByteArray> generation = fact(database, "generation");
        generation_ = generation ? generation->toLongLong() : -1;
        ready = generation.has_value();
    }
    if (!ready)
        ready = startAfresh(database, folder);
    if (!ready && isPassing(sqlite3_extended_errcode(database))) {
        // Busy (a search left behind still reads it, say): this search reads the cards, and
        // the file is left for a later one to start afresh.
        sqlite3_close(database);
        generation_ = -1;
        return false;
    }
    if (!ready) {
        // Too damaged to be emptied in place: the file goes, and a new one is made.
        sqlite3_close(database);
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(filePath_ + QLatin1String(suffix));
        database = openFile(true);
        ready = database != nullptr && startAfresh(database, folder);
    }
    damaged_ = false;
    if (ready) {
        // The searches go through the kept entries by id, up to the highest.
        const std::optional<std::int64_t> last =
            integerQuery(database, "SELECT coalesce(max(id), 0) FROM cards");
        ready = last.has_value();
        lastId_ = last.value_or(0);
        if (!ready)
            damaged_ = !isPassing(sqlite3_extended_errcode(database));
    }
    sqlite3_close(database);
    if (!ready)
        generation_ = -1;
    return ready;
}

void TextCache::forget(const QString& folder, const QString& fileName) {
    if (!QFile::exists(filePath_))
        return;
    sqlite3* database = openFile(false);
    if (database == nullptr)
        return;
    // A failure here leaves an entry that the card file's new stamp keeps from use.
    sqlite3_busy_timeout(database, 200);
    if (fact(database, "folder") == QFile::encodeName(folder)) {
        Statement remove(database, "DELETE FROM cards WHERE name = ?");
        const QByteArray name = fileName.toUtf8();
        if (remove) {
            sqlite3_bind_text(remove.get(), 1, name.constData(), static_cast<int>(name.size()),
                              SQLITE_STATIC);
            sqlite3_step(remove.get());
        }
    }
    sqlite3_close(database);
}

std::int64_t TextCache::lastId() const {
    std::lock_guard lock(mutex_);
    return lastId_;
}

bool TextCache::damageSeen() const {
    std::lock_guard lock(mutex_);
    return damaged_;
}

void TextCache::noteDamage() {
    std::lock_guard lock(mutex_);
    damaged_ = true;
}

std::unique_ptr<TextCache::Session> TextCache::session() {
    std::int64_t generation;
    std::int64_t lastId;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
        lastId = lastId_;
    }
    if (generation < 0)
        return nullptr;
    sqlite3* database = openFile(false);
    if (database == nullptr)
        return nullptr;
    std::unique_ptr<Session> made(new Session(*this, database, generation, lastId));
    if (made->database_ == nullptr)
        return nullptr;
    return made;
}

// The columns of an entry, as find and scan read them.
#define KARTOTEKA_ENTRY_COLUMNS                                                                    \
    "name, device, inode, size, modified, modified_ns, changed, changed_ns, checksum, note, tbl"

struct TextCache::Session::Statements {
    explicit Statements(sqlite3* database)
        : find(database, "SELECT " KARTOTEKA_ENTRY_COLUMNS " FROM cards WHERE name = ?"),
          scan(database, "SELECT id, " KARTOTEKA_ENTRY_COLUMNS
                         " FROM cards WHERE id >= ? AND id < ? ORDER BY id"),
          // An entry kept anew keeps its id, so the ids stay few and the order stays the order
          // the cards were first kept in, which is mostly the list's.
          keep(database, "INSERT INTO cards(" KARTOTEKA_ENTRY_COLUMNS
                         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(name) DO UPDATE "
                         "SET device = excluded.device, inode = excluded.inode, size = "
                         "excluded.size, modified = excluded.modified, modified_ns = "
                         "excluded.modified_ns, changed = excluded.changed, changed_ns = "
                         "excluded.changed_ns, checksum = excluded.checksum, note = "
                         "excluded.note, tbl = excluded.tbl"),
          drop(database, "DELETE FROM cards WHERE id = ?") {}
    bool ready() const { return find && scan && keep && drop; }
    Statement find;
    Statement scan;
    Statement keep;
    Statement drop;
};

#undef KARTOTEKA_ENTRY_COLUMNS

TextCache::Session::Session(TextCache& cache, sqlite3* database, std::int64_t generation,
                            std::int64_t lastId)
    : cache_(cache), database_(database), generation_(generation), lastId_(lastId),
      statements_(std::make_unique<Statements>(database)) {
    if (!statements_->ready())
        giveUp();
}

TextCache::Session::~Session() {
    giveUp();
}

void TextCache::Session::giveUp() {
    if (database_ == nullptr)
        return;
    statements_.reset();
    sqlite3_close(database_);
    database_ = nullptr;
    waiting_.clear();
    gone_.clear();
}

bool TextCache::Session::readEntry(sqlite3_stmt* statement, int column, Entry& entry,
                                   const CardFileStamp* wanted) {
    // As text, so a NUL follows the name's bytes: the name is handed to the system as it is.
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const QByteArray nameBytes = QByteArray::fromRawData(name == nullptr ? "" : name,
                                                         sqlite3_column_bytes(statement, column));
    CardFileStamp& kept = entry.stamp;
    kept.device = static_cast<std::uint64_t>(sqlite3_column_int64(statement, column + 1));
    kept.inode = static_cast<std::uint64_t>(sqlite3_column_int64(statement, column + 2));
    kept.size = sqlite3_column_int64(statement, column + 3);
    kept.modifiedSeconds = sqlite3_column_int64(statement, column + 4);
    kept.modifiedNanoseconds = sqlite3_column_int64(statement, column + 5);
    kept.changedSeconds = sqlite3_column_int64(statement, column + 6);
    kept.changedNanoseconds = sqlite3_column_int64(statement, column + 7);
    if (wanted != nullptr && kept != *wanted)
        return false;
    entry.text = CardText{blobColumn(statement, column + 9), blobColumn(statement, column + 10)};
    if (entryChecksum(nameBytes, kept, entry.text) != sqlite3_column_int64(statement, column + 8)) {
        cache_.noteDamage();
        return false;
    }
    // Names are kept as the system spells them (UTF-8), which QFile::encodeName gives.
    entry.encodedFileName = nameBytes;
    return true;
}

std::optional<CardText> TextCache::Session::find(const QString& fileName,
                                                 const CardFileStamp& stamp) {
    if (database_ == nullptr)
        return std::nullopt;
    sqlite3_stmt* query = statements_->find.get();
    // The text found last is given up only now.
    sqlite3_reset(query);
    findName_ = fileName.toUtf8();
    const QByteArray& name = findName_;
    sqlite3_bind_text(query, 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
    std::optional<CardText> found;
    const int result = sqlite3_step(query);
    if (result == SQLITE_ROW) {
        Entry entry;
        if (readEntry(query, 0, entry, &stamp))
            found = std::move(entry.text);
    }
    const int ended = result == SQLITE_ROW ? SQLITE_OK : result;
    if (!found)
        sqlite3_reset(query);
    if (ended != SQLITE_OK && ended != SQLITE_DONE) {
        if (!isPassing(ended))
            cache_.noteDamage();
        giveUp();
    }
    if (!found && cache_.damageSeen())
        giveUp();
    return found;
}

void TextCache::Session::scan(std::int64_t first, std::int64_t count,
                              const std::function<bool(const Entry&)>& visit) {
    if (database_ == nullptr)
        return;
    sqlite3_reset(statements_->find.get());
    sqlite3_stmt* query = statements_->scan.get();
    sqlite3_bind_int64(query, 1, first);
    sqlite3_bind_int64(query, 2, first + count);
    scanning_ = true;
    Entry entry;
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) {
        if (!readEntry(query, 1, entry))
            break;
        const std::int64_t id = sqlite3_column_int64(query, 0);
        if (!visit(entry))
            gone_.push_back(id);
        if (database_ == nullptr)
            return; // visit gave the cache up
    }
    scanning_ = false;
    sqlite3_reset(query);
    if (result != SQLITE_ROW && result != SQLITE_DONE && !isPassing(result))
        cache_.noteDamage();
    if (cache_.damageSeen() || (result != SQLITE_ROW && result != SQLITE_DONE)) {
        giveUp();
        return;
    }
    flushBatch();
}

void TextCache::Session::keep(const QString& fileName, const CardFileStamp& stamp, CardText text,
                              std::chrono::system_clock::time_point readStart) {
    if (database_ == nullptr)
        return;
    // A card changed within the settle time before the reading could change again within the
    // same tick of the file system's clock without its stamp showing it.
    if (!isSettled(stamp.changedSeconds, stamp.changedNanoseconds, readStart, cache_.settleTime_) ||
        !isSettled(stamp.modifiedSeconds, stamp.modifiedNanoseconds, readStart, cache_.settleTime_))
        return;
    const std::int64_t bytes = textBytes(text);
    if (bytes > cache_.maxBytes_ / 64)
        return;
    waitingBytes_ += bytes;
    waiting_.push_back({fileName, stamp, std::move(text)});
    if (!scanning_)
        flushBatch();
}

void TextCache::Session::flushBatch() {
    if (waiting_.size() < BatchCards && waitingBytes_ < BatchBytes)
        return;
    std::unique_lock writing(cache_.writing_, std::try_to_lock);
    if (!writing.owns_lock() && waiting_.size() < 4 * BatchCards && waitingBytes_ < 4 * BatchBytes)
        return;
    writeTaking(writing);
}

void TextCache::Session::flush() {
    std::unique_lock writing(cache_.writing_, std::defer_lock);
    writeTaking(writing);
}

void TextCache::Session::writeTaking(std::unique_lock<std::timed_mutex>& writing) {
    // One session of the program writes at a time: SQLite would have the others sleep and poll.
    // A session that waits as long as SQLite would have waited gives up as it would have: a
    // writer stuck on a stalled disk must not keep the searches after it from ending.
    if (!writing.owns_lock() &&
        !writing.try_lock_for(std::chrono::milliseconds(BusyMilliseconds))) {
        giveUp();
        return;
    }
    write();
}

void TextCache::Session::write() {
    if (database_ == nullptr || (waiting_.empty() && gone_.empty()))
        return;
    sqlite3_reset(statements_->find.get());
    std::vector<Kept> batch;
    batch.swap(waiting_);
    waitingBytes_ = 0;
    if (!run(database_, "BEGIN IMMEDIATE")) {
        if (!isPassing(sqlite3_extended_errcode(database_)))
            cache_.noteDamage();
        giveUp();
        return;
    }
    // Only into the file as this search prepared it: a search left behind by a stalled card
    // must not write one folder's texts into a cache made afresh for another since.
    bool written = fact(database_, "generation") == QByteArray::number(generation_);
    sqlite3_stmt* drop = statements_->drop.get();
    for (std::size_t i = 0; written && i < gone_.size(); ++i) {
        sqlite3_bind_int64(drop, 1, gone_[i]);
        written = sqlite3_step(drop) == SQLITE_DONE;
        sqlite3_reset(drop);
    }
    gone_.clear();
    const std::optional<std::int64_t> pages = integerQuery(database_, "PRAGMA page_count");
    const std::optional<std::int64_t> free = integerQuery(database_, "PRAGMA freelist_count");
    const std::optional<std::int64_t> pageSize = integerQuery(database_, "PRAGMA page_size");
    // A full cache keeps nothing more in this search; what it dropped goes all the same.
    const bool full =
        written && pages && free && pageSize && (*pages - *free) * *pageSize >= cache_.maxBytes_;
    if (full)
        batch.clear();
    written = written && pages && free && pageSize;
    sqlite3_stmt* insert = statements_->keep.get();
    for (std::size_t i = 0; written && i < batch.size(); ++i) {
        const Kept& kept = batch[i];
        const QByteArray name = kept.name.toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), static_cast<int>(name.size()),
                          SQLITE_STATIC);
        const CardFileStamp& stamp = kept.stamp;
        int column = 2;
        for (const std::int64_t value :
             {static_cast<std::int64_t>(stamp.device), static_cast<std::int64_t>(stamp.inode),
              stamp.size, stamp.modifiedSeconds, stamp.modifiedNanoseconds, stamp.changedSeconds,
              stamp.changedNanoseconds, entryChecksum(name, stamp, kept.text)})
            sqlite3_bind_int64(insert, column++, value);
        bindMember(insert, 10, kept.text.note);
        bindMember(insert, 11, kept.text.table);
        written = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    if (written && run(database_, "COMMIT")) {
        if (full)
            giveUp();
        return;
    }
    const int error = sqlite3_extended_errcode(database_);
    run(database_, "ROLLBACK");
    if (error != SQLITE_OK && !isPassing(error))
        cache_.noteDamage();
    // A foreign cache keeps nothing more in this search.
    giveUp();
}
