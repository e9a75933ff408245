#include "cards/card_files_read_ahead.h"
#include "cards/card_folder_listing.h"
#include "cards/saved_card_list.h"
#include "temp_folder.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class SavedCardListTest : public ::testing::Test {
protected:
    SavedCardListTest() {
        for (const char* name : {"Čáp.krt", "chata.krt", "Hrad.krt", "Dub.krt"})
            cards.write(name, "");
    }
    QString folder() const { return QString::fromStdString(cards.withSlash()); }
    QString listFile() const {
        return SavedCardList::filePathIn(QString::fromStdString(program.withSlash()));
    }

    // Reads the folder and keeps its list as start-up does, the reading taken as started
    // readAgo before now.
    QStringList readAndSave(std::chrono::milliseconds readAgo) const {
        const auto readStart = std::chrono::system_clock::now() - readAgo;
        const std::optional<FolderStamp> before = SavedCardList::stampFolder(folder());
        EXPECT_TRUE(before);
        const QStringList names = tidyAndListCardFolder(folder());
        saved.save(folder(), names, *before, readStart);
        return names;
    }

    TempFolder cards;
    TempFolder program;
    SavedCardList saved{listFile(), 50ms};
};

// The list kept is used while no entry of the folder came, went or was renamed, whatever each
// change keeps of the folder's size; after any such change it is not, and the folder is read.
TEST_F(SavedCardListTest, IsUsedOnlyWhileTheFolderKeepsItsEntries) {
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"a card added", [&] { cards.write("Ábel.krt", ""); }},
        {"a card removed", [&] { fs::remove(cards.path() / "Dub.krt"); }},
        {"a card renamed",
         [&] { fs::rename(cards.path() / "Hrad.krt", cards.path() / "Hrát.krt"); }},
        {"another file added and removed",
         [&] {
             cards.write("poznámka.txt", "");
             fs::remove(cards.path() / "poznámka.txt");
         }},
    };
    for (const auto& [change, make] : changes) {
        std::this_thread::sleep_for(60ms);
        const QStringList read = readAndSave(0ms);
        EXPECT_EQ(saved.load(folder()), read) << change;
        // A card's contents are no entry of the folder.
        cards.write("Čáp.krt", "changed");
        EXPECT_EQ(saved.load(folder()), read) << change;
        make();
        EXPECT_FALSE(saved.load(folder())) << change;
        // What the folder held then is still there to show until it is read again.
        EXPECT_EQ(saved.loadAnyStamp(folder()), read) << change;
    }
}

TEST_F(SavedCardListTest, AListReadSoonAfterAChangeIsNotKept) {
    std::this_thread::sleep_for(60ms);
    readAndSave(0ms);
    ASSERT_TRUE(saved.load(folder()));
    // The folder changed less than the settle time before the reading started: the next change
    // could leave its stamp as it is, so nothing is kept, and the list kept before stays only to
    // show until the folder is read.
    const std::optional<QStringList> keptBefore = saved.load(folder());
    cards.write("Ábel.krt", "");
    readAndSave(0ms);
    EXPECT_FALSE(saved.load(folder()));
    EXPECT_EQ(saved.loadAnyStamp(folder()), keptBefore);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(saved.load(folder()), std::nullopt);
    const QStringList read = readAndSave(0ms);
    EXPECT_EQ(saved.load(folder()), read);
    EXPECT_EQ(read.size(), 5);
}

TEST_F(SavedCardListTest, ADamagedCutOrForeignFileIsNotUsed) {
    std::this_thread::sleep_for(60ms);
    const QStringList read = readAndSave(0ms);
    const std::string file = listFile().toStdString();
    const std::string bytes = TempFolder::read(file);
    TempFolder other;
    std::string changed = bytes;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5a);
    const std::vector<std::pair<std::string, std::string>> damages{
        {"a byte changed", changed},
        {"cut", bytes.substr(0, bytes.size() - 3)},
        {"cut to nothing", ""},
        {"not a list", std::string(5000, 'k')},
    };
    for (const auto& [damage, damaged] : damages) {
        writeFile(file, damaged);
        EXPECT_FALSE(saved.load(folder())) << damage;
        EXPECT_FALSE(saved.loadAnyStamp(folder())) << damage;
    }
    writeFile(file, bytes);
    EXPECT_EQ(saved.load(folder()), read);
    EXPECT_FALSE(saved.load(QString::fromStdString(other.withSlash())));
    EXPECT_FALSE(saved.loadAnyStamp(QString::fromStdString(other.withSlash())));
}

// At start-up after the folder changed, the list kept before is handed over at once and the
// folder is read again beside it; the list read is kept for the next start. A card that comes
// during that reading leaves the reading to the list itself.
TEST_F(SavedCardListTest, StartUpAfterAChangeHandsOverTheOldListAndReadsTheFolderBesideIt) {
    std::this_thread::sleep_for(60ms);
    const QStringList before = readAndSave(0ms);
    cards.write("Ábel.krt", "");
    // Start-up keeps a list read at least two seconds after the folder's last change.
    std::this_thread::sleep_for(2100ms);
    const auto freshList = [](CardFilesReadAhead& readAhead) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!readAhead.freshListRead() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(readAhead.freshListRead());
        return readAhead.takeFreshList();
    };
    {
        CardFilesReadAhead readAhead(folder(), listFile());
        EXPECT_EQ(readAhead.take(folder()), before);
        EXPECT_TRUE(readAhead.tookStaleList());
        const std::optional<QStringList> fresh = freshList(readAhead);
        EXPECT_EQ(fresh, listCardFiles(folder(), QStringLiteral("*.krt")));
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->size(), before.size() + 1);
    }
    EXPECT_EQ(saved.load(folder()), listCardFiles(folder(), QStringLiteral("*.krt")));
    {
        // Unchanged since: the list kept is the folder's, and nothing is read again.
        CardFilesReadAhead readAhead(folder(), listFile());
        EXPECT_EQ(readAhead.take(folder()), listCardFiles(folder(), QStringLiteral("*.krt")));
        EXPECT_FALSE(readAhead.tookStaleList());
    }
}

// At start-up an unchanged folder's list comes from the file, and the folder is still tidied of
// what saves killed half way left in it; a changed folder is read.
TEST_F(SavedCardListTest, StartUpTakesTheKeptListAndStillTidiesTheFolder) {
    cards.write(".kartoteka-abcd1234", "half a card");
    std::this_thread::sleep_for(60ms);
    // A list only start-up could have made: it is the one on file for this stamp.
    const QStringList kept{QStringLiteral("Jen v souboru.krt")};
    saved.save(folder(), kept, *SavedCardList::stampFolder(folder()),
               std::chrono::system_clock::now());
    ASSERT_EQ(saved.load(folder()), kept);
    {
        // A program that ends at once tidies as it ends.
        CardFilesReadAhead readAhead(folder(), listFile());
        EXPECT_EQ(readAhead.take(folder()), kept);
    }
    EXPECT_FALSE(fs::exists(cards.path() / ".kartoteka-abcd1234"));
    // The tidying changed the folder: the next start shows the list kept before and reads the
    // folder again.
    {
        CardFilesReadAhead readAhead(folder(), listFile());
        EXPECT_EQ(readAhead.take(folder()), kept);
        EXPECT_TRUE(readAhead.tookStaleList());
    }
    // A program that goes on running tidies a moment after it started.
    cards.write(".kartoteka-efgh5678", "half a card");
    std::this_thread::sleep_for(60ms);
    saved.save(folder(), kept, *SavedCardList::stampFolder(folder()),
               std::chrono::system_clock::now());
    CardFilesReadAhead readAhead(folder(), listFile());
    EXPECT_EQ(readAhead.take(folder()), kept);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fs::exists(cards.path() / ".kartoteka-efgh5678") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(fs::exists(cards.path() / ".kartoteka-efgh5678"));
}

} // namespace
