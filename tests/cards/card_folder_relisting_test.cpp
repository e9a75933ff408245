#include "cards/card_folder_listing.h"
#include "temp_folder.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A folder changed between two listings: the list brought up to date must be exactly what a
// fresh listing gives, in the same order, whichever way it was made.
struct RelistCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    // Adds this many generated cards besides, enough to take the way that sorts anew.
    int manyAdded = 0;
    friend void PrintTo(const RelistCase& c, std::ostream* out) { *out << c.name; }
};

class RelistTest : public ::testing::TestWithParam<RelistCase> {};

TEST_P(RelistTest, GivesWhatAFreshListingGives) {
    const RelistCase& c = GetParam();
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash());
    for (const std::string& name : c.before)
        folder.write(name, "");
    const QStringList shown = listCardFiles(path, QStringLiteral("*.krt"));

    for (const std::string& name : c.removed)
        std::filesystem::remove(folder.path() / name);
    for (const std::string& name : c.added)
        folder.write(name, "");
    for (int i = 0; i < c.manyAdded; ++i)
        folder.write("Karta " + std::to_string(i * 7919 % 1000) + ".krt", "");

    const QStringList expected = listCardFiles(path, QStringLiteral("*.krt"));
    EXPECT_EQ(relistCardFiles(shown, path, QStringLiteral("*.krt")), expected);
    if (c.added.empty() && c.removed.empty() && c.manyAdded == 0) {
        EXPECT_EQ(expected, shown);
    }
}

// Czech order puts "ch" after "h" and "Č" after "C", ignores letter case and breaks ties by the
// plain text: the new names must land exactly there among the kept ones.
const std::vector<std::string> czechFolder = {
    "a.krt", "B.krt", "c.krt",  "Čáp.krt", "h.krt", "ch.krt",  "i.krt",   "Žába.krt",
    "ř.krt", "r.krt", "10.krt", "9.krt",   ".krt",  "jan.krt", "JAN.krt", "poznámka.txt"};

INSTANTIATE_TEST_SUITE_P(
    Changes, RelistTest,
    ::testing::Values(
        RelistCase{"Unchanged", czechFolder, {}, {}},
        RelistCase{"AFewAddedAmongCzechNames",
                   czechFolder,
                   {"Ch2.krt", "cz.krt", "čáp.krt", "Jan.krt", "hz.krt", "0.krt", "žz.krt", "Ř.KRT",
                    "x.txt"},
                   {}},
        RelistCase{"AddedToAnEmptyFolder", {}, {"b.krt", "a.krt"}, {}},
        RelistCase{"Removed", czechFolder, {}, {"a.krt", "ch.krt", ".krt", "JAN.krt"}},
        RelistCase{"Renamed", czechFolder, {"Chrpa.krt"}, {"Čáp.krt"}},
        RelistCase{"EverythingRemoved", {"a.krt", "b.krt"}, {}, {"a.krt", "b.krt"}},
        RelistCase{"ManyAddedAreSortedWithTheRest", czechFolder, {"čáp.krt"}, {"h.krt"}, 600}),
    [](const ::testing::TestParamInfo<RelistCase>& test) { return std::string(test.param.name); });

TEST(RelistingTest, AFolderThatIsGoneListsNothing) {
    std::string gone;
    {
        TempFolder folder;
        gone = folder.withSlash();
    }
    EXPECT_TRUE(relistCardFiles({QStringLiteral("a.krt")}, QString::fromStdString(gone),
                                QStringLiteral("*.krt"))
                    .isEmpty());
}

} // namespace
