/*
 * Checks that TextCache, a SQLite file of card texts kept between content searches, never changes
 * what a search finds. The fixture writes cards into a temporary folder and runs ContentSearch
 * once with the cache and once reading every card; compare requires identical findings and reports
 * how many cards the cache served. Cards are changed in ways that keep size and modification time,
 * are replaced, renamed, linked, damaged or made unopenable. The cache file itself is damaged,
 * cut, marked as foreign, or filled for another folder, and each time it must be started afresh
 * and then serve every card again. A card read within Settle of its last change is not kept.
 */
#include "search/text_cache.h"

#include "../cards/foreign_card_files.h"
#include "card_files.h"
#include "platform/ansi_text_file.h"
#include "search/content_search.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short, so the test waits little; the file system's clock ticks in a few milliseconds.
constexpr auto Settle = 150ms;

// What a search gave: per listed card its matching lines and why it could not be read.
using Findings = std::vector<std::tuple<std::string, int, std::string>>;

class TextCacheTest : public ::testing::Test {
protected:
    // Cards are written under cards and the cache under program, so changes to the card folder
    // never touch the cache file.
    QString folder() const { return QString::fromStdString(cards.withSlash()); }
    fs::path card(const std::string& name) const { return cards.path() / name; }

    // A card stored unpacked, with a fixed time inside: the same lengths give the same size.
    void writeCard(const std::string& name, const std::string& table, const std::string& note,
                   const fs::path& target = {}) const {
        // The table and note members are named after the card without its four-letter ".krt"
        // ending.
        const std::string base = name.substr(0, name.size() - 4);
        card_files::writeForeignZip(target.empty() ? card(name) : target,
                                    {{base + ".tbl", table}, {base + ".txt", note}}, false);
    }

    // The card files of the folder, sorted as the list sorts them.
    QStringList listed() const {
        // Sorted by name like the searched list. QDir::System also lists special files, so the
        // FIFO made later is listed and fails to read.
        return QDir(folder()).entryList({QStringLiteral("*.krt")}, QDir::AllEntries | QDir::System,
                                        QDir::Name);
    }

    struct Run {
        Findings findings;
        int cached = 0;
    };
    Run search(const QStringList& entries, const QString& text, Qt::CaseSensitivity sensitivity,
               std::shared_ptr<TextCache> withCache) const {
        // Each run is started and awaited before its findings are taken, so the two searches of a
        // compare never overlap on the cache.
        ContentSearch run({folder(), entries, text, sensitivity, std::move(withCache)}, engine, 2);
        run.start();
        run.wait();
        EXPECT_FALSE(run.failure());
        Run result;
        // One tuple per card: its name, its matching line count, and the error text, which is
        // empty when the card was read.
        for (const CardFindings& found : run.takeFindings())
            result.findings.emplace_back(entries[found.entry].toStdString(), found.matchingLines,
                                         found.error.toStdString());
        // Every listed entry must yield exactly one finding, readable or not.
        EXPECT_EQ(result.findings.size(), static_cast<std::size_t>(entries.size()));
        result.cached = run.cachedCards();
        return result;
    }

    // Searches the folder for several texts with the cache and by reading every card; the two
    // must agree in every line count and every reason. Answers how many cards the cache served
    // in the first search.
    int compare(const std::string& step, QStringList entries = {}) const {
        // With no list given, the folder is listed afresh, so each step searches the cards as they
        // now stand.
        if (entries.isEmpty())
            entries = listed();
        int cached = -1;
        for (const auto& [text, sensitivity] :
             {std::pair{QStringLiteral("praha"), Qt::CaseInsensitive},
              std::pair{QStringLiteral("Praha"), Qt::CaseSensitive},
              std::pair{QString::fromUtf16(u"ŘEKA"), Qt::CaseInsensitive}}) {
            const Run withCache = search(entries, text, sensitivity, cache);
            // The same search with no cache is the reference: every card is read from disk.
            const Run reading = search(entries, text, sensitivity, nullptr);
            EXPECT_EQ(withCache.findings, reading.findings)
                << step << ", searching " << text.toStdString();
            // Only the first text's count is answered. Its search with the cache runs first and
            // shows what the cache held before this compare.
            if (cached < 0)
                cached = withCache.cached;
        }
        return cached;
    }

    // Puts bytes into the card file in place and sets its modification time back.
    static void overwriteInPlace(const fs::path& file, const std::string& bytes) {
        // The size and times are taken before writing. pwrite from offset 0 with bytes of the same
        // length leaves the size as it was, and utimensat then restores both times. Size and time
        // then match what the cache recorded, and the cache must notice the change some other way.
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        const int descriptor = open(file.c_str(), O_WRONLY);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
        close(descriptor);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }

    TempFolder cards;
    TempFolder program;
    // One engine and one cache are shared by every search of a test, so later searches find what
    // earlier ones kept.
    std::shared_ptr<ArchiveEngine> engine = std::make_shared<ArchiveEngine>(engineSearch());
    std::shared_ptr<TextCache> cache = std::make_shared<TextCache>(
        QString::fromStdString(program.withSlash()) + QStringLiteral("search.cache"), Settle);
};

std::string encoded(const char16_t* text) {
    return encodeAnsi(QString::fromUtf16(text)).toStdString();
}

TEST_F(TextCacheTest, SearchesWithTheCacheFindExactlyWhatReadingEveryCardFinds) {
    // Six cards alike but for their notes, plus one with an empty table. The sleep lets every card
    // settle before the first search.
    for (int i = 0; i < 6; ++i)
        writeCard("Karta" + std::to_string(i) + ".krt", encoded(u"Město=Praha\r\nŘeka=Vltava\r\n"),
                  encoded(i % 2 ? u"praha\r\nv Praze\r\nPRAHA a řeka" : u"Brno\r\nnic"));
    writeCard("Jiná.krt", "", encoded(u"Řeka Labe\r\npraha praha"));
    std::this_thread::sleep_for(Settle);
    // The first search finds an empty cache. Its searches fill the cache, so the next compare is
    // served every listed card.
    EXPECT_EQ(compare("the first search"), 0);
    const int readable = static_cast<int>(listed().size());
    EXPECT_EQ(compare("a search that finds the cache filled"), readable);

    // Each change, then searches: at once (the changed cards are read), after the settle time
    // (they are kept anew), and once more (everything is served from the cache again).
    const std::string sameSize = encoded(u"Město=Brno!\r\nŘeka=Vltava\r\n");
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"an edit in place keeping size and modification time",
         [&] {
             // "Město=Brno!" has as many letters as "Město=Praha", so the edited card has the old
             // size and can be written over it in place.
             writeCard("Karta1.krt", sameSize, encoded(u"praha\r\nv Praze\r\nPRAHA a řeka"),
                       program.path() / "edited.krt");
             overwriteInPlace(card("Karta1.krt"), TempFolder::read(program.path() / "edited.krt"));
         }},
        {"a second edit in place within the same clock tick",
         [&] {
             // The two versions differ only in a one-byte note. The compare between the two writes
             // may keep the first version, which the second write, with the same size and time,
             // must then invalidate.
             writeCard("Karta3.krt", encoded(u"Město=Praha\r\nŘeka=Vltava\r\n"), "x",
                       program.path() / "first.krt");
             writeCard("Karta3.krt", encoded(u"Město=Praha\r\nŘeka=Vltava\r\n"), "p",
                       program.path() / "second.krt");
             overwriteInPlace(card("Karta3.krt"), TempFolder::read(program.path() / "first.krt"));
             compare("between two quick edits");
             overwriteInPlace(card("Karta3.krt"), TempFolder::read(program.path() / "second.krt"));
         }},
        {"a card replaced by a new file of the same size and time",
         [&] {
             // The new file gets the old card's times and size, then is renamed over it, so only
             // the file's identity differs.
             struct stat before {};
             stat(card("Karta2.krt").c_str(), &before);
             writeCard("Karta2.krt", sameSize, "Brno\r\nnic", program.path() / "new.krt");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             utimensat(AT_FDCWD, (program.path() / "new.krt").c_str(), times, 0);
             fs::rename(program.path() / "new.krt", card("Karta2.krt"));
         }},
        {"a card renamed over another one",
         [&] { fs::rename(card("Jiná.krt"), card("Karta0.krt")); }},
        {"a card renamed to a new name", [&] { fs::rename(card("Karta4.krt"), card("Nová.krt")); }},
        {"a card deleted", [&] { fs::remove(card("Karta5.krt")); }},
        {"a card added under a name once searched",
         [&] { writeCard("Karta5.krt", "Praha=Praha\r\n", "praha"); }},
        {"a card made a hard link of another",
         [&] { fs::create_hard_link(card("Karta1.krt"), card("Odkaz.krt")); }},
        {"a card damaged in place",
         [&] {
             std::string bytes = TempFolder::read(card("Karta3.krt"));
             // Damage in the middle, and over the four bytes where the end record's signature
             // starts when the archive has no comment. The time is then restored, so the card
             // reads as damaged while its size and time match.
             bytes.replace(bytes.size() / 2, 8, "\x7f\x01\x02\x03\x04\x05\x06\x07");
             bytes.replace(bytes.size() - 22, 4, "XXXX");
             overwriteInPlace(card("Karta3.krt"), bytes);
         }},
        {"a card that can no longer be opened",
         [&] {
             fs::remove(card("Nová.krt"));
             // A FIFO in place of a card, and a card with no permissions: neither can be read, and
             // each must be reported the same with or without the cache.
             ASSERT_EQ(mkfifo(card("Nová.krt").c_str(), 0600), 0);
             fs::permissions(card("Karta5.krt"), fs::perms::none);
         }},
        {"a card touched",
         [&] { fs::last_write_time(card("Karta1.krt"), fs::file_time_type::clock::now()); }},
    };
    for (const auto& [step, change] : changes) {
        // Each change is searched at once, after Settle, and then a third time.
        change();
        compare(step);
        std::this_thread::sleep_for(Settle);
        compare(step + ", settled");
        // Every card that can be read is served from the cache now (a card that cannot be
        // opened, whatever it was before, is read and fails anew).
        int unreadable = 0;
        // The unreadable cards are counted by a search with no cache. Every other listed card must
        // be served by the cache in the third compare.
        for (const auto& [name, lines, reason] :
             search(listed(), QStringLiteral("a"), Qt::CaseInsensitive, nullptr).findings)
            unreadable += reason.empty() ? 0 : 1;
        EXPECT_EQ(compare(step + ", once more"), listed().size() - unreadable) << step;
    }

    // A list older than the folder names a card that is gone: it is unreadable either way.
    QStringList stale = listed();
    // Karta4.krt was renamed earlier, so the stale list names a file that is gone. Sorting keeps
    // the list in name order.
    stale.append(QStringLiteral("Karta4.krt"));
    stale.sort();
    compare("a list naming a deleted card", stale);
}

// Sets a header field of the cache file through SQLite, as another version of the program would.
void setPragma(const fs::path& file, const char* pragma) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, pragma, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

TEST_F(TextCacheTest, ADamagedCutForeignOrOtherFolderCacheIsStartedAfreshWithoutAWord) {
    // Forty cards of growing size make the cache file large enough that damaging 300 bytes in its
    // middle hits stored data.
    for (int i = 0; i < 40; ++i)
        writeCard("Karta" + std::to_string(i) + ".krt",
                  encoded(u"Město=Praha\r\nŘeka=Vltava\r\n") + std::string(i * 50, 'x'),
                  encoded(i % 3 ? u"praha\r\nv Praze\r\nPRAHA a řeka" : u"Brno\r\nnic"));
    // One card in another folder, with "praha" in its table and note, is found on two lines. It is
    // used to fill the cache for that other folder.
    TempFolder otherCards;
    card_files::writeForeignZip(otherCards.path() / "Karta1.krt",
                                {{"Karta1.tbl", "Praha=Praha\r\n"}, {"Karta1.txt", "praha"}});
    std::this_thread::sleep_for(Settle);
    const int all = static_cast<int>(listed().size());
    const fs::path file = program.path() / "search.cache";
    const struct {
        const char* damage;
        std::function<void()> make;
    } damages[] = {
        {"bytes overwritten in the middle",
         [&] {
             // 300 bytes from the middle are overwritten with a pattern that changes from byte to
             // byte.
             std::string bytes = TempFolder::read(file);
             for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 300; ++at)
                 bytes[at] = static_cast<char>(at * 7);
             card_files::writeFile(file, bytes);
         }},
        {"a letter changed in a kept text",
         [&] {
             std::string bytes = TempFolder::read(file);
             // The kept note is found in the file by its text, and one letter of it is changed.
             // Only the kept content differs, not the file's structure.
             const std::size_t at = bytes.rfind("PRAHA a");
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'B';
             card_files::writeFile(file, bytes);
         }},
        {"cut to half", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"cut to a few bytes", [&] { fs::resize_file(file, 10); }},
        {"not a database at all", [&] { card_files::writeFile(file, std::string(5000, 'k')); }},
        {"another version", [&] { setPragma(file, "PRAGMA user_version=99"); }},
        {"another program's file", [&] { setPragma(file, "PRAGMA application_id=7"); }},
        {"made for another folder",
         [&] {
             // A search of the other folder with the same cache, so that the cache now holds that
             // folder's card.
             ContentSearch other({QString::fromStdString(otherCards.withSlash()),
                                  {QStringLiteral("Karta1.krt")},
                                  QStringLiteral("praha"),
                                  Qt::CaseInsensitive,
                                  cache},
                                 engine);
             other.start();
             other.wait();
             ASSERT_EQ(other.takeFindings().at(0).matchingLines, 2);
         }},
    };
    for (const auto& [damage, make] : damages) {
        // The first compare fills the cache if it is empty. The second must be served every card
        // before the damage is made.
        compare(damage);
        ASSERT_EQ(compare(damage), all) << damage << ": the cache was filled";
        // Every connection has ended, so the whole cache is in its one file.
        for (const char* beside : {"search.cache-journal", "search.cache-wal"})
            ASSERT_FALSE(fs::exists(program.path() / beside)) << beside;
        // After the damage, the searches must agree with reading, and the cache must be started
        // afresh and refilled until the last compare is again served every card.
        make();
        compare(damage);
        compare(std::string(damage) + ", again");
        EXPECT_EQ(compare(std::string(damage) + ", once more"), all) << damage;
    }
}

TEST_F(TextCacheTest, ACardChangedJustBeforeItWasReadIsNotKept) {
    // One settled card. Its stamp is taken once and used for both keeping and finding, so only the
    // read start time differs between the two rounds.
    writeCard("Karta.krt", "Praha=Praha\r\n", "praha");
    const QStringList entries{QStringLiteral("Karta.krt")};
    const std::optional<CardFileStamp> stamp = stampCardFile(folder() + entries[0]);
    ASSERT_TRUE(stamp);
    // Note first, then table: the check below compares the note.
    const CardText text{QByteArray("praha"), QByteArray("Praha=Praha\r\n")};
    const auto now = std::chrono::system_clock::now();
    for (const auto& [readStart, kept] :
         {std::pair{now, false}, std::pair{now + Settle * 2, true}}) {
        // The cache is prepared for this folder before each session.
        ASSERT_TRUE(cache->prepare(folder()));
        {
            // The keeping session is flushed and ended in its own scope before a new session looks
            // for the card.
            const std::unique_ptr<TextCache::Session> keeping = cache->session();
            keeping->keep(entries[0], *stamp, text, readStart);
            keeping->flush();
        }
        const std::unique_ptr<TextCache::Session> session = cache->session();
        // The card is found only with the same entry name and stamp it was kept under.
        const std::optional<CardText> found = session->find(entries[0], *stamp);
        EXPECT_EQ(found.has_value(), kept);
        if (found) {
            EXPECT_EQ(found->note, text.note);
        }
    }
}

} // namespace
