/*
 * Tests what the main window does as it starts, through the MainWindowTest fixture. Each test
 * writes files into the program folder, then calls createWindow(). It then reads the shared state,
 * the named controls and the errors that the scripted prompts recorded. Parameterised suites cover
 * the contents of config.ini and colw.ini, program folders where FILES or TEMP cannot be used, and
 * card folders holding leftovers of saves. Other tests cover the card list when a
 * CardFilesReadAhead or a saved list was prepared before the window, and check that button hints
 * and the configured colour match what the window shows.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include "archive/replacing_file.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_management.h"
#include "cards/card_workspace.h"
#include "cards/saved_card_list.h"
#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>

namespace {

// Reads the colour a widget's palette gives for its background role, which the colour tests
// compare against the configured value.
QColor windowColor(QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

} // namespace

// With no config.ini, no colw.ini and no FILES or TEMP folder, startup must create both folders,
// fall back to the default settings and table layout, and show no prompt at all.
TEST_F(MainWindowTest, FirstRunInAnEmptyProgramFolder) {
    MainWindow& form = createWindow();

    // The folders are checked on disk and not only in state, so a start that merely recorded the
    // paths would fail here.
    EXPECT_TRUE(std::filesystem::is_directory(programPath("FILES")));
    EXPECT_TRUE(std::filesystem::is_directory(programPath("TEMP")));
    EXPECT_EQ(state.cardFolder, programFolder + QStringLiteral("FILES/"));
    EXPECT_EQ(state.workFolder, programFolder + QStringLiteral("TEMP/"));
    EXPECT_TRUE(state.autoSave);
    // The colour is kept as the decimal text it would have in config.ini, so the default is
    // compared as a string.
    EXPECT_EQ(state.backgroundColor, QStringLiteral("12639424"));
    EXPECT_FALSE(state.cardOpen);
    EXPECT_EQ(control<CardList>(form, "cardList")->count(), 0);
    // The tooltip counts the listed cards; with an empty FILES folder it reports zero.
    EXPECT_EQ(control<CardList>(form, "cardList")->toolTip(), QStringLiteral("Celkem 0 záznamů."));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(),
              (QStringList{QStringLiteral("Předmět"), QStringLiteral("Hodnota")}));
    // Default widths for the two default columns, the same pair the config cases expect whenever
    // colw.ini gives no width.
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnWidths(), (QList<int>{167, 400}));
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->isHidden());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isHidden());
    EXPECT_TRUE(control<QFrame>(form, "pictureFrame")->isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(form.acceptDrops());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    // The expected size pins the central widget's layout, so any change to the window's geometry
    // must update this value.
    EXPECT_EQ(form.centralWidget()->size(), QSize(787, 520));
}

// One startup scenario: the raw bytes of each configuration file, or nullptr to leave that file
// absent, and what the table, state and prompts must show afterwards. The strings are written
// exactly as given, CRLF line ends included, so line endings and trailing blanks are part of what
// is tested.
struct ConfigCase {
    const char* name;
    const char* configIni; // nullptr: no file
    const char* colwIni;   // nullptr: no file
    QStringList titles;
    // Expected column count, which can differ from titles.size(): an empty title line gives no
    // titles but still one column.
    int columns;
    bool autoSave;
    QString backgroundColor;
    // Expected width per column; a column that colw.ini gives no width keeps the default for its
    // position, 167 for the first and 400 for the second.
    QList<int> widths;
    // Error texts the scripted prompts must have recorded, in order; an empty list means no error
    // was shown.
    QStringList errors;
    // Lets gtest print a case by its name instead of dumping its fields.
    friend void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }
};

class StartupConfigTest : public MainWindowTest,
                          public ::testing::WithParamInterface<ConfigCase> {};

// Writes only the files a case provides, because an absent file and a file with odd contents are
// separate cases. It then builds the window and compares every configured value.
TEST_P(StartupConfigTest, ReadsConfigurationFiles) {
    const ConfigCase& c = GetParam();
    if (c.configIni)
        writeProgramFile("config.ini", c.configIni);
    if (c.colwIni)
        writeProgramFile("colw.ini", c.colwIni);
    // The files are in place before the window is made, since the settings are checked right after
    // createWindow() returns.
    MainWindow& form = createWindow();

    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(), c.titles);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnCount(), c.columns);
    EXPECT_EQ(state.autoSave, c.autoSave);
    EXPECT_EQ(state.backgroundColor, c.backgroundColor);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnWidths(), c.widths);
    EXPECT_EQ(scripted.prompts.errors, c.errors);
    // Whatever the files hold, the window ends in the no-card state with the editor hidden.
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->isHidden());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isHidden());
    // With no card open there is nothing to save, so the save command is expected to be disabled.
    EXPECT_FALSE(control<QAction>(form, "saveAction")->isEnabled());
    EXPECT_TRUE(form.acceptDrops());
}

// Default column titles, shared by the cases that leave config.ini absent.
const QString hodnota = QStringLiteral("Hodnota");
const QString predmet = QStringLiteral("Předmět");

// config.ini holds the titles separated by semicolons, then the colour, then the auto-save flag;
// colw.ini holds one width per line. Only exactly "1" turns auto-save on, so "1 ", "ano" and a
// missing third line all leave it off. Surplus widths are dropped (100, 200, 300 over two titles
// gives {100, 200}), and a lone LF is accepted as a line end. A missing width is reported as an
// empty integer and the default is kept (100 gives {100, 400}). An empty title line reads no
// widths at all (55 is ignored, giving {167}). An invalid colour is still stored as text and
// reported seven times.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupConfigTest,
    ::testing::Values(
        ConfigCase{"NoFiles",
                   nullptr,
                   nullptr,
                   {predmet, hodnota},
                   2,
                   true,
                   QStringLiteral("12639424"),
                   {167, 400},
                   {}},
        ConfigCase{"ThreeTitles",
                   "V\xEC"
                   "c;Hodnota;Pozn\xE1"
                   "mka\r\n255\r\n1\r\n",
                   "90\r\n80\r\n70\r\n",
                   {QStringLiteral("Věc"), hodnota, QStringLiteral("Poznámka")},
                   3,
                   true,
                   QStringLiteral("255"),
                   {90, 80, 70},
                   {}},
        ConfigCase{"EmptyTitleLineReadsNoWidths",
                   "\r\n12639424\r\n1\r\n",
                   "55\r\n",
                   {},
                   1,
                   true,
                   QStringLiteral("12639424"),
                   {167},
                   {}},
        ConfigCase{"OneAndABlankIsNotOn",
                   "A;B\r\n12639424\r\n1 \r\n",
                   nullptr,
                   {QStringLiteral("A"), QStringLiteral("B")},
                   2,
                   false,
                   QStringLiteral("12639424"),
                   {167, 400},
                   {}},
        ConfigCase{"AWordIsNotOn",
                   "A;B\r\n12639424\r\nano\r\n",
                   nullptr,
                   {QStringLiteral("A"), QStringLiteral("B")},
                   2,
                   false,
                   QStringLiteral("12639424"),
                   {167, 400},
                   {}},
        ConfigCase{"SystemColour",
                   "A;B\r\n-16777201\r\n0\r\n",
                   nullptr,
                   {QStringLiteral("A"), QStringLiteral("B")},
                   2,
                   false,
                   QStringLiteral("-16777201"),
                   {167, 400},
                   {}},
        ConfigCase{"TwoLinesOnly",
                   "A;B\r\n12639424\r\n",
                   nullptr,
                   {QStringLiteral("A"), QStringLiteral("B")},
                   2,
                   false,
                   QStringLiteral("12639424"),
                   {167, 400},
                   {}},
        ConfigCase{"MoreWidthsThanTitles",
                   nullptr,
                   "100\n200\r\n300\r\n",
                   {predmet, hodnota},
                   2,
                   true,
                   QStringLiteral("12639424"),
                   {100, 200},
                   {}},
        ConfigCase{"FewerWidthsThanTitles",
                   nullptr,
                   "100\r\n",
                   {predmet, hodnota},
                   2,
                   true,
                   QStringLiteral("12639424"),
                   {100, 400},
                   {QStringLiteral("'' is not a valid integer value.")}},
        ConfigCase{"BadColour",
                   "A;B\r\nzelen\xE1\r\n1\r\n",
                   nullptr,
                   {QStringLiteral("A"), QStringLiteral("B")},
                   2,
                   false,
                   QStringLiteral("zelená"),
                   {167, 400},
                   // The window's, then each of its six dialogs' as it is made.
                   QStringList(7, QStringLiteral("'zelená' is not a valid integer value."))}),
    [](const ::testing::TestParamInfo<ConfigCase>& test) { return std::string(test.param.name); });

// A button's hint names the key of the menu command it shares: the find button's hint once
// offered F5, which prints.
TEST_F(MainWindowTest, ButtonHintsNameTheKeysOfTheirCommands) {
    // Pairs each toolbar button with the menu action it mirrors; a button left out of this list is
    // not checked.
    MainWindow& form = createWindow();
    const std::pair<QToolButton*, QAction*> pairs[] = {
        {control<QToolButton>(form, "newCardButton"), control<QAction>(form, "newCardAction")},
        {control<QToolButton>(form, "deleteCardButton"),
         control<QAction>(form, "deleteCardAction")},
        {control<QToolButton>(form, "searchButton"), control<QAction>(form, "searchAction")},
        {control<QToolButton>(form, "addLineButton"), control<QAction>(form, "addLineAction")},
        {control<QToolButton>(form, "removeLineButton"),
         control<QAction>(form, "removeLineAction")},
        {control<QToolButton>(form, "saveButton"), control<QAction>(form, "saveAction")},
        {control<QToolButton>(form, "quitButton"), control<QAction>(form, "quitAction")}};
    // The hint must end in the action's shortcut text in parentheses, so changing a shortcut
    // without its hint fails here; the streamed name and tooltip tell which pair failed.
    for (const auto& [button, action] : pairs)
        EXPECT_TRUE(button->toolTip().endsWith(u'(' + action->shortcut().toString() + u')'))
            << button->objectName().toStdString() << ": " << button->toolTip().toStdString();
}

// A configured 255 must show as pure red on the central widget, on the edit button panel and on a
// dialog alike, with no error reported.
TEST_F(MainWindowTest, ColourIsAppliedToTheWindowPanelsAndDialogs) {
    writeProgramFile("config.ini", "A;B\r\n255\r\n1\r\n");
    MainWindow& form = createWindow();
    EXPECT_EQ(windowColor(form.centralWidget()), QColor(255, 0, 0));
    EXPECT_EQ(windowColor(control<QWidget>(form, "editButtonPanel")), QColor(255, 0, 0));

    // Only the settings dialog is sampled to show that the colour also reaches the dialogs.
    EXPECT_EQ(windowColor(&dialogOf<SettingsDialog>(form)), QColor(255, 0, 0));
    EXPECT_TRUE(scripted.prompts.errors.isEmpty());
}

TEST_F(MainWindowTest, SystemColourTakesTheButtonFace) {
    // This value must make the window take the application palette's button colour instead of a
    // literal colour.
    writeProgramFile("config.ini", "A;B\r\n-16777201\r\n1\r\n");
    MainWindow& form = createWindow();
    EXPECT_EQ(windowColor(form.centralWidget()), QApplication::palette().color(QPalette::Button));
}

// The bad text is parsed again each time the colour is applied, giving one error for the window
// plus one for each of its six dialogs. Adding a dialog changes the expected seven.
TEST_F(MainWindowTest, ABadColourIsReportedAgainByEveryDialogCreatedAfterwards) {
    writeProgramFile("config.ini", "A;B\r\nzelena\r\n1\r\n");
    // The main window, then its six dialogs.
    createWindow();
    EXPECT_EQ(scripted.prompts.errors,
              QStringList(7, QStringLiteral("'zelena' is not a valid integer value.")));
}

// ---- A program folder where FILES or TEMP cannot be made (a folder the user cannot write, a
// file or a link in the folder's place): said once, no card opens, nothing is deleted.

namespace {

namespace fs = std::filesystem;

// Lists every entry below root, files and folders alike, as paths relative to root, so a
// comparison catches anything created, deleted or renamed anywhere in the tree.
// recursive_directory_iterator does not follow directory links by default, so a link placed as
// TEMP is listed but not entered.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        names.insert(entry.path().lexically_relative(root).string());
    return names;
}

// The current directory, changed for the test's time.
class CurrentDirectory {
public:
    // Saves the current directory before switching, so the destructor restores it even when an
    // ASSERT returns from the test early. Copying is deleted so that exactly one object restores
    // it.
    explicit CurrentDirectory(const fs::path& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentDirectory() { fs::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path saved_;
};

// One way of blocking the program folder, the single error text it must cause, and whether a new
// card can still be created afterwards.
struct BlockedFolderCase {
    const char* name;
    // Puts something in the way in the program folder; documents is the user's folder.
    std::function<void(const fs::path& program, const fs::path& documents)> block;
    QString problem; // the one error shown, with PROGRAM for the program folder
    bool cardFolder; // FILES could still be used
    friend void PrintTo(const BlockedFolderCase& c, std::ostream* out) { *out << c.name; }
};

class BlockedFolderTest : public MainWindowTest,
                          public ::testing::WithParamInterface<BlockedFolderCase> {};

} // namespace

// Creates the user's documents and one card, blocks a folder, then snapshots both trees. Anything
// the program creates, deletes or follows through a link then shows in the comparisons at the end.
TEST_P(BlockedFolderTest, IsReportedOnceAndNothingIsDeletedOrOpened) {
    const BlockedFolderCase& c = GetParam();
    TempFolder user;
    const fs::path documents = user.path() / "Documents";
    user.write("Documents/dopis.txt", "dopis");
    user.write("Documents/faktura.odt", "faktura");
    writeProgramFile("FILES/Karta.krt", "");
    c.block(folder.path(), documents);
    const std::set<std::string> before = filesBelow(user.path());
    const std::set<std::string> programBefore = filesBelow(folder.path());
    // The working directory is the user's documents, so a path the program resolved relative to it
    // would land there, where the snapshot would catch any change.
    CurrentDirectory cwd(documents);

    // All the windows, as the program makes them.
    MainWindow& form = createWindow();
    QString problem = c.problem;
    // The expected text names the program folder by a placeholder, replaced here with the
    // fixture's path. That path already ends in a slash, which the quoted folder names in the
    // messages rely on.
    problem.replace(QStringLiteral("PROGRAM"), programFolder);
    EXPECT_EQ(scripted.prompts.errors, QStringList{problem});
    // No config.ini was written, so the default colour applies even with a blocked folder.
    EXPECT_EQ(state.backgroundColor, QStringLiteral("12639424"));

    // No card opens, and a new card is made nowhere but in a card folder of the program.
    if (control<CardList>(form, "cardList")->selectName(QStringLiteral("Karta.krt")))
        form.openSelectedCard();
    // Selecting the card may fail where FILES is unusable; either way, no card may end up open.
    EXPECT_FALSE(state.cardOpen);
    // createNewCard must succeed exactly when the case says FILES is still usable.
    EXPECT_EQ(core.management().createNewCard(QStringLiteral("Nová")), c.cardFolder);
    form.quit();

    // Quitting must end the process once, with exit code 0, despite the error shown at start.
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
    EXPECT_EQ(filesBelow(user.path()), before);
    std::set<std::string> programAfter = filesBelow(folder.path());
    // colw.ini and the new card are the only files the program may add to its folder, so they are
    // removed from the later snapshot before comparing.
    programAfter.erase("colw.ini");
    programAfter.erase("FILES/Nová.krt");
    EXPECT_EQ(programAfter, programBefore);
}

// The cases that block only TEMP still allow a card to be created in FILES; the case that blocks
// FILES as well does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedFolderTest,
    ::testing::Values(
        BlockedFolderCase{"FileInPlaceOfTemp",
                          [](const fs::path& program, const fs::path&) {
                              // A regular file named TEMP keeps the folder from being created.
                              std::ofstream(program / "TEMP") << "soubor";
                          },
                          QStringLiteral("Složku \"PROGRAMTEMP/\" nelze vytvořit: na jejím místě "
                                         "je soubor.\nProgram poběží, ale karty v něm nepůjde "
                                         "otevírat."),
                          true},
        BlockedFolderCase{"FileInPlaceOfBoth",
                          [](const fs::path& program, const fs::path&) {
                              // FILES already holds the test card, so the folder is removed before
                              // a file takes its name.
                              fs::remove_all(program / "FILES");
                              std::ofstream(program / "FILES") << "soubor";
                              std::ofstream(program / "TEMP") << "soubor";
                          },
                          QStringLiteral("Složku \"PROGRAMFILES/\" nelze vytvořit: na jejím místě "
                                         "je soubor.\nSložku \"PROGRAMTEMP/\" nelze vytvořit: na "
                                         "jejím místě je soubor.\nProgram poběží, ale karty v něm "
                                         "nepůjde otevírat."),
                          false},
        BlockedFolderCase{"LinkToTheUsersFolderInPlaceOfTemp",
                          [](const fs::path& program, const fs::path& documents) {
                              // TEMP becomes a link into the user's documents; if the program
                              // emptied TEMP through it, the user's files would vanish and the
                              // snapshot would differ.
                              fs::create_directory_symlink(documents, program / "TEMP");
                          },
                          QStringLiteral("Složku \"PROGRAMTEMP/\" nelze použít: je to odkaz na "
                                         "jiné místo.\nProgram poběží, ale karty v něm nepůjde "
                                         "otevírat."),
                          true}),
    [](const ::testing::TestParamInfo<BlockedFolderCase>& test) {
        return std::string(test.param.name);
    });

// What saves killed half way left in the card folder goes at start; what a running save (of
// another copy of the program on the same folder) is writing stays, as do files not ours. The
// same whether the folder was gone through while the program started or by the window.
class LeftoversAtStartTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftoversAtStartTest, LeftoversOfKilledSavesAreRemovedAndTheCardsListed) {
    for (const char* name : {".kartoteka-0a1b2c3d", ".kartoteka-zzzzzzzz", ".kartoteka-ABCDEFGH",
                             ".kartoteka-0a1b2c3", "Jan.krt", ".skryte", "Eva.KRT"})
        writeProgramFile(std::string("FILES/") + name, "x");
    // Lists the card folder's direct entries by name, hidden ones included.
    const auto hidden = [this]() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "FILES"))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = hidden();
    // A live ReplacingFile on a card creates one extra entry in the folder. The listings before
    // and after find it, and startup must leave it in place.
    ReplacingFile running(folder.withSlash() + "FILES/Jan.krt");
    std::set<std::string> runningFiles = hidden();
    for (const std::string& name : before)
        runningFiles.erase(name);
    // Exactly one new entry is required, so that *runningFiles.begin() below names it.
    ASSERT_EQ(runningFiles.size(), 1u);

    // The parameter chooses whether the folder is read ahead before the window is made or by the
    // window itself; both routes must clean up the same way.
    std::optional<CardFilesReadAhead> readAhead;
    if (GetParam())
        readAhead.emplace(programFolder + QStringLiteral("FILES/"));
    MainWindow& form = createWindow(readAhead ? &*readAhead : nullptr);

    EXPECT_EQ(hidden(),
              (std::set<std::string>{".kartoteka-ABCDEFGH", ".kartoteka-0a1b2c3", "Jan.krt",
                                     ".skryte", "Eva.KRT", *runningFiles.begin()}));
    // Only .krt files in either case are listed, sorted by name, while leftovers and the hidden
    // file stay out.
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral("Eva.KRT"), QStringLiteral("Jan.krt")}));
}

INSTANTIATE_TEST_SUITE_P(Start, LeftoversAtStartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return std::string(test.param ? "ReadWhileStarting" : "ReadByWindow");
                         });

// Cards that another program adds, removes or renames after the folder was read while the
// program started, and before the window shows the list, are in the list all the same; a change
// of other files leaves the list read.
TEST_F(MainWindowTest, CardsChangedAfterTheReadingAheadAreListed) {
    // Three cards exist when the read-ahead finishes; wait() makes sure its listing was taken
    // before the changes below.
    for (const char* name : {"FILES/Jan.krt", "FILES/Eva.krt", "FILES/Ota.krt"})
        writeProgramFile(name, "x");
    CardFilesReadAhead readAhead(programFolder + QStringLiteral("FILES/"));
    readAhead.wait();
    // An addition, a removal and a rename that also changes the extension's case all happen after
    // the read. The window must list the folder as it is when the window is made.
    writeProgramFile("FILES/Čeněk.krt", "x");
    fs::remove(folder.path() / "FILES" / "Eva.krt");
    fs::rename(folder.path() / "FILES" / "Ota.krt", folder.path() / "FILES" / "Otakar.KRT");
    MainWindow& form = createWindow(&readAhead);
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral("Čeněk.krt"), QStringLiteral("Jan.krt"),
                           QStringLiteral("Otakar.KRT")}));
}

// A start after another program changed the folder shows the list kept before at once; the
// folder's cards replace it as soon as they are read, keeping the entry selected meanwhile.
TEST_F(MainWindowTest, AListKeptBeforeTheFolderChangedGivesWayToTheFolderSCards) {
    // Writes three cards and a saved list of them, stamped with the folder as it stands. The
    // folder is then changed so the stamp no longer matches.
    for (const char* name : {"FILES/Jan.krt", "FILES/Eva.krt", "FILES/Zmizelá.krt"})
        writeProgramFile(name, "x");
    const QString cards = programFolder + QStringLiteral("FILES/");
    const QString listFile = SavedCardList::filePathIn(programFolder);
    const SavedCardList saved(listFile, std::chrono::milliseconds(0));
    saved.save(
        cards,
        {QStringLiteral("Eva.krt"), QStringLiteral("Jan.krt"), QStringLiteral("Zmizelá.krt")},
        *SavedCardList::stampFolder(cards), std::chrono::system_clock::now());
    // Loading right after saving must succeed, so a later difference comes from the folder change
    // and not from an unreadable list.
    ASSERT_TRUE(saved.load(cards));
    writeProgramFile("FILES/Ota.krt", "x");
    fs::remove(folder.path() / "FILES" / "Zmizelá.krt");

    // Given the list file, the read-ahead can offer the saved list while the folder is still being
    // read.
    CardFilesReadAhead readAhead(cards, listFile);
    MainWindow& form = createWindow(&readAhead);
    auto* list = control<CardList>(form, "cardList");
    // An entry present in both lists is selected, so the test can check that the selection
    // survives the swap.
    ASSERT_TRUE(list->selectName(QStringLiteral("Jan.krt")));
    const QStringList now{QStringLiteral("Eva.krt"), QStringLiteral("Jan.krt"),
                          QStringLiteral("Ota.krt")};
    // The folder's cards replace the saved list only after they are read, so the test waits up to
    // five seconds for the list to match them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->names() == now; }, 5000))
        << list->names().join(u',').toStdString();
    EXPECT_EQ(list->selectedPath(), cards + QStringLiteral("Jan.krt"));
}

// After a read-ahead has finished, changes to files that are not cards leave its listing valid.
// take() hands that listing back for the same folder path.
TEST(CardFilesReadAheadTest, OtherFilesChangingLeaveTheListRead) {
    TempFolder folder;
    folder.write("Jan.krt", "x");
    CardFilesReadAhead readAhead(QString::fromStdString(folder.withSlash()));
    readAhead.wait();
    folder.write("poznamka.txt", "x");
    fs::remove(folder.path() / "poznamka.txt");
    EXPECT_EQ(readAhead.take(QString::fromStdString(folder.withSlash())),
              QStringList{QStringLiteral("Jan.krt")});
}
