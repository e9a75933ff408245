// The benchmarks' folder of generated cards: they never delete a folder they did not make.
#include "card_folder.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> generated(int count) {
    std::set<std::string> names{card_folder::OwnMarker, card_folder::CompleteMarker};
    for (int i = 0; i < count; ++i)
        names.insert(QString(card_folder::cardName(i) + QStringLiteral(".krt")).toStdString());
    return names;
}

TEST(BenchCardFolderTest, AFolderTheToolDidNotMakeIsNeverEmptied) {
    TempFolder root;
    // Real cards, and a folder that once held the cards of an older version of the tool.
    for (const char* name : {"cards", "old"}) {
        root.write(std::string(name) + "/Jan Novák.krt", "a card of a person");
        root.write(std::string(name) + "/.complete", "2");
    }
    root.write("file", "not a folder");
    for (const char* name : {"cards", "old", "file"}) {
        const auto before = namesIn(root.path());
        EXPECT_FALSE(card_folder::generateFolder(root.path() / name, 2)) << name;
        EXPECT_EQ(namesIn(root.path()), before) << name;
    }
    EXPECT_EQ(TempFolder::read(root.path() / "cards/Jan Novák.krt"), "a card of a person");
    EXPECT_EQ(TempFolder::read(root.path() / "file"), "not a folder");
}

TEST(BenchCardFolderTest, CardsGoIntoANewOrEmptyFolderAndTheToolsOwnIsMadeAnew) {
    TempFolder root;
    const fs::path made = root.path() / "new/cards";
    ASSERT_TRUE(card_folder::generateFolder(made, 2));
    EXPECT_EQ(namesIn(made), generated(2));
    fs::create_directory(root.path() / "empty");
    ASSERT_TRUE(card_folder::generateFolder(root.path() / "empty", 1));
    EXPECT_EQ(namesIn(root.path() / "empty"), generated(1));

    // The tool's own folder is kept while its count matches, and made anew for another count.
    const auto cardFile = made / (QString(card_folder::cardName(0)).toStdString() + ".krt");
    const auto written = fs::last_write_time(cardFile);
    ASSERT_TRUE(card_folder::generateFolder(made, 2));
    EXPECT_EQ(fs::last_write_time(cardFile), written);
    ASSERT_TRUE(card_folder::generateFolder(made, 3));
    EXPECT_EQ(namesIn(made), generated(3));
}

} // namespace
