/*
 * Tests ProgramCore's start-up and quitting in a program folder of the test's own. startUp must
 * set FILES/ and TEMP/ under that folder, list the cards, read config.ini and colw.ini, and report
 * bad numbers through the scripted errors. quit writes the editor's column widths to colw.ini,
 * empties TEMP and ends the process with code 0, even when writing the widths fails.
 */
#include "core/program_core.h"

#include "card_files.h"
#include "memory_editor.h"
#include "platform/ansi_text_file.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads through the program's own readWholeFile, so the content can be compared with literal CRLF
// text.
std::string readFile(const fs::path& file) {
    return readWholeFile(QString::fromStdString(file.string())).toStdString();
}

// The core of a program folder of the test's own, with a window-less editor attached.
class ProgramCoreTest : public ::testing::Test {
protected:
    ProgramCoreTest() { core.attachEditor(editor); }
    ~ProgramCoreTest() override { core.detachEditor(); }

    fs::path path(const std::string& name) const { return root.path() / name; }
    // fs::is_empty throws if TEMP is missing, so this also needs start-up to have made it.
    bool workFolderEmpty() const { return fs::is_empty(path("TEMP")); }

    // Declaration order matters: scripted needs program, core needs scripted, and editor needs
    // state.
    TempFolder root;
    const QString program = QString::fromStdString(root.withSlash());
    ScriptedPlatform scripted{program};
    ProgramCore core{scripted.platform};
    AppState& state = core.state();
    MemoryEditor editor{state};
};

// ---- Start-up: the folders, the card list and the configuration files, read in that order.

struct StartCase {
    const char* name;
    const char* configIni; // nullptr: no file
    const char* colwIni;   // nullptr: no file
    std::optional<QStringList> titles;
    bool autoSave;
    QString backgroundColor;
    QList<int> widths;
    QStringList errors;
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

class StartUpTest : public ProgramCoreTest, public ::testing::WithParamInterface<StartCase> {};

// config.ini holds three lines: titles separated by ';', the colour as integer text, then a value
// where "0" turned autoSave off. titles stays nullopt when config.ini is missing.
TEST_P(StartUpTest, ReadsTheFolderAndTheConfigurationFiles) {
    const StartCase& c = GetParam();
    root.write("FILES/Jan.krt", "");
    if (c.configIni)
        root.write("config.ini", c.configIni);
    if (c.colwIni)
        root.write("colw.ini", c.colwIni);
    const StartUp start = core.startUp(2, nullptr);
    EXPECT_EQ(state.cardFolder, program + QStringLiteral("FILES/"));
    EXPECT_EQ(state.workFolder, program + QStringLiteral("TEMP/"));
    EXPECT_EQ(start.cardNames, QStringList{QStringLiteral("Jan.krt")});
    EXPECT_EQ(start.titles, c.titles);
    EXPECT_EQ(state.autoSave, c.autoSave);
    EXPECT_EQ(state.backgroundColor, c.backgroundColor);
    EXPECT_EQ(start.columnWidths, c.widths);
    EXPECT_EQ(scripted.prompts.errors, c.errors);
    EXPECT_FALSE(state.cardOpen);
}

// The bad colour is still stored as its text "zelena", and autoSave keeps the false it got before
// the "1" line would be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(
        // Without config.ini the defaults hold and the table keeps its own titles; colw.ini
        // gives a width for each of them.
        StartCase{"NoConfig",
                  nullptr,
                  "90\r\n80\r\n",
                  std::nullopt,
                  true,
                  QStringLiteral("12639424"),
                  {90, 80},
                  {}},
        StartCase{"ThreeTitles",
                  "A;B;C\r\n255\r\n0\r\n",
                  "90\r\n80\r\n70\r\n",
                  QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                  false,
                  QStringLiteral("255"),
                  {90, 80, 70},
                  {}},
        // A bad colour stops the start-up there: automatic saving and the widths stay unread.
        StartCase{"BadColourStops",
                  "A;B\r\nzelena\r\n1\r\n",
                  "90\r\n80\r\n",
                  QStringList{QStringLiteral("A"), QStringLiteral("B")},
                  false,
                  QStringLiteral("zelena"),
                  {},
                  {QStringLiteral("'zelena' is not a valid integer value.")}},
        // The widths before a bad line are kept.
        StartCase{"BadWidthKeepsTheFirst",
                  nullptr,
                  "90\r\nx\r\n",
                  std::nullopt,
                  true,
                  QStringLiteral("12639424"),
                  {90},
                  {QStringLiteral("'x' is not a valid integer value.")}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- Leaving the program.

TEST_F(ProgramCoreTest, ExitWithNoCardOpenWritesTheWidthsAndEmptiesTheWorkFolder) {
    // startUp runs first, so the file written into TEMP afterwards is a leftover that quit must
    // remove. Each width is written on its own CRLF-ended line.
    core.startUp(2, nullptr);
    root.write("TEMP/zbytek.tbl", "x");
    editor.widths = {120, 333, 45};
    core.quit();
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_EQ(readFile(path("colw.ini")), "120\r\n333\r\n45\r\n");
    EXPECT_TRUE(workFolderEmpty());
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

TEST_F(ProgramCoreTest, ExitReportsAColumnWidthsFileItCannotWriteAndStillEnds) {
    core.startUp(2, nullptr);
    // A folder at colw.ini's path makes the write fail. The error must name the file, and TEMP is
    // emptied and code 0 returned all the same.
    fs::create_directories(path("colw.ini"));
    root.write("TEMP/zbytek.tbl", "x");
    core.quit();
    ASSERT_EQ(scripted.prompts.errors.size(), 1);
    EXPECT_TRUE(scripted.prompts.errors[0].contains(QStringLiteral("colw.ini")))
        << scripted.prompts.errors[0].toStdString();
    EXPECT_TRUE(workFolderEmpty());
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

} // namespace
