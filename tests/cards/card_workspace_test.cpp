#include "cards/card_workspace.h"

#include "archive/archive_writer.h"
#include "cards/card_format.h"
#include "foreign_card_files.h"
#include "memory_editor.h"
#include "platform/app_error.h"
#include "platform/command_guard.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using card_files::bitmap;
using card_files::readFile;
using card_files::readZip;
using card_files::writeFile;
using card_files::writeForeignZip;
using card_files::ZipEntry;

using Files = std::map<std::string, std::string>;

const std::string smallPicture = bitmap(4, 3, 1);

// A program folder with FILES and TEMP, the card operations and a window-less editor.
class CardWorkspaceTest : public ::testing::Test {
protected:
    CardWorkspaceTest() {
        fs::create_directories(root.path() / "FILES");
        fs::create_directories(root.path() / "TEMP");
        state.cardFolder = program + QStringLiteral("FILES/");
        state.workFolder = program + QStringLiteral("TEMP/");
    }

    fs::path card(const std::string& fileName) const { return root.path() / "FILES" / fileName; }
    fs::path work(const std::string& fileName) const { return root.path() / "TEMP" / fileName; }

    // Opens a card as a double-click on its list entry does; false when an error was shown.
    bool open(const std::string& fileName) {
        editor.selected = QString::fromStdString(fileName);
        return guard.run([this] { workspace.openSelectedCard(); });
    }

    // The workspace's part of the exit command: save or ask, then end.
    void leaveProgram() {
        if (workspace.mayEndProgram())
            workspace.endProgram();
    }

    // The plain files of the work folder with their contents.
    Files workFiles() const {
        Files files;
        for (const fs::directory_entry& entry : fs::directory_iterator(root.path() / "TEMP"))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    }

    // A card as the new-card command writes it: an archive without entries.
    void writeEmptyCard(const std::string& fileName) const {
        ArchiveEngine engine(ArchiveLibrarySearch::forProgramFolder(root.withSlash()));
        ArchiveWriter writer(engine);
        writer.setPackLevel(3);
        writer.writeArchiveFile(card(fileName).string());
    }

    TempFolder root;
    const QString program = QString::fromStdString(root.withSlash());
    AppState state;
    ScriptedPrompts prompts;
    RecordingProcessEnd processEnd;
    MemoryEditor editor{state};
    CardWorkspace workspace{state, prompts, processEnd, editor, program};
    CommandGuard guard{prompts};
};

// ---- Card files of every shape: open, then save without edits, then open what we saved.

struct ShapeCase {
    const char* label;
    std::string cardFile; // UTF-8, as the file is named on Linux
    // Entries as a foreign Zip writer stores them: raw name bytes, no UTF-8 flag. None: the
    // card is written as the new-card command writes it.
    std::vector<std::pair<std::string, std::string>> stored;
    Files workAfterOpen;
    QList<TableLine> lines;
    QString note;
    bool picture;
    std::vector<ZipEntry> saved;
    friend void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.label; }
};

// Windows-1250 bytes of "Předmět=Žluťoučký kůň" and "Krátká" CR LF "poznámka".
const std::string czechTable = "P\xF8"
                               "edm\xEC"
                               "t=\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\nRok=1936\r\n";
const std::string czechNote = "Kr\xE1tk\xE1\r\npozn\xE1mka";
const QList<TableLine> czechLines{{QStringLiteral("Předmět"), QStringLiteral("Žluťoučký kůň")},
                                  {QStringLiteral("Rok"), QStringLiteral("1936")}};
const QString czechNoteText = QStringLiteral("Krátká\npoznámka");

const ShapeCase shapeCases[] = {
    {"EmptyCardHasTwoEmptyMembers",
     "Prázdná.krt",
     {},
     {{"Prázdná.tbl", ""}, {"Prázdná.txt", ""}},
     {},
     QString(),
     false,
     {{"Prázdná.tbl", "", true}, {"Prázdná.txt", "", true}}},
    {"WindowsTextIsKeptByteForByte",
     "Kniha.krt",
     {{"Kniha.tbl", czechTable}, {"Kniha.txt", czechNote}},
     {{"Kniha.tbl", czechTable}, {"Kniha.txt", czechNote}},
     czechLines,
     czechNoteText,
     false,
     {{"Kniha.tbl", czechTable, false}, {"Kniha.txt", czechNote, false}}},
    {"PictureInCapitalsIsSavedUnderItsOwnName",
     "Obraz.krt",
     {{"Obraz.tbl", "a=1\r\n"}, {"Obraz.txt", "x"}, {"Obraz1.BMP", smallPicture}},
     {{"Obraz.tbl", "a=1\r\n"}, {"Obraz.txt", "x"}, {"Obraz1.bmp", smallPicture}},
     {{QStringLiteral("a"), QStringLiteral("1")}},
     QStringLiteral("x"),
     true,
     {{"Obraz.tbl", "a=1\r\n", false},
      {"Obraz.txt", "x", false},
      {"Obraz1.bmp", smallPicture, false}}},
    // Entries that are no member stay in the card file: a file of another name, a hidden one,
    // one in a folder.
    {"OnlyTheMembersAreUnpacked",
     "Dopis.krt",
     {{"Dopis.tbl", ""},
      {"Dopis.txt", "text"},
      {"priloha.doc", "ciz\xED"},
      {".Dopis.txt", "skryt\xE1"},
      {"sub/Dopis.tbl", "jin\xE1=1\r\n"}},
     {{"Dopis.tbl", ""}, {"Dopis.txt", "text"}},
     {},
     QStringLiteral("text"),
     false,
     {{"Dopis.tbl", "", false}, {"Dopis.txt", "text", false}}},
    // A card file copied under a new name keeps its members' old names.
    {"MembersOfAnotherNameAreTheCardsAndAreSavedUnderItsName",
     "Kopie.krt",
     {{"Vizitka.tbl", czechTable}, {"Vizitka.TXT", czechNote}, {"Vizitka1.bmp", smallPicture}},
     {{"Kopie.tbl", czechTable}, {"Kopie.txt", czechNote}, {"Kopie1.bmp", smallPicture}},
     czechLines,
     czechNoteText,
     true,
     {{"Kopie.tbl", czechTable, false},
      {"Kopie.txt", czechNote, false},
      {"Kopie1.bmp", smallPicture, false}}},
    {"MembersOfTheCardsOwnNameWinOverThoseOfAnother",
     "Nový.krt",
     {{"Stary.tbl", "a=1\r\n"}, {"Stary.txt", "star\xE1"}, {"NOVÝ.txt", "nov\xE1"}},
     {{"Nový.tbl", ""}, {"Nový.txt", "nov\xE1"}},
     {},
     QStringLiteral("nová"),
     false,
     {{"Nový.tbl", "", true}, {"Nový.txt", "nov\xE1", true}}},
    // Windows stores the Czech letters of entry names in the DOS code page without the UTF-8
    // flag: "P\xFD\xA1tel" is "Přítel" in CP852.
    {"CzechNameInTheDosCodePage",
     "Přítel.krt",
     {{"P\xFD\xA1tel.tbl", czechTable},
      {"P\xFD\xA1tel.txt", czechNote},
      {"P\xFD\xA1tel1.bmp", smallPicture}},
     {{"Přítel.tbl", czechTable}, {"Přítel.txt", czechNote}, {"Přítel1.bmp", smallPicture}},
     czechLines,
     czechNoteText,
     true,
     {{"Přítel.tbl", czechTable, true},
      {"Přítel.txt", czechNote, true},
      {"Přítel1.bmp", smallPicture, true}}},
    // "Děčín" in CP852 holds a byte pair that is valid UTF-8 ("\xD8\x9F"), and the picture's
    // name is in capitals: "DĚČÍN1.BMP".
    {"CzechNameInTheDosCodePageThatLooksPartlyLikeUtf8",
     "Děčín.krt",
     {{"D\xD8\x9F\xA1n.tbl", "m=1\r\n"},
      {"D\xD8\x9F\xA1n.txt", ""},
      {"D\xB7\xAC\xD6N1.BMP", smallPicture}},
     {{"Děčín.tbl", "m=1\r\n"}, {"Děčín.txt", ""}, {"Děčín1.bmp", smallPicture}},
     {{QStringLiteral("m"), QStringLiteral("1")}},
     QString(),
     true,
     {{"Děčín.tbl", "m=1\r\n", true}, {"Děčín.txt", "", true}, {"Děčín1.bmp", smallPicture, true}}},
    // A card named on Linux with a "\" in its name: the members are its own, not files in a
    // folder of a Windows archive.
    {"ABackslashInTheCardsOwnName",
     "back\\slash.krt",
     {{"back\\slash.tbl", "a=1\r\n"}, {"back\\slash.txt", "p"}, {"back\\slash1.bmp", smallPicture}},
     {{"back\\slash.tbl", "a=1\r\n"}, {"back\\slash.txt", "p"}, {"back\\slash1.bmp", smallPicture}},
     {{QStringLiteral("a"), QStringLiteral("1")}},
     QStringLiteral("p"),
     true,
     {{"back\\slash.tbl", "a=1\r\n", false},
      {"back\\slash.txt", "p", false},
      {"back\\slash1.bmp", smallPicture, false}}},
    {"Utf8NameWithoutTheFlag",
     "Čáp.krt",
     {{"Čáp.tbl", "k=v\r\n"}, {"Čáp.txt", "n"}},
     {{"Čáp.tbl", "k=v\r\n"}, {"Čáp.txt", "n"}},
     {{QStringLiteral("k"), QStringLiteral("v")}},
     QStringLiteral("n"),
     false,
     {{"Čáp.tbl", "k=v\r\n", true}, {"Čáp.txt", "n", true}}},
};

// The engine decodes names without the UTF-8 flag by the process locale: byte by byte in the C
// locale (the plain test process), as UTF-8 in a UTF-8 locale (the program under Qt).
class CardShapes : public CardWorkspaceTest,
                   public ::testing::WithParamInterface<std::tuple<ShapeCase, const char*>> {
protected:
    void SetUp() override {
        savedLocale_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, std::get<1>(GetParam())), nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, savedLocale_.c_str()); }

private:
    std::string savedLocale_;
};

TEST_P(CardShapes, OpenSaveAndOpenAgain) {
    const ShapeCase& c = std::get<0>(GetParam());
    if (c.stored.empty())
        writeEmptyCard(c.cardFile);
    else
        writeForeignZip(card(c.cardFile), c.stored);

    ASSERT_TRUE(open(c.cardFile)) << prompts.errors.join(u'\n').toStdString();
    const QString cardName = QString::fromStdString(c.cardFile).chopped(4);
    EXPECT_EQ(workFiles(), c.workAfterOpen);
    EXPECT_EQ(editor.lines, c.lines);
    EXPECT_EQ(editor.note, c.note);
    EXPECT_EQ(editor.showsPlaceholder, !c.picture);
    EXPECT_EQ(editor.picture.toStdString(), c.picture ? smallPicture : std::string());
    EXPECT_EQ(editor.caption, QStringLiteral("Vorkelund Kartotéka - ") + cardName);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(editor.shownOpen);
    EXPECT_EQ(state.currentCardName, cardName);
    EXPECT_FALSE(state.modified);

    workspace.saveCard();
    EXPECT_EQ(readZip(card(c.cardFile)), c.saved);

    // Our own card opens to the same members.
    Files expected;
    for (const ZipEntry& entry : c.saved)
        expected[entry.name] = entry.data;
    ASSERT_TRUE(open(c.cardFile));
    EXPECT_EQ(workFiles(), expected);
    EXPECT_EQ(editor.lines, c.lines);
    EXPECT_TRUE(prompts.allBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardShapes,
    ::testing::Combine(::testing::ValuesIn(shapeCases), ::testing::Values("C", "C.UTF-8")),
    [](const auto& testInfo) {
        return std::string(std::get<0>(testInfo.param).label) +
               (std::string(std::get<1>(testInfo.param)) == "C" ? "_CLocale" : "_Utf8Locale");
    });

TEST_F(CardWorkspaceTest, NothingOfThePreviousCardStaysInTheWorkFolder) {
    writeForeignZip(card("Prvni.krt"), {{"Prvni.tbl", "a=1\r\n"},
                                        {"Prvni.txt", "x"},
                                        {"Prvni1.bmp", smallPicture},
                                        {"navic.dat", "y"}});
    writeForeignZip(card("Druha.krt"), {{"Druha.tbl", "b=2\r\n"}});
    ASSERT_TRUE(open("Prvni.krt"));
    ASSERT_TRUE(open("Druha.krt"));
    EXPECT_EQ(workFiles(), (Files{{"Druha.tbl", "b=2\r\n"}, {"Druha.txt", ""}}));
    EXPECT_TRUE(editor.showsPlaceholder);
}

// Opening a card whose file is gone says so and leaves the card shown as it was: open, its edits
// kept, its work files (the picture) in place, so that a save stores it whole under its own name.
TEST_F(CardWorkspaceTest, AMissingCardFileIsReportedAndTheCardShownStaysWithItsEdits) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde1.bmp", smallPicture}});
    ASSERT_TRUE(open("Zde.krt"));
    const QString zde = state.cardFolder + QStringLiteral("Zde.krt");
    editor.note = QStringLiteral("změna");
    state.modified = true;
    state.autoSave = false;
    prompts.questionAnswers = {false}; // the edits are not saved before the other card

    EXPECT_TRUE(open("Smazaná.krt"));

    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("(L) Soubor nenalezen - ") +
                                            state.cardFolder + QStringLiteral("Smazaná.krt")});
    EXPECT_EQ(state.currentCardPath, zde);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(editor.note, QStringLiteral("změna"));
    EXPECT_EQ(workFiles().count("Zde1.bmp"), 1u);

    workspace.saveCard();
    EXPECT_EQ(readZip(card("Zde.krt")), (std::vector<ZipEntry>{{"Zde.tbl", "a=1\r\n", false},
                                                               {"Zde.txt", "zm\xECna", false},
                                                               {"Zde1.bmp", smallPicture, false}}));
    EXPECT_FALSE(fs::exists(card("Smazaná.krt")));
}

// ---- The card file changed or deleted on disk while the card is open (another copy of the
// program on the same card folder, a file manager, a sync tool): never written over silently.

// The questions as asked, with their buttons, and the answers by button.
const QString deletedQuestion =
    QStringLiteral("Karta \"Zde\" byla mezitím smazána.\n\n"
                   "Uložit znovu: karta \"Zde\" se vytvoří znovu s vaším obsahem.\n"
                   "Zrušit: nic se neuloží a karta zůstane otevřená i s vašimi změnami."
                   "|Uložit znovu|Zrušit");
QString changedQuestion(const QString& ownVersion = QStringLiteral("Zde (moje změny)")) {
    return QStringLiteral("Karta \"Zde\" byla mezitím změněna jinde.\n\n"
                          "Přepsat: vaše změny se uloží do karty \"Zde\" a změny provedené "
                          "jinde se ztratí.\n"
                          "Uložit jako novou: vaše změny se uloží jako nová karta \"") +
           ownVersion +
           QStringLiteral("\" a karta \"Zde\" zůstane tak, jak byla změněna jinde.\n"
                          "Zrušit: nic se neuloží a karta zůstane otevřená i s vašimi změnami."
                          "|Přepsat|Uložit jako novou|Zrušit");
}
enum Answer { Overwrite = 0, KeepBoth = 1, Cancel = 2 };
enum DeletedAnswer { StoreAnew = 0, CancelStoring = 1 };

struct DeletedCase {
    const char* label;
    bool answer;
    friend void PrintTo(const DeletedCase& c, std::ostream* out) { *out << c.label; }
};

class CardDeletedWhileOpen : public CardWorkspaceTest,
                             public ::testing::WithParamInterface<DeletedCase> {};

TEST_P(CardDeletedWhileOpen, SaveOffersToStoreItAnew) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde1.bmp", smallPicture}});
    ASSERT_TRUE(open("Zde.krt"));
    fs::remove(card("Zde.krt"));
    editor.note = QStringLiteral("změna");
    state.modified = true;
    prompts.choiceAnswers = {GetParam().answer ? StoreAnew : CancelStoring};

    workspace.saveCard();

    EXPECT_EQ(prompts.choices, QStringList{deletedQuestion});
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(state.cardOpen);
    if (GetParam().answer) {
        EXPECT_EQ(readZip(card("Zde.krt")),
                  (std::vector<ZipEntry>{{"Zde.tbl", "a=1\r\n", false},
                                         {"Zde.txt", "zm\xECna", false},
                                         {"Zde1.bmp", smallPicture, false}}));
        EXPECT_FALSE(state.modified);
    } else {
        EXPECT_FALSE(fs::exists(card("Zde.krt")));
        EXPECT_TRUE(state.modified);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CardDeletedWhileOpen,
                         ::testing::Values(DeletedCase{"Yes", true}, DeletedCase{"No", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Leaving the program with automatic saving asks the same, and Yes stores the edits.
TEST_F(CardWorkspaceTest, ACardDeletedWhileOpenIsStoredAnewOnTheWayOut) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}});
    ASSERT_TRUE(open("Zde.krt"));
    fs::remove(card("Zde.krt"));
    editor.note = QStringLiteral("změna");
    state.modified = true;
    state.autoSave = true;
    prompts.choiceAnswers = {StoreAnew};

    leaveProgram();

    EXPECT_EQ(prompts.choices, QStringList{deletedQuestion});
    EXPECT_EQ(readZip(card("Zde.krt")).at(1), (ZipEntry{"Zde.txt", "zm\xECna", false}));
    EXPECT_EQ(processEnd.exitCodes, std::deque<int>{0});
}

// Cancel keeps the user on the card with the edits: the other card is not opened, and the list
// shows the card that stayed open.
TEST_F(CardWorkspaceTest, ACardDeletedWhileOpenKeepsTheUserOnItAfterCancel) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}});
    writeForeignZip(card("Jina.krt"), {{"Jina.tbl", "b=2\r\n"}});
    ASSERT_TRUE(open("Zde.krt"));
    fs::remove(card("Zde.krt"));
    editor.note = QStringLiteral("změna");
    state.modified = true;
    state.autoSave = true;

    ASSERT_TRUE(open("Jina.krt"));

    EXPECT_EQ(prompts.choices, QStringList{deletedQuestion});
    EXPECT_EQ(state.currentCardName, QStringLiteral("Zde"));
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(editor.note, QStringLiteral("změna"));
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(editor.selected.isEmpty()) << "Zde.krt is gone from the folder";
    EXPECT_FALSE(fs::exists(card("Zde.krt")));
}

// Waits until a file written now gets a later change time than the file has, so that a change
// made next cannot hide inside the file system's clock tick.
void waitForTheFileClockToPass(const fs::path& file) {
    struct stat card {};
    ASSERT_EQ(::stat(file.c_str(), &card), 0);
    const fs::path probe = file.string() + ".clock";
    for (;;) {
        writeFile(probe, "x");
        struct stat now {};
        ASSERT_EQ(::stat(probe.c_str(), &now), 0);
        if (now.st_ctim.tv_sec != card.st_ctim.tv_sec ||
            now.st_ctim.tv_nsec != card.st_ctim.tv_nsec)
            break;
    }
    fs::remove(probe);
}

// The other writers, each writing "b=2" where the card had "a=1".
void anotherCopySaves(const fs::path& cardFile) {
    // A new file renamed over the card, as this program and careful tools save.
    const fs::path fresh = cardFile.string() + ".new";
    writeForeignZip(fresh, {{"Zde.tbl", "b=2\r\n"}});
    fs::rename(fresh, cardFile);
}

void fileManagerCopiesOverIt(const fs::path& cardFile) {
    // Written in place, longer than before.
    writeForeignZip(cardFile, {{"Zde.tbl", "b=2\r\n"}, {"Zde.txt", "jejich"}});
}

void syncToolKeepsSizeAndTime(const fs::path& cardFile) {
    // Written in place with the same size, and the old modification time put back.
    struct stat before {};
    ASSERT_EQ(::stat(cardFile.c_str(), &before), 0);
    std::string bytes = readFile(cardFile);
    writeForeignZip(cardFile, {{"Zde.tbl", "b=2\r\n"}});
    ASSERT_EQ(readFile(cardFile).size(), bytes.size());
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, cardFile.c_str(), times, 0), 0);
}

struct ChangedCase {
    const char* label;
    void (*otherWriter)(const fs::path&);
    Answer answer;
    friend void PrintTo(const ChangedCase& c, std::ostream* out) { *out << c.label; }
};

class CardChangedElsewhere : public CardWorkspaceTest,
                             public ::testing::WithParamInterface<ChangedCase> {};

// A card of the offered name made while the question is open is never written over.
TEST_F(CardWorkspaceTest, KeepingBothVersionsNeverWritesOverACardMadeWhileAsked) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}});
    ASSERT_TRUE(open("Zde.krt"));
    waitForTheFileClockToPass(card("Zde.krt"));
    anotherCopySaves(card("Zde.krt"));
    editor.note = QStringLiteral("moje");
    state.modified = true;
    const fs::path offered = card("Zde (moje změny).krt");
    prompts.whileChoiceIsOpen = [&] { writeForeignZip(offered, {{"x.tbl", "c=3\r\n"}}); };
    prompts.choiceAnswers = {KeepBoth};

    EXPECT_TRUE(workspace.saveCard());

    EXPECT_EQ(prompts.choices, QStringList{changedQuestion()});
    EXPECT_EQ(readZip(offered), (std::vector<ZipEntry>{{"x.tbl", "c=3\r\n", false}}));
    const fs::path own = card("Zde (moje změny 2).krt");
    EXPECT_EQ(readZip(own).at(1), (ZipEntry{"Zde (moje změny 2).txt", "moje", true}));
    EXPECT_EQ(state.currentCardName, QStringLiteral("Zde (moje změny 2)"));
}

TEST_P(CardChangedElsewhere, SaveAsksBeforeWritingOverIt) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}});
    ASSERT_TRUE(open("Zde.krt"));
    waitForTheFileClockToPass(card("Zde.krt"));
    GetParam().otherWriter(card("Zde.krt"));
    const std::string theirs = readFile(card("Zde.krt"));
    editor.note = QStringLiteral("moje");
    state.modified = true;
    prompts.choiceAnswers = {GetParam().answer};

    EXPECT_EQ(workspace.saveCard(), GetParam().answer != Cancel);

    EXPECT_EQ(prompts.choices, QStringList{changedQuestion()});
    EXPECT_TRUE(state.cardOpen);
    switch (GetParam().answer) {
    case Overwrite:
        EXPECT_EQ(readZip(card("Zde.krt")).at(1), (ZipEntry{"Zde.txt", "moje", false}));
        EXPECT_FALSE(state.modified);
        // Written by us now: the next save does not ask again.
        workspace.saveCard();
        EXPECT_EQ(prompts.choices.size(), 1);
        break;
    case KeepBoth: {
        // Both versions are kept: theirs in the card, the edits in a new card beside it, which
        // is the open card from now on, listed and selected.
        EXPECT_EQ(readFile(card("Zde.krt")), theirs);
        const fs::path own = card("Zde (moje změny).krt");
        EXPECT_EQ(readZip(own), (std::vector<ZipEntry>{{"Zde (moje změny).tbl", "a=1\r\n", true},
                                                       {"Zde (moje změny).txt", "moje", true}}));
        EXPECT_EQ(state.currentCardName, QStringLiteral("Zde (moje změny)"));
        EXPECT_EQ(state.currentCardPath, QString::fromStdString(own.string()));
        EXPECT_EQ(editor.selected, QStringLiteral("Zde (moje změny).krt"));
        EXPECT_TRUE(editor.caption.endsWith(QStringLiteral(" - Zde (moje změny)")));
        EXPECT_FALSE(state.modified);
        editor.note = QStringLiteral("moje další");
        workspace.saveCard();
        EXPECT_EQ(prompts.choices.size(), 1);
        EXPECT_EQ(readZip(own).at(1), (ZipEntry{"Zde (moje změny).txt", "moje dal\x9A\xED", true}));
        EXPECT_EQ(readFile(card("Zde.krt")), theirs);
        break;
    }
    case Cancel:
        EXPECT_EQ(readFile(card("Zde.krt")), theirs);
        EXPECT_FALSE(fs::exists(card("Zde (moje změny).krt")));
        EXPECT_TRUE(state.modified);
        EXPECT_EQ(editor.note, QStringLiteral("moje"));
        EXPECT_EQ(state.currentCardName, QStringLiteral("Zde"));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CardChangedElsewhere,
    ::testing::Values(
        ChangedCase{"AnotherCopySaves_Cancel", anotherCopySaves, Cancel},
        ChangedCase{"AnotherCopySaves_Overwrite", anotherCopySaves, Overwrite},
        ChangedCase{"AnotherCopySaves_KeepBoth", anotherCopySaves, KeepBoth},
        ChangedCase{"FileManagerCopiesOverIt_Cancel", fileManagerCopiesOverIt, Cancel},
        ChangedCase{"SyncToolKeepsSizeAndTime_Cancel", syncToolKeepsSizeAndTime, Cancel}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Two copies of the program on one card folder: the second save must not silently drop the
// first copy's edits.
TEST_F(CardWorkspaceTest, TwoCopiesOnOneCardFolderDoNotLoseEachOthersEdits) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde.txt", "p\xF9vodn\xED"}});
    TempFolder otherProgram;
    fs::create_directories(otherProgram.path() / "TEMP");
    AppState otherState;
    otherState.cardFolder = state.cardFolder;
    otherState.workFolder = QString::fromStdString(otherProgram.withSlash() + "TEMP/");
    ScriptedPrompts otherPrompts;
    MemoryEditor otherEditor{otherState};
    CardWorkspace other{otherState, otherPrompts, processEnd, otherEditor,
                        QString::fromStdString(otherProgram.withSlash())};
    ASSERT_TRUE(open("Zde.krt"));
    otherEditor.selected = QStringLiteral("Zde.krt");
    other.openSelectedCard();

    otherEditor.note = QStringLiteral("jejich");
    otherState.modified = true;
    other.saveCard();
    editor.note = QStringLiteral("moje");
    state.modified = true;
    workspace.saveCard(); // answered as Escape does: the queue is empty

    EXPECT_TRUE(otherPrompts.allBoxes().isEmpty());
    EXPECT_EQ(prompts.choices, QStringList{changedQuestion()});
    EXPECT_EQ(readZip(card("Zde.krt")).at(1), (ZipEntry{"Zde.txt", "jejich", false}));
}

// Leaving a card whose file was changed elsewhere: the open of another card and the exit, with
// automatic saving or after Yes to saving. No answer drops the edits: Cancel stays on the card,
// the other two store them and go on.
struct ChangedLeaveCase {
    const char* label;
    bool exit;
    bool autoSave;
    Answer answer;
    friend void PrintTo(const ChangedLeaveCase& c, std::ostream* out) { *out << c.label; }
};

class LeavingACardChangedElsewhere : public CardWorkspaceTest,
                                     public ::testing::WithParamInterface<ChangedLeaveCase> {};

TEST_P(LeavingACardChangedElsewhere, NeverDropsTheEdits) {
    const ChangedLeaveCase& c = GetParam();
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde1.bmp", smallPicture}});
    writeForeignZip(card("Jina.krt"), {{"Jina.tbl", "b=2\r\n"}});
    // An earlier own version is there already: the new one takes the next free name.
    writeForeignZip(card("zde (MOJE ZMĚNY).krt"), {{"x.tbl", "c=3\r\n"}});
    ASSERT_TRUE(open("Zde.krt"));
    waitForTheFileClockToPass(card("Zde.krt"));
    anotherCopySaves(card("Zde.krt"));
    const std::string theirs = readFile(card("Zde.krt"));
    editor.note = QStringLiteral("moje");
    state.modified = true;
    state.autoSave = c.autoSave;
    if (!c.autoSave)
        prompts.questionAnswers = {true};
    prompts.choiceAnswers = {c.answer};

    if (c.exit)
        leaveProgram();
    else
        ASSERT_TRUE(open("Jina.krt"));

    EXPECT_EQ(prompts.choices, QStringList{changedQuestion(QStringLiteral("Zde (moje změny 2)"))});
    const bool left = c.answer != Cancel;
    EXPECT_EQ(processEnd.exitCodes.size(), c.exit && left ? 1u : 0u);
    if (!c.exit) {
        EXPECT_EQ(state.currentCardName, left ? QStringLiteral("Jina") : QStringLiteral("Zde"));
        EXPECT_EQ(editor.selected, left ? QStringLiteral("Jina.krt") : QStringLiteral("Zde.krt"));
    }
    if (!left) {
        EXPECT_TRUE(state.cardOpen);
        EXPECT_TRUE(state.modified);
        EXPECT_EQ(editor.note, QStringLiteral("moje"));
        EXPECT_EQ(workFiles().count("Zde1.bmp"), 1u);
    }
    const fs::path own = card("Zde (moje změny 2).krt");
    EXPECT_EQ(fs::exists(own), c.answer == KeepBoth);
    if (c.answer == KeepBoth) {
        EXPECT_EQ(readFile(card("Zde.krt")), theirs);
        EXPECT_EQ(readZip(own),
                  (std::vector<ZipEntry>{{"Zde (moje změny 2).tbl", "a=1\r\n", true},
                                         {"Zde (moje změny 2).txt", "moje", true},
                                         {"Zde (moje změny 2)1.bmp", smallPicture, true}}));
    } else if (c.answer == Overwrite) {
        EXPECT_EQ(readZip(card("Zde.krt")).at(1), (ZipEntry{"Zde.txt", "moje", false}));
    } else {
        EXPECT_EQ(readFile(card("Zde.krt")), theirs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LeavingACardChangedElsewhere,
    ::testing::Values(ChangedLeaveCase{"OpenAnother_AutoSave_Cancel", false, true, Cancel},
                      ChangedLeaveCase{"OpenAnother_AutoSave_KeepBoth", false, true, KeepBoth},
                      ChangedLeaveCase{"OpenAnother_Asked_Overwrite", false, false, Overwrite},
                      ChangedLeaveCase{"OpenAnother_Asked_Cancel", false, false, Cancel},
                      ChangedLeaveCase{"Exit_AutoSave_Cancel", true, true, Cancel},
                      ChangedLeaveCase{"Exit_Asked_Cancel", true, false, Cancel},
                      ChangedLeaveCase{"Exit_Asked_KeepBoth", true, false, KeepBoth},
                      ChangedLeaveCase{"Exit_AutoSave_Overwrite", true, true, Overwrite}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(CardWorkspaceTest, OpenWithNothingSelectedLeavesTheOpenCardAlone) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde1.bmp", smallPicture}});
    ASSERT_TRUE(open("Zde.krt"));
    const Files members = workFiles();
    editor.note = QStringLiteral("změna");
    state.modified = true;

    ASSERT_TRUE(open(""));

    EXPECT_TRUE(prompts.allBoxes().isEmpty());
    EXPECT_EQ(workFiles(), members);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(editor.note, QStringLiteral("změna"));
}

// The editor holds what the user typed or pasted, of any length; a save never stores a member
// that opening would refuse as too large: it says why and keeps the edits and the card file.
// At the limit the card saves and opens again.
struct OversizedMemberCase {
    const char* label;
    qsizetype tableBytes;
    qsizetype noteBytes;
    const char* error; // empty when the save goes through
    friend void PrintTo(const OversizedMemberCase& c, std::ostream* out) { *out << c.label; }
};

class OversizedMember : public CardWorkspaceTest,
                        public ::testing::WithParamInterface<OversizedMemberCase> {};

TEST_P(OversizedMember, IsNotStoredAndTheEditsStay) {
    const OversizedMemberCase& c = GetParam();
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde.txt", "p"}});
    ASSERT_TRUE(open("Zde.krt"));
    const std::string before = readFile(card("Zde.krt"));
    // "k=" and CR LF around the value make a table line of tableBytes.
    editor.lines = {{QStringLiteral("k"), QString(c.tableBytes - 4, u'x')}};
    editor.note = QString(c.noteBytes, u'y');
    state.modified = true;

    const bool saved = guard.run([this] { workspace.saveCard(); });

    if (std::string(c.error).empty()) {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(open("Zde.krt"));
        EXPECT_EQ(editor.note.size(), c.noteBytes);
    } else {
        EXPECT_FALSE(saved);
        EXPECT_EQ(prompts.errors, QStringList{QString::fromUtf8(c.error)});
        EXPECT_EQ(readFile(card("Zde.krt")), before);
        EXPECT_TRUE(state.modified);
        EXPECT_EQ(editor.note.size(), c.noteBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedMember,
    ::testing::Values(
        OversizedMemberCase{"BothAtTheirLimits", 131072, 131072, ""},
        OversizedMemberCase{"NoteOverItsLimit", 10, 146013,
                            "Karta \"Zde\" nebyla uložena: její poznámka má 146\u00A0013\u00A0"
                            "bajtů, víc než povolených 128\u00A0kB, a karta by se pak nedala "
                            "otevřít. Zkraťte ji."},
        OversizedMemberCase{"TableOverItsLimit", 131073, 10,
                            "Karta \"Zde\" nebyla uložena: její tabulka má 131\u00A0073\u00A0"
                            "bajtů, víc než povolených 128\u00A0kB, a karta by se pak nedala "
                            "otevřít. Zkraťte ji."}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Letters Windows-1250 cannot hold would come back from the card as "?": the save names them
// and stores nothing, and the edits stay for the user to mend.
TEST_F(CardWorkspaceTest, LettersTheCardCannotHoldAreNamedAndNothingIsStored) {
    writeForeignZip(card("Zde.krt"), {{"Zde.tbl", "a=1\r\n"}, {"Zde.txt", "p"}});
    ASSERT_TRUE(open("Zde.krt"));
    const std::string before = readFile(card("Zde.krt"));
    for (const bool inTable : {true, false}) {
        editor.lines = {{QStringLiteral("a"), inTable ? QStringLiteral("Ωmega ≥ Ω") : QString()}};
        editor.note = inTable ? QStringLiteral("p") : QStringLiteral("ivan Ωд≥");
        state.modified = true;
        prompts.errors.clear();

        EXPECT_FALSE(guard.run([this] { workspace.saveCard(); }));

        const QString expected =
            inTable ? QStringLiteral("Karta \"Zde\" nebyla uložena: její tabulka obsahuje znaky, "
                                     "které karta neumí uložit: Ω ≥. Odstraňte je nebo je "
                                     "nahraďte, jinak by se uložily jako otazníky.")
                    : QStringLiteral("Karta \"Zde\" nebyla uložena: její poznámka obsahuje znaky, "
                                     "které karta neumí uložit: Ω д ≥. Odstraňte je nebo je "
                                     "nahraďte, jinak by se uložily jako otazníky.");
        EXPECT_EQ(prompts.errors, QStringList{expected});
        EXPECT_EQ(readFile(card("Zde.krt")), before);
        EXPECT_TRUE(state.modified);
    }
}

TEST_F(CardWorkspaceTest, TwoSavesInARowWriteTheSameEntries) {
    writeForeignZip(card("Zde.krt"),
                    {{"Zde.tbl", "a=1\r\n"}, {"Zde.txt", "x"}, {"Zde1.bmp", smallPicture}});
    ASSERT_TRUE(open("Zde.krt"));
    workspace.saveCard();
    const std::vector<ZipEntry> first = readZip(card("Zde.krt"));

    workspace.saveCard();

    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(readZip(card("Zde.krt")), first);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(prompts.allBoxes().isEmpty());
}

// ---- A card that fails to open is never written.

struct BrokenCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.label; }
};

void writeNotAnArchive(const fs::path& file) {
    writeFile(file, "Toto není archiv, jen text.\r\n");
}

void writeCutShort(const fs::path& file) {
    writeForeignZip(file, {{"Vadna.tbl", std::string(5000, 'a') + "=1\r\n"}, {"Vadna.txt", "x"}});
    const std::string bytes = readFile(file);
    writeFile(file, bytes.substr(0, bytes.size() / 2));
}

// A stored entry with one byte of its data changed: its CRC no longer matches.
void writeDamagedMember(const fs::path& file) {
    writeForeignZip(file, {{"Vadna.tbl", "klic=hodnota\r\n"}}, false);
    std::string bytes = readFile(file);
    const std::size_t data = bytes.find("klic=");
    ASSERT_NE(data, std::string::npos);
    bytes[data] = 'K';
    writeFile(file, bytes);
}

class BrokenCards : public CardWorkspaceTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCards, FailedOpenEndsWithNoCardOpenAndNothingIsSavedIntoIt) {
    writeForeignZip(card("Dobra.krt"), {{"Dobra.tbl", "a=1\r\n"}, {"Dobra.txt", "dobr\xE1"}});
    GetParam().make(card("Vadna.krt"));
    const std::string brokenBytes = readFile(card("Vadna.krt"));
    ASSERT_TRUE(open("Dobra.krt"));

    EXPECT_FALSE(open("Vadna.krt"));
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_FALSE(state.cardOpen);
    EXPECT_FALSE(editor.shownOpen);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(workFiles().empty());

    // Whatever marks the editor changed now, neither F2 nor leaving with automatic saving
    // writes the editor's content anywhere.
    editor.note = QStringLiteral("obsah jiné karty");
    state.modified = true;
    state.autoSave = true;
    workspace.saveCard();
    ASSERT_TRUE(open("Dobra.krt"));
    EXPECT_EQ(readFile(card("Vadna.krt")), brokenBytes);
    EXPECT_EQ(editor.note, QStringLiteral("dobrá"));
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(prompts.errors.size(), 1);
}

// A failed open says which card failed, then why, in Czech.
TEST_F(CardWorkspaceTest, AFailedOpenNamesTheCardAndItsReason) {
    const std::pair<void (*)(const fs::path&), const char*> cases[] = {
        {writeNotAnArchive, "Kartu \"Vadna\" nelze otevřít: Data nejsou v očekávaném formátu."},
        {writeDamagedMember,
         "Kartu \"Vadna\" nelze otevřít: Nelze rozbalit \"Vadna.tbl\": chyba CRC."},
    };
    for (const auto& [make, error] : cases) {
        SCOPED_TRACE(error);
        make(card("Vadna.krt"));
        prompts.errors.clear();
        EXPECT_FALSE(open("Vadna.krt"));
        EXPECT_EQ(prompts.errors, QStringList{QString::fromUtf8(error)});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCards,
                         ::testing::Values(BrokenCase{"NotAnArchive", writeNotAnArchive},
                                           BrokenCase{"CutShort", writeCutShort},
                                           BrokenCase{"DamagedMember", writeDamagedMember}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// ---- A save that fails half way.

// Files written by this process may not grow beyond a limit while it lives; writing past it
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// A small tmpfs on a folder, for a file system that really fills up; only where this process
// may mount one (as root), and taken away again at the end.
class SmallTmpfs {
public:
    SmallTmpfs(const fs::path& folder, std::size_t bytes) : folder_(folder) {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + std::to_string(bytes)).c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    void grow(std::size_t bytes) {
        ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                          ("size=" + std::to_string(bytes)).c_str()),
                  0);
    }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A work folder that cannot take the card's files: the reason alone would not say that it was
// the opening of this card that failed.
TEST_F(CardWorkspaceTest, AnOpenIntoAFullWorkFolderNamesTheCard) {
    writeForeignZip(card("Velka.krt"),
                    {{"Velka.tbl", "a=1\r\n"}, {"Velka1.bmp", bitmap(320, 240, 5, true)}}, false);
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(open("Velka.krt"));
    }
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(QStringLiteral("Kartu \"Velka\" nelze otevřít: ")))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("Soubor je příliš velký")))
        << prompts.errors[0].toStdString();
    EXPECT_FALSE(state.cardOpen);
}

enum class FullDisk { FileSizeLimit, SmallTmpfs };

struct FullDiskCase {
    const char* label;
    FullDisk disk;
    friend void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.label; }
};

class SaveOntoAFullDisk : public CardWorkspaceTest,
                          public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(SaveOntoAFullDisk, SaysWhichCardWasNotSavedAndLetsTheUserLeave) {
    std::optional<SmallTmpfs> tmpfs;
    if (GetParam().disk == FullDisk::SmallTmpfs) {
        tmpfs.emplace(root.path() / "FILES", 320 * 1024);
        if (!tmpfs->mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // A picture no compressor can shrink: the card takes most of the small file system, and a
    // second copy of it (the save's new file) does not fit.
    const std::string picture = bitmap(320, 240, 5, true);
    // Made outside and copied in: the zip tool needs room of its own while it writes.
    writeForeignZip(root.path() / "Velka.krt",
                    {{"Velka.tbl", "a=1\r\n"}, {"Velka.txt", "star\xE1"}, {"Velka1.bmp", picture}},
                    false);
    fs::copy_file(root.path() / "Velka.krt", card("Velka.krt"));
    ASSERT_TRUE(open("Velka.krt"));
    const std::string oldCard = readFile(card("Velka.krt"));
    editor.note = QStringLiteral("nová");
    state.modified = true;
    state.autoSave = true;
    // The system's reason in the user's language, as the desktop gives it.
    const std::string reason = GetParam().disk == FullDisk::SmallTmpfs ? "Na disku není dost místa"
                                                                       : "Soubor je příliš velký";
    prompts.questionAnswers = {false, true};

    std::optional<FileSizeLimit> limit;
    if (GetParam().disk == FullDisk::FileSizeLimit)
        limit.emplace(64 * 1024);
    EXPECT_FALSE(guard.run([this] { workspace.saveCard(); }));
    // Leaving with automatic saving saves first; the failed save asks, No stays, Yes leaves.
    leaveProgram();
    EXPECT_TRUE(processEnd.exitCodes.empty());
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(editor.note, QStringLiteral("nová"));
    EXPECT_EQ(readFile(work("Velka1.bmp")), picture);
    leaveProgram();
    limit.reset();

    ASSERT_EQ(prompts.errors.size(), 1);
    const QString notSaved = QStringLiteral("Karta \"Velka\" nebyla uložena: ");
    EXPECT_TRUE(prompts.errors[0].startsWith(notSaved)) << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(QString::fromUtf8(reason)))
        << prompts.errors[0].toStdString();
    ASSERT_EQ(prompts.questions.size(), 2);
    for (const QString& question : prompts.questions) {
        EXPECT_TRUE(question.startsWith(notSaved)) << question.toStdString();
        EXPECT_TRUE(question.endsWith(
            QStringLiteral("\n\nUkončit program bez uložení? Změny v kartě se ztratí.")))
            << question.toStdString();
    }
    EXPECT_EQ(processEnd.exitCodes, std::deque<int>{0});
    EXPECT_EQ(readFile(card("Velka.krt")), oldCard);
    std::vector<std::string> cardFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(root.path() / "FILES"))
        cardFolder.push_back(entry.path().filename().string());
    EXPECT_EQ(cardFolder, std::vector<std::string>{"Velka.krt"});
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveOntoAFullDisk,
                         ::testing::Values(FullDiskCase{"FileSizeLimit", FullDisk::FileSizeLimit},
                                           FullDiskCase{"SmallTmpfs", FullDisk::SmallTmpfs}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// With room on the disk again the same edits are saved.
TEST_F(CardWorkspaceTest, SaveThatFailedHalfWaySavesTheSameEditsOnceThereIsRoom) {
    writeForeignZip(
        card("Velka.krt"),
        {{"Velka.tbl", "a=1\r\n"}, {"Velka.txt", "stará"}, {"Velka1.bmp", smallPicture}});
    ASSERT_TRUE(open("Velka.krt"));
    const std::string noise = bitmap(320, 240, 7, true);
    writeFile(work("Velka1.bmp"), noise);
    editor.note = QStringLiteral("nová");
    state.modified = true;
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(guard.run([this] { workspace.saveCard(); }));
    }
    workspace.saveCard();
    EXPECT_EQ(readZip(card("Velka.krt")), (std::vector<ZipEntry>{{"Velka.tbl", "a=1\r\n", false},
                                                                 {"Velka.txt", "nov\xE1", false},
                                                                 {"Velka1.bmp", noise, false}}));
    EXPECT_FALSE(state.modified);
}

// The table's work file cannot be written: nothing is packed, and an open that saves first stops
// with the card left open as it was.
TEST_F(CardWorkspaceTest, WorkFilesThatCannotBeWrittenFailTheSaveAndTheOpenThatRanIt) {
    writeForeignZip(card("Jedna.krt"), {{"Jedna.tbl", "a=1\r\n"}, {"Jedna.txt", "p\xF9vodn\xED"}});
    writeForeignZip(card("Dva.krt"), {{"Dva.tbl", "b=2\r\n"}});
    ASSERT_TRUE(open("Jedna.krt"));
    const std::string oldCard = readFile(card("Jedna.krt"));
    fs::remove(work("Jedna.tbl"));
    fs::create_directories(work("Jedna.tbl") / "obsazeno");
    editor.note = QStringLiteral("změna");
    state.modified = true;
    state.autoSave = true;

    EXPECT_FALSE(guard.run([this] { workspace.saveCard(); }));
    EXPECT_FALSE(open("Dva.krt"));

    EXPECT_EQ(prompts.errors.size(), 2);
    EXPECT_EQ(readFile(card("Jedna.krt")), oldCard);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jedna"));
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(editor.lines, (QList<TableLine>{{QStringLiteral("a"), QStringLiteral("1")}}));
    EXPECT_EQ(editor.note, QStringLiteral("změna"));
    EXPECT_EQ(workFiles(), (Files{{"Jedna.txt", "p\xF9vodn\xED"}}));
    // The list shows the card that stayed open, not the one that was not opened.
    EXPECT_EQ(editor.selected, QStringLiteral("Jedna.krt"));
}

// ---- Leaving a modified card: open another one, open it again, or exit.

enum class Leaving { OpenAnother, OpenItAgain, Exit };

struct LeaveCase {
    const char* label;
    bool autoSave;
    bool answer; // the answer to the question, when it is asked
    Leaving by;
    bool asked;
    bool saved;
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.label; }
};

class LeavingAModifiedCard : public CardWorkspaceTest,
                             public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAModifiedCard, SavesOrAsks) {
    const LeaveCase& c = GetParam();
    writeForeignZip(card("Jedna.krt"), {{"Jedna.tbl", "a=1\r\n"}, {"Jedna.txt", "p\xF9vodn\xED"}});
    writeForeignZip(card("Dva.krt"), {{"Dva.tbl", "b=2\r\n"}});
    state.autoSave = c.autoSave;
    ASSERT_TRUE(open("Jedna.krt"));
    editor.note = QStringLiteral("změna");
    state.modified = true;
    prompts.questionAnswers = {c.answer};

    if (c.by == Leaving::Exit)
        leaveProgram();
    else
        ASSERT_TRUE(open(c.by == Leaving::OpenAnother ? "Dva.krt" : "Jedna.krt"));

    EXPECT_EQ(prompts.questions,
              c.asked ? QStringList{QStringLiteral("Uložit změny v \"Jedna\" ?")} : QStringList());
    EXPECT_EQ(readZip(card("Jedna.krt")).at(1).data, c.saved ? "zm\xECna" : "p\xF9vodn\xED");
    if (c.by == Leaving::Exit) {
        EXPECT_EQ(processEnd.exitCodes, std::deque<int>{0});
        EXPECT_TRUE(workFiles().empty());
    } else if (c.by == Leaving::OpenAnother) {
        EXPECT_EQ(editor.lines, (QList<TableLine>{{QStringLiteral("b"), QStringLiteral("2")}}));
        EXPECT_FALSE(state.modified);
    } else {
        // Read again from the card file: the saved edits, or the last saved state.
        EXPECT_EQ(editor.note, c.saved ? QStringLiteral("změna") : QStringLiteral("původní"));
        EXPECT_FALSE(state.modified);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingAModifiedCard,
    ::testing::Values(
        LeaveCase{"OpenWithAutoSave", true, false, Leaving::OpenAnother, false, true},
        LeaveCase{"OpenAskedYes", false, true, Leaving::OpenAnother, true, true},
        LeaveCase{"OpenAskedNo", false, false, Leaving::OpenAnother, true, false},
        LeaveCase{"OpenAgainWithAutoSave", true, false, Leaving::OpenItAgain, false, true},
        LeaveCase{"OpenAgainAskedYes", false, true, Leaving::OpenItAgain, true, true},
        LeaveCase{"OpenAgainAskedNo", false, false, Leaving::OpenItAgain, true, false},
        LeaveCase{"ExitWithAutoSave", true, false, Leaving::Exit, false, true},
        LeaveCase{"ExitAskedYes", false, true, Leaving::Exit, true, true},
        LeaveCase{"ExitAskedNo", false, false, Leaving::Exit, true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// ---- Which file is the card.

// Linux tells "ZZ.KRT" and "ZZ.krt" apart: the card is saved and reverted through the file it
// was opened from, and no second card appears beside it.
TEST_F(CardWorkspaceTest, ACardFileNamedInCapitalsIsSavedAndRevertedThroughItself) {
    writeForeignZip(card("ZZ.KRT"), {{"ZZ.tbl", "a=1\r\n"}, {"ZZ.txt", "star\xE1"}});
    ASSERT_TRUE(open("ZZ.KRT"));
    editor.note = QStringLiteral("nová");
    state.modified = true;

    workspace.saveCard();
    editor.note = QStringLiteral("zahozená");
    state.modified = true;
    workspace.revertCard();

    std::vector<std::string> cardFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(root.path() / "FILES"))
        cardFolder.push_back(entry.path().filename().string());
    EXPECT_EQ(cardFolder, std::vector<std::string>{"ZZ.KRT"});
    EXPECT_EQ(readZip(card("ZZ.KRT")).at(1), (ZipEntry{"ZZ.txt", "nov\xE1", false}));
    EXPECT_EQ(editor.note, QStringLiteral("nová"));
    EXPECT_EQ(state.currentCardPath, state.cardFolder + QStringLiteral("ZZ.KRT"));
    EXPECT_TRUE(prompts.allBoxes().isEmpty());
}

struct DotNameCase {
    const char* label;
    std::string cardName; // the card file is this + ".krt"
    friend void PrintTo(const DotNameCase& c, std::ostream* out) { *out << c.label; }
};

class DotNamedCard : public CardWorkspaceTest, public ::testing::WithParamInterface<DotNameCase> {};

// A card whose name starts with "." (".krt" is what an empty new-card name makes) is listed
// like any other; its members must leave the work folder like any other's, or they come back
// into the next card of that name.
TEST_P(DotNamedCard, LeavesNoMembersBehind) {
    const std::string name = GetParam().cardName;
    writeForeignZip(card(name + ".krt"),
                    {{name + ".tbl", "Tajn\xE9=ano\r\n"}, {name + ".txt", "skryt\xE1"}});
    writeForeignZip(card("Jina.krt"), {{"Jina.tbl", "b=2\r\n"}});
    ASSERT_TRUE(open(name + ".krt"));
    ASSERT_TRUE(open("Jina.krt"));
    EXPECT_EQ(workFiles(), (Files{{"Jina.tbl", "b=2\r\n"}, {"Jina.txt", ""}}));

    // The card goes and a new empty card of the same name comes: it opens empty.
    writeEmptyCard(name + ".krt");
    ASSERT_TRUE(open(name + ".krt"));
    EXPECT_TRUE(editor.lines.isEmpty());
    EXPECT_TRUE(editor.note.isEmpty());
    workspace.saveCard();
    EXPECT_EQ(readZip(card(name + ".krt")),
              (std::vector<ZipEntry>{{name + ".tbl", "", false}, {name + ".txt", "", false}}));

    leaveProgram();
    EXPECT_TRUE(workFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, DotNamedCard,
                         ::testing::Values(DotNameCase{"Hidden", ".skryta"},
                                           DotNameCase{"Empty", ""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// ---- Revert.

struct RevertCase {
    const char* label;
    bool cardHasPicture;
    friend void PrintTo(const RevertCase& c, std::ostream* out) { *out << c.label; }
};

class RevertAfterChoosingAPicture : public CardWorkspaceTest,
                                    public ::testing::WithParamInterface<RevertCase> {};

TEST_P(RevertAfterChoosingAPicture, BringsBackTheSavedState) {
    std::vector<std::pair<std::string, std::string>> entries{{"Foto.tbl", "a=1\r\n"},
                                                             {"Foto.txt", "popis"}};
    if (GetParam().cardHasPicture)
        entries.emplace_back("Foto1.bmp", smallPicture);
    writeForeignZip(card("Foto.krt"), entries);
    ASSERT_TRUE(open("Foto.krt"));
    // What choosing a picture leaves behind: the new bitmap in the work folder, shown, and
    // edits marked; the note was edited too.
    const std::string chosen = bitmap(320, 240, 3);
    writeFile(work("Foto1.bmp"), chosen);
    editor.showPictureFile(state.workFolder + QStringLiteral("Foto1.bmp"));
    editor.note = QStringLiteral("přepsáno");
    state.modified = true;

    workspace.revertCard();

    EXPECT_TRUE(prompts.allBoxes().isEmpty());
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(editor.note, QStringLiteral("popis"));
    if (GetParam().cardHasPicture) {
        EXPECT_EQ(readFile(work("Foto1.bmp")), smallPicture);
        EXPECT_EQ(editor.picture.toStdString(), smallPicture);
    } else {
        EXPECT_FALSE(fs::exists(work("Foto1.bmp")));
        EXPECT_TRUE(editor.showsPlaceholder);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RevertAfterChoosingAPicture,
                         ::testing::Values(RevertCase{"SavedPicture", true},
                                           RevertCase{"NoPicture", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(CardWorkspaceTest, RevertWhenTheCardLeftTheListKeepsTheEditsAndClearsModified) {
    writeForeignZip(card("Pryc.krt"), {{"Pryc.tbl", "a=1\r\n"}, {"Pryc.txt", "p\xF9vodn\xED"}});
    ASSERT_TRUE(open("Pryc.krt"));
    editor.note = QStringLiteral("rozepsáno");
    state.modified = true;
    fs::rename(card("Pryc.krt"), root.path() / "Pryc.krt");

    workspace.revertCard();

    EXPECT_TRUE(prompts.allBoxes().isEmpty());
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(editor.note, QStringLiteral("rozepsáno"));
    EXPECT_TRUE(editor.selected.isEmpty());
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(workFiles(), (Files{{"Pryc.tbl", "a=1\r\n"}, {"Pryc.txt", "p\xF9vodn\xED"}}));
}

// The engine library is loaded with the card operations and stays loaded while they live,
// through opens and saves; readers and writers use that very file.
TEST(CardWorkspaceLibrary, TheEngineLibraryStaysLoadedForTheWorkspacesLife) {
    const char* const engine = "/usr/lib/p7zip/7z.so";
    const auto isLoaded = [engine] {
        void* handle = dlopen(engine, RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(isLoaded()) << "something else keeps the library loaded";
    TempFolder root;
    fs::create_directories(root.path() / "FILES");
    fs::create_directories(root.path() / "TEMP");
    AppState state;
    state.cardFolder = QString::fromStdString(root.withSlash() + "FILES/");
    state.workFolder = QString::fromStdString(root.withSlash() + "TEMP/");
    ScriptedPrompts prompts;
    RecordingProcessEnd processEnd;
    MemoryEditor editor{state};
    {
        CardWorkspace workspace{state, prompts, processEnd, editor,
                                QString::fromStdString(root.withSlash())};
        EXPECT_TRUE(isLoaded());
        EXPECT_EQ(workspace.archiveEngine()->loadedFile(), engine);
        writeForeignZip(root.path() / "FILES" / "A.krt", {{"A.tbl", "a=1\r\n"}});
        editor.selected = QStringLiteral("A.krt");
        workspace.openSelectedCard();
        ASSERT_TRUE(state.cardOpen);
        workspace.saveCard();
        workspace.archiveWriterSlot() = nullptr;
        EXPECT_TRUE(isLoaded()) << "no reader or writer is left, yet the library must stay";
    }
    EXPECT_FALSE(isLoaded());
}

} // namespace
