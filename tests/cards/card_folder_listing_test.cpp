/*
 * Checks that listCardFiles, given a folder and a mask, returns exactly the names the mask takes,
 * in any order. Each case fills a fresh temporary folder with the same empty files, lists it, and
 * compares the two lists after sorting both.
 */
#include "cards/card_folder_listing.h"
#include "temp_folder.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Which files a mask takes: most names are told by their bytes, the rest by their text, and
// both ways must take the same names: any letter case, "?" as one character (not one byte),
// "*" as any run, and characters that fold to the mask's letters ("K", the Kelvin sign).
struct MaskCase {
    const char* name;
    const char* mask;
    std::vector<std::string> taken;
    friend void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

// Besides case variants, the names include near misses ("d.krt.bak", "g.krtx", "h krt", "e.kr")
// and "\xff.krt", which is not valid UTF-8.
const std::vector<std::string> folderNames = {
    "a.krt",      "B.KRT",  "c.Krt", "d.krt.bak", "e.kr",  ".krt",  "čáp.krt",
    "f.\u212Art", "g.krtx", "h krt", "\xff.krt",  "ž.KRT", "Ab.kRt"};

TEST_P(MaskTest, TakesTheMatchingFilesOnly) {
    const MaskCase& c = GetParam();
    TempFolder folder;
    for (const std::string& name : folderNames)
        folder.write(name, "");
    QStringList listed =
        listCardFiles(QString::fromStdString(folder.withSlash()), QString::fromUtf8(c.mask));
    QStringList expected;
    // Expected names are decoded with QFile::decodeName, the way Qt decodes names from the file
    // system, so "\xff.krt" compares equal to what the listing returns.
    for (const std::string& name : c.taken)
        expected.append(QFile::decodeName(QByteArray::fromStdString(name)));
    // Only the set of names is checked here, not the order the listing gives.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

// Worked example: "?.krt" takes "ž.KRT", whose "ž" is two bytes in UTF-8 but one character, yet
// not ".krt" or "čáp.krt". "Everything" expects all thirteen names, "\xff.krt" included.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(MaskCase{"Ending",
                               "*.krt",
                               {"a.krt", "B.KRT", "c.Krt", ".krt", "čáp.krt", "f.\u212Art",
                                "\xff.krt", "ž.KRT", "Ab.kRt"}},
                      MaskCase{"EndingInCapitals",
                               "*.KRT",
                               {"a.krt", "B.KRT", "c.Krt", ".krt", "čáp.krt", "f.\u212Art",
                                "\xff.krt", "ž.KRT", "Ab.kRt"}},
                      MaskCase{"OneCharacterBefore",
                               "?.krt",
                               {"a.krt", "B.KRT", "c.Krt", "f.\u212Art", "\xff.krt", "ž.KRT"}},
                      MaskCase{"QuestionMarkInside",
                               "*.k?t",
                               {"a.krt", "B.KRT", "c.Krt", ".krt", "čáp.krt", "f.\u212Art",
                                "\xff.krt", "ž.KRT", "Ab.kRt"}},
                      MaskCase{"Start", "a*", {"a.krt", "Ab.kRt"}},
                      MaskCase{"Middle", "*.KRT.*", {"d.krt.bak"}},
                      MaskCase{"Everything", "*", folderNames},
                      MaskCase{"ExactName", "e.kr", {"e.kr"}}, MaskCase{"Nothing", "*.txt", {}}),
    [](const ::testing::TestParamInfo<MaskCase>& test) { return std::string(test.param.name); });

} // namespace
