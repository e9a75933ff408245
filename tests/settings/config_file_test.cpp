/*
 * Tests reading and writing two small settings files. config.ini holds three lines: the column
 * titles, the background colour text and the auto-save flag. readConfigFile falls back to
 * defaultConfigFile when the file is missing or is a folder. writeConfigFile either encodes a
 * ConfigFile or writes the titles text exactly as typed. colw.ini holds one decimal column width
 * per line; readColumnWidths hands each width to a callback in column order and throws AppError at
 * the first line that is not an integer, after the earlier widths were already handed over.
 */
#include "settings/config_file.h"

#include "platform/app_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bytes of config.ini as Windows writes them; std::nullopt stands for a missing file.
struct ConfigCase {
    // Used as the test name suffix and by PrintTo, so each case needs a unique name made of
    // letters and digits.
    const char* name;
    // Raw file bytes with one byte per letter; the expected titles beside each case show how they
    // decode.
    std::optional<std::string> bytes;
    QStringList titles;
    QString backgroundColor;
    bool autoSave;
};

// gtest calls PrintTo to show a parameter; printing only the name keeps the raw bytes out of
// failure output.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigReading : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigReading, GivesTitlesColourAndAutoSave) {
    const ConfigCase& c = GetParam();
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "config.ini");
    // Writing nothing leaves the path absent, which is the missing-file case.
    if (c.bytes)
        folder.write("config.ini", *c.bytes);
    const ConfigFile config = readConfigFile(path);
    EXPECT_EQ(config.titles, c.titles);
    EXPECT_EQ(config.backgroundColor, c.backgroundColor);
    EXPECT_EQ(config.autoSave, c.autoSave);
}

// Worked cases: a missing file gives the defaults with auto-save on. Only a third line of exactly
// 1 turns auto-save on, so "1 ", "ano", "0" or no third line give off. The colour line is kept as
// text, blanks and all. An empty file gives no titles, an empty colour and auto-save off rather
// than the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigReading,
    ::testing::Values(
        ConfigCase{"MissingFile",
                   std::nullopt,
                   {QStringLiteral("Předmět"), QStringLiteral("Hodnota")},
                   QStringLiteral("12639424"),
                   true},
        ConfigCase{"ThreeTitles",
                   "V\xec\x63;Hodnota;Pozn\xe1mka\r\n12639424\r\n1\r\n",
                   {QStringLiteral("Věc"), QStringLiteral("Hodnota"), QStringLiteral("Poznámka")},
                   QStringLiteral("12639424"),
                   true},
        ConfigCase{"EmptyLine1", "\r\n12639424\r\n0\r\n", {}, QStringLiteral("12639424"), false},
        ConfigCase{"OneFollowedBySpace",
                   "a\r\n255\r\n1 \r\n",
                   {QStringLiteral("a")},
                   QStringLiteral("255"),
                   false},
        ConfigCase{"WordInLine3",
                   "a\r\n255\r\nano\r\n",
                   {QStringLiteral("a")},
                   QStringLiteral("255"),
                   false},
        ConfigCase{"ButtonFace",
                   "a;b\r\n-16777201\r\n1\r\n",
                   {QStringLiteral("a"), QStringLiteral("b")},
                   QStringLiteral("-16777201"),
                   true},
        ConfigCase{"TwoLinesOnly",
                   "a;b\r\n12639424\r\n",
                   {QStringLiteral("a"), QStringLiteral("b")},
                   QStringLiteral("12639424"),
                   false},
        ConfigCase{"LoneLfAndNoFinalBreak",
                   "a;b\n8421504\n1",
                   {QStringLiteral("a"), QStringLiteral("b")},
                   QStringLiteral("8421504"),
                   true},
        ConfigCase{"ColourLineKeptAsText",
                   "a\r\n 12x \r\n1\r\n",
                   {QStringLiteral("a")},
                   QStringLiteral(" 12x "),
                   true},
        ConfigCase{"EmptyFile", "", {}, QString(), false}),
    [](const auto& p) { return std::string(p.param.name); });

// A folder at the path cannot be read as a file, and the reader treats it like a missing file,
// returning the default titles and auto-save on.
TEST(ConfigReading, FolderInPlaceOfTheFileCountsAsMissing) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "config.ini");
    const ConfigFile config =
        readConfigFile(QString::fromStdString(folder.withSlash() + "config.ini"));
    EXPECT_EQ(config.titles, defaultConfigFile().titles);
    EXPECT_TRUE(config.autoSave);
}

TEST(ConfigWriting, WritesThreeLinesThatReadBackTheSame) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "config.ini");
    // The empty third title shows up as a trailing delimiter in the written line, and only the
    // title containing a blank is quoted.
    const ConfigFile config{{QStringLiteral("Předmět"), QStringLiteral("Moje věc"), QString()},
                            QStringLiteral("-16777201"),
                            true};
    writeConfigFile(path, config);
    // Expected bytes: the titles in one byte per letter, the colour text unchanged, then 1 for
    // auto-save, each line ended by CRLF.
    EXPECT_EQ(TempFolder::read(path.toStdString()),
              "P\xf8\x65\x64m\xect;\"Moje v\xec\x63\";\r\n-16777201\r\n1\r\n");
    const ConfigFile back = readConfigFile(path);
    EXPECT_EQ(back.titles, config.titles);
    EXPECT_EQ(back.backgroundColor, config.backgroundColor);
    EXPECT_EQ(back.autoSave, config.autoSave);
}

TEST(ConfigWriting, DialogFormKeepsTheTitlesTextAsTyped) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "config.ini");
    // The older, longer content must be replaced entirely, not just overwritten at the start.
    folder.write("config.ini", "an older and longer content\r\n1\r\n2\r\n3\r\n");
    // This overload takes the titles line as typed and writes it without splitting or quoting, so
    // the blank in "Moje věc" stays unquoted.
    writeConfigFile(path, QStringLiteral("Moje věc;Hodnota"), QStringLiteral("15780518"), false);
    EXPECT_EQ(TempFolder::read(path.toStdString()), "Moje v\xec\x63;Hodnota\r\n15780518\r\n0\r\n");
}

TEST(ConfigWriting, UnwritablePlaceThrows) {
    TempFolder folder;
    // The subfolder "no" does not exist, so opening the file for writing fails and AppError is
    // thrown.
    EXPECT_THROW(writeConfigFile(QString::fromStdString(folder.withSlash() + "no/config.ini"),
                                 defaultConfigFile()),
                 AppError);
}

struct WidthsCase {
    const char* name;
    std::optional<std::string> bytes;
    // The number of titles, which is how many lines the reader parses.
    int count;
    // The (column, width) pairs the callback is expected to receive, in order.
    std::vector<std::pair<int, int>> applied;
    // The expected AppError message, or none when reading finishes.
    std::optional<std::string> error;
};

void PrintTo(const WidthsCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnWidthReading : public ::testing::TestWithParam<WidthsCase> {};

TEST_P(ColumnWidthReading, AppliesWidthsUpToTheFirstBadLine) {
    const WidthsCase& c = GetParam();
    TempFolder folder;
    if (c.bytes)
        folder.write("colw.ini", *c.bytes);
    std::vector<std::pair<int, int>> applied;
    std::optional<std::string> error;
    bool found = false;
    try {
        found =
            readColumnWidths(QString::fromStdString(folder.withSlash() + "/colw.ini"), c.count,
                             [&](int column, int width) { applied.emplace_back(column, width); });
    } catch (const AppError& e) {
        error = e.what();
    }
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(error, c.error);
    // found is only set when no exception was thrown; it must be true exactly when the file
    // existed.
    if (!error) {
        EXPECT_EQ(found, c.bytes.has_value());
    }
}

// Reading stops after count lines, so extra lines are ignored. A short file yields an empty line,
// reported as ''. Trailing blanks are not trimmed. With no titles nothing is read at all. A lone
// LF or a missing final break still separates lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnWidthReading,
    ::testing::Values(
        WidthsCase{"MissingFile", std::nullopt, 2, {}, std::nullopt},
        WidthsCase{"OneLineEach", "167\r\n400\r\n", 2, {{0, 167}, {1, 400}}, std::nullopt},
        WidthsCase{"MoreLinesThanTitles",
                   "167\r\n400\r\n50\r\nrubbish\r\n",
                   2,
                   {{0, 167}, {1, 400}},
                   std::nullopt},
        WidthsCase{
            "FewerLinesThanTitles", "167\r\n", 3, {{0, 167}}, "'' is not a valid integer value"},
        WidthsCase{"BadLineInTheMiddle",
                   "167\r\nwide\r\n80\r\n",
                   3,
                   {{0, 167}},
                   "'wide' is not a valid integer value"},
        WidthsCase{"TrailingBlank", "167 \r\n", 1, {}, "'167 ' is not a valid integer value"},
        WidthsCase{"NoTitlesReadsNothing", "rubbish\r\n", 0, {}, std::nullopt},
        WidthsCase{"EmptyFileNoTitles", "", 0, {}, std::nullopt},
        WidthsCase{"LoneLf", "10\n20", 2, {{0, 10}, {1, 20}}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ColumnWidthWriting, OneDecimalLineEachAndReadsBack) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.withSlash() + "colw.ini");
    // A width of 0 is written like any other width.
    writeColumnWidths(path, {167, 400, 0});
    EXPECT_EQ(TempFolder::read(path.toStdString()), "167\r\n400\r\n0\r\n");
    // -1 marks columns the callback has not touched.
    QList<int> widths(3, -1);
    EXPECT_TRUE(readColumnWidths(path, 3, [&](int column, int width) { widths[column] = width; }));
    EXPECT_EQ(widths, (QList<int>{167, 400, 0}));
    // Writing an empty list leaves an empty file in place rather than removing it.
    writeColumnWidths(path, {});
    EXPECT_EQ(TempFolder::read(path.toStdString()), "");
}

} // namespace
