#include "cards/card_folder_switch.h"

#include "cards/card_workspace.h"
#include "foreign_card_files.h"
#include "memory_editor.h"
#include "platform/app_error.h"
#include "platform/command_guard.h"
#include "scripted_platform.h"
#include "socket_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using card_files::readFile;
using card_files::readZip;
using card_files::writeFile;
using card_files::writeForeignZip;
using card_files::ZipEntry;

// A program folder with FILES and TEMP, a second folder of cards elsewhere, the card operations
// over a window-less editor and the folder switch.
class CardFolderSwitchTest : public ::testing::Test {
protected:
    CardFolderSwitchTest() {
        fs::create_directories(root.path() / "FILES");
        fs::create_directories(root.path() / "TEMP");
        state.cardFolder = program + QStringLiteral("FILES/");
        state.workFolder = program + QStringLiteral("TEMP/");
    }

    QString filesFolder() const { return program + QStringLiteral("FILES/"); }
    QString otherFolder() const { return QString::fromStdString(other.path().string()); }
    fs::path lastFile() const { return root.path() / "last.file"; }

    // Opens FILES/Jan.krt (note "stará") and types a new note that is not saved yet.
    void openModifiedCard() {
        writeForeignZip(root.path() / "FILES" / "Jan.krt",
                        {{"Jan.tbl", "Rok=1936\r\n"}, {"Jan.txt", "star\xE1"}});
        editor.selected = QStringLiteral("Jan.krt");
        ASSERT_TRUE(guard.run([this] { workspace.openSelectedCard(); }));
        editor.note = QStringLiteral("nová");
        state.modified = true;
    }

    std::string savedNote() const {
        for (const ZipEntry& entry : readZip(root.path() / "FILES" / "Jan.krt"))
            if (entry.name == "Jan.txt")
                return entry.data;
        return "(no note)";
    }

    // Runs a command as the window does; the error text shown, or nothing.
    std::optional<QString> run(void (CardFolderSwitch::*command)()) {
        const qsizetype before = prompts.errors.size();
        guard.run([this, command] { (folderSwitch.*command)(); });
        if (prompts.errors.size() == before)
            return std::nullopt;
        return prompts.errors.back();
    }

    TempFolder root;
    TempFolder other;
    const QString program = QString::fromStdString(root.withSlash());
    AppState state;
    ScriptedPrompts prompts;
    RecordingProcessEnd processEnd;
    MemoryEditor editor{state};
    CardWorkspace workspace{state, prompts, processEnd, editor, program};
    CardFolderSwitch folderSwitch{state, prompts, editor, workspace, program};
    CommandGuard guard{prompts};
};

// What the chooser answers, and what last.file and cardFolder become.
struct ChosenCase {
    const char* label;
    std::string folder; // made in the other folder
    std::string chosen; // below the other folder's parent
    std::string lastFileLine;
};

void PrintTo(const ChosenCase& c, std::ostream* out) {
    *out << c.label;
}

class ChoosingAFolder : public CardFolderSwitchTest,
                        public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ChoosingAFolder, RemembersItWithoutTheSeparatorAndListsIt) {
    const ChosenCase& c = GetParam();
    const std::string base = other.path().string();
    fs::create_directories(other.path() / c.folder);
    prompts.folderAnswers.push_back(QString::fromStdString(base + c.chosen));

    EXPECT_EQ(run(&CardFolderSwitch::openCardFolder), std::nullopt);

    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Vyberte adresář pro kartotéku.")});
    // The chooser starts in the card folder shown so far.
    EXPECT_EQ(prompts.textPrompts,
              QStringList{QStringLiteral("Vyberte Adresář|") + program + QStringLiteral("FILES")});
    EXPECT_EQ(readFile(lastFile()), base + c.lastFileLine + "\r\n");
    const QString expected = QString::fromStdString(base + "/" + c.folder + "/");
    EXPECT_EQ(state.cardFolder, expected);
    EXPECT_EQ(editor.listedFolder, expected);
    EXPECT_FALSE(state.cardOpen);
    EXPECT_FALSE(editor.shownOpen);

    // The submenu's last entry names it from now on.
    EXPECT_EQ(folderSwitch.refreshLastCardFolder(), QString::fromStdString(base + "/" + c.folder));
    EXPECT_EQ(state.lastCardFolder, QString::fromStdString(base + "/" + c.folder));
}

// A chosen folder loses what killed saves left there; cards and other files stay.
TEST_F(CardFolderSwitchTest, AChosenFolderLosesTheLeftoversOfKilledSaves) {
    for (const char* name : {"Eva.krt", ".kartoteka-0a1b2c3d", ".kartoteka-notours"})
        writeFile(other.path() / name, "x");
    prompts.folderAnswers.push_back(otherFolder());

    EXPECT_EQ(run(&CardFolderSwitch::openCardFolder), std::nullopt);

    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(other.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Eva.krt", ".kartoteka-notours"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosingAFolder,
    ::testing::Values(
        // last.file is Windows-1250 like the other configuration files.
        ChosenCase{"AsTheChooserGivesIt", "Karty ěš", "/Karty ěš", "/Karty \xEC\x9A"},
        ChosenCase{"WithTrailingSeparators", "Karty ěš", "/Karty ěš//", "/Karty \xEC\x9A"},
        // A name Windows-1250 cannot hold is kept in UTF-8 rather than as question marks.
        ChosenCase{"LettersOutsideTheCodePage", "Картотека", "/Картотека", "/Картотека"}),
    [](const ::testing::TestParamInfo<ChosenCase>& test) { return test.param.label; });

TEST_F(CardFolderSwitchTest, TheRootFolderKeepsItsOwnSeparatorOnly) {
    prompts.folderAnswers.push_back(QStringLiteral("/"));
    EXPECT_EQ(run(&CardFolderSwitch::openCardFolder), std::nullopt);
    EXPECT_EQ(readFile(lastFile()), "/\r\n");
    EXPECT_EQ(state.cardFolder, QStringLiteral("/"));
}

// Both commands save unsaved edits without a question, whatever automatic saving says.
struct SaveCase {
    const char* label;
    bool useRemembered;
    std::optional<QString> chooserAnswer;
    bool cardStaysOpen;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.label;
}

class SavingFirst : public CardFolderSwitchTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavingFirst, SavesTheOpenCardWithoutAsking) {
    const SaveCase& c = GetParam();
    state.autoSave = false;
    writeFile(lastFile(), other.path().string() + "\r\n");
    openModifiedCard();
    if (c.chooserAnswer)
        prompts.folderAnswers.push_back(c.chooserAnswer->isEmpty() ? otherFolder()
                                                                   : *c.chooserAnswer);
    else
        prompts.folderAnswers.push_back(std::nullopt);

    EXPECT_EQ(run(c.useRemembered ? &CardFolderSwitch::openLastCardFolder
                                  : &CardFolderSwitch::openCardFolder),
              std::nullopt);

    EXPECT_EQ(savedNote(), "nov\xE1");
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(state.modified, false);
    EXPECT_EQ(state.cardOpen, c.cardStaysOpen);
    EXPECT_EQ(editor.shownOpen, c.cardStaysOpen);
    EXPECT_EQ(state.cardFolder,
              c.cardStaysOpen ? filesFolder() : otherFolder() + QStringLiteral("/"));
    // The open card's members stay in the work folder until another card is opened.
    EXPECT_TRUE(fs::exists(root.path() / "TEMP" / "Jan.txt"));
}

INSTANTIATE_TEST_SUITE_P(Commands, SavingFirst,
                         ::testing::Values(SaveCase{"ChooserCancelled", false, std::nullopt, true},
                                           SaveCase{"FolderChosen", false, QString(), false},
                                           SaveCase{"RememberedFolder", true, std::nullopt, false}),
                         [](const ::testing::TestParamInfo<SaveCase>& test) {
                             return test.param.label;
                         });

// The open card's file was saved by another copy of the program meanwhile: the save before the
// switch asks, Cancel keeps the folder and the card with its edits, keeping both versions
// stores the edits beside it and switches.
TEST_F(CardFolderSwitchTest, ACardChangedElsewhereIsNeverLeftWithoutItsEdits) {
    for (const bool remembered : {false, true}) {
        for (const int answer : {2 /* Zrušit */, 1 /* Uložit jako novou */}) {
            SCOPED_TRACE(std::string(remembered ? "remembered" : "chosen") + " " +
                         std::to_string(answer));
            state.cardFolder = filesFolder();
            fs::remove(root.path() / "FILES" / "Jan (moje změny).krt");
            writeFile(lastFile(), other.path().string() + "\r\n");
            openModifiedCard();
            const fs::path jan = root.path() / "FILES" / "Jan.krt";
            writeForeignZip(jan.string() + ".new", {{"Jan.tbl", "Rok=2000\r\n"}});
            fs::rename(jan.string() + ".new", jan);
            const std::string theirs = readFile(jan);
            prompts.choiceAnswers = {answer};
            prompts.folderAnswers = {otherFolder()};
            const qsizetype asked = prompts.choices.size();

            EXPECT_EQ(run(remembered ? &CardFolderSwitch::openLastCardFolder
                                     : &CardFolderSwitch::openCardFolder),
                      std::nullopt);

            EXPECT_EQ(prompts.choices.size(), asked + 1);
            EXPECT_EQ(readFile(jan), theirs);
            if (answer == 2) {
                EXPECT_TRUE(state.cardOpen);
                EXPECT_TRUE(state.modified);
                EXPECT_EQ(editor.note, QStringLiteral("nová"));
                EXPECT_EQ(state.cardFolder, filesFolder());
                EXPECT_FALSE(fs::exists(root.path() / "FILES" / "Jan (moje změny).krt"));
            } else {
                EXPECT_EQ(readZip(root.path() / "FILES" / "Jan (moje změny).krt").at(1),
                          (ZipEntry{"Jan (moje změny).txt", "nov\xE1", true}));
                EXPECT_FALSE(state.cardOpen);
                EXPECT_EQ(state.cardFolder, otherFolder() + QStringLiteral("/"));
            }
        }
    }
}

TEST_F(CardFolderSwitchTest, WithNothingRememberedTheEntryDoesNothing) {
    openModifiedCard();
    EXPECT_EQ(folderSwitch.refreshLastCardFolder(), std::nullopt);
    EXPECT_EQ(run(&CardFolderSwitch::openLastCardFolder), std::nullopt);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.modified, true);
    EXPECT_EQ(savedNote(), "star\xE1");
    EXPECT_TRUE(prompts.allBoxes().isEmpty());
    EXPECT_TRUE(state.lastCardFolder.isEmpty());
}

// last.file as a person or another program may have left it, and what the remembered entry does.
struct RememberedCase {
    const char* label;
    std::string lastFile; // "@" stands for the other folder's path
    std::optional<std::string> shown;
    std::string error; // empty: the switch works
};

void PrintTo(const RememberedCase& c, std::ostream* out) {
    *out << c.label;
}

class RememberedFolder : public CardFolderSwitchTest,
                         public ::testing::WithParamInterface<RememberedCase> {
protected:
    std::string expand(std::string text) const {
        const std::size_t at = text.find('@');
        if (at != std::string::npos)
            text.replace(at, 1, other.path().string());
        return text;
    }
};

TEST_P(RememberedFolder, SwitchesOrSaysWhyAndKeepsTheListedFolder) {
    const RememberedCase& c = GetParam();
    fs::create_directories(other.path() / "Karty");
    writeFile(other.path() / "soubor", "x");
    writeFile(lastFile(), expand(c.lastFile));
    state.cardOpen = true;
    state.currentCardPath = filesFolder() + QStringLiteral("Jan.krt");
    // The open card's file is not there: the save before the switch stores it anew.
    prompts.choiceAnswers = {0};

    const std::optional<QString> shown = folderSwitch.refreshLastCardFolder();
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
        EXPECT_EQ(shown->toStdString(), expand(*c.shown));
    }

    const std::optional<QString> error = run(&CardFolderSwitch::openLastCardFolder);
    if (!c.shown) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(state.cardFolder, filesFolder());
        EXPECT_TRUE(editor.listedFolder.isEmpty());
    } else if (c.error.empty()) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(state.cardFolder.toStdString(), expand(*c.shown) + "/");
        EXPECT_EQ(editor.listedFolder, state.cardFolder);
    } else {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->toStdString(), expand(c.error));
        // The list still shows FILES, and cardFolder still names it.
        EXPECT_EQ(state.cardFolder, filesFolder());
        EXPECT_TRUE(editor.listedFolder.isEmpty());
    }
    // The card was closed before the folder was tried, whether a card was there or not.
    EXPECT_EQ(state.cardOpen, !c.shown.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RememberedFolder,
    ::testing::Values(
        RememberedCase{"OnlyTheFirstLineCounts", "@/Karty\r\n/jinam\r\n", "@/Karty", ""},
        RememberedCase{"LineEndedByLineFeedOnly", "@/Karty\n/jinam\n", "@/Karty", ""},
        RememberedCase{"WithoutALineEnd", "@/Karty", "@/Karty", ""},
        RememberedCase{"EmptyFirstLineRemembersNothing", "\r\n@/Karty\r\n", std::nullopt, ""},
        // Windows-1250, as the program writes it.
        RememberedCase{"FolderGone", "@/Smazan\xE9\r\n", "@/Smazané",
                       "Cannot open folder \"@/Smazané\". Soubor nebo složka neexistuje."},
        RememberedCase{"AFileInsteadOfAFolder", "@/soubor\r\n", "@/soubor",
                       "Cannot open folder \"@/soubor\". Část cesty není složka."},
        // The current directory is never read, so a relative path names no folder.
        RememberedCase{"RelativePath", "Karty\r\n", "Karty",
                       "Cannot open folder \"Karty\". Soubor nebo složka neexistuje."}),
    [](const ::testing::TestParamInfo<RememberedCase>& test) { return test.param.label; });

// The submenu reads last.file while it opens, where no box may show: a last.file that cannot be
// read remembers nothing there, and says why only when its entry is chosen. A pipe in its place
// must not hold the menu either.
TEST_F(CardFolderSwitchTest, AnUnreadableLastFileRemembersNothingUntilTheEntryIsChosen) {
    openModifiedCard();
    makeSocketFile(lastFile());
    EXPECT_EQ(folderSwitch.refreshLastCardFolder(), std::nullopt);
    EXPECT_TRUE(state.lastCardFolder.isEmpty());
    EXPECT_TRUE(prompts.allBoxes().isEmpty());

    const std::optional<QString> error = run(&CardFolderSwitch::openLastCardFolder);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Cannot open file \"") + program +
                                  QStringLiteral("last.file\".")))
        << error->toStdString();
    // Nothing was saved or closed: the edits are still there to be saved.
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(savedNote(), "star\xE1");

    fs::remove(lastFile());
    ASSERT_EQ(::mkfifo(lastFile().c_str(), 0600), 0);
    EXPECT_EQ(folderSwitch.refreshLastCardFolder(), std::nullopt);
    // Chosen, the pipe is refused at once instead of waiting for a writer that never comes.
    const std::optional<QString> pipeError = run(&CardFolderSwitch::openLastCardFolder);
    ASSERT_TRUE(pipeError.has_value());
    EXPECT_TRUE(pipeError->startsWith(QStringLiteral("Cannot open file \"") + program +
                                      QStringLiteral("last.file\".")))
        << pipeError->toStdString();
    EXPECT_TRUE(state.cardOpen);
}

TEST_F(CardFolderSwitchTest, LastFileThatCannotBeWrittenKeepsTheListedFolder) {
    // A folder in its place cannot be written over, even by the superuser.
    fs::create_directories(lastFile());
    writeForeignZip(root.path() / "FILES" / "Jan.krt", {{"Jan.tbl", ""}, {"Jan.txt", ""}});
    editor.selected = QStringLiteral("Jan.krt");
    ASSERT_TRUE(guard.run([this] { workspace.openSelectedCard(); }));
    prompts.folderAnswers.push_back(otherFolder());

    const std::optional<QString> error = run(&CardFolderSwitch::openCardFolder);

    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Cannot create file \"") + program +
                                  QStringLiteral("last.file\".")))
        << error->toStdString();
    EXPECT_EQ(state.cardFolder, filesFolder());
    EXPECT_TRUE(editor.listedFolder.isEmpty());
    EXPECT_FALSE(state.cardOpen);
    // A folder in last.file's place remembers nothing.
    EXPECT_EQ(folderSwitch.refreshLastCardFolder(), std::nullopt);
}

} // namespace
