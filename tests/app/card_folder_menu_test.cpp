/*
 * Tests the window's submenu for changing the card folder: opening a folder through the open
 * entry, the entry that reopens the folder remembered in last.file, and what happens when that
 * folder is gone or last.file cannot be read. The fixture builds on MainWindowTest, which supplies
 * the window, the shared state, scripted prompts, the program folder and a folder of sources
 * outside it. The remembered entry's caption is only brought up to date when the submenu is shown,
 * so tests call openSubmenu before they read its text. The last test swaps in real prompts so that
 * a box runs its own modal loop while Qt shows the menu.
 */
#include "app/card_list.h"
#include "app/note_editor.h"
#include "cards/card_management.h"
#include "control.h"
#include "main_window_fixture.h"
#include "modal_box_closer.h"
#include "open_card.h"
#include "platform/qt/qt_prompts.h"
#include "socket_file.h"

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class CardFolderMenuTest : public MainWindowTest {
protected:
    // Opens and closes the submenu, as pointing at "Změnit kartotéku" does.
    void openSubmenu(MainWindow& form) {
        // Popping the menu up runs what the menu does when it is shown. Closing it straight away
        // keeps a visible menu out of the rest of the test.
        control<QMenu>(form, "cardFolderMenu")->popup(form.geometry().center());
        control<QMenu>(form, "cardFolderMenu")->close();
    }

    // Separators become "---", so the whole layout of the submenu can be compared in one
    // assertion.
    QStringList submenuTexts(const MainWindow& form) const {
        QStringList texts;
        for (const QAction* action : control<QMenu>(form, "cardFolderMenu")->actions())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return texts;
    }

    // A folder of the user's outside the program folder, with the given files.
    QString userFolder(const std::string& name, const std::vector<std::string>& files) {
        // The folder is created even when no files are given, so the "WithoutCards" case still
        // chooses an existing, empty folder.
        fs::create_directories(sources.path() / name);
        for (const std::string& file : files)
            sources.write(name + "/" + file, "");
        // The path has no trailing slash. The tests compare state.cardFolder with this path plus
        // '/'.
        return QString::fromStdString((sources.path() / name).string());
    }
};

TEST_F(CardFolderMenuTest, FirstUseOffersOpenAndNothingRemembered) {
    MainWindow& form = createWindow();
    showActive(form);
    openSubmenu(form);
    EXPECT_EQ(submenuTexts(form), (QStringList{QStringLiteral("&Otevřít"), QStringLiteral("---"),
                                               QStringLiteral("Žádný záznam")}));
    // The open entry carries no shortcut.
    EXPECT_TRUE(control<QAction>(form, "openCardFolderAction")->shortcut().isEmpty());
    // On a first start the remembered entry leaves the folder at the program's FILES/ and shows no
    // box.
    control<QAction>(form, "lastCardFolderAction")->trigger();
    EXPECT_EQ(state.cardFolder, programFolder + QStringLiteral("FILES/"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// The folder chosen with "Otevřít" and what the list then shows.
struct FolderCase {
    const char* label;
    std::vector<std::string> files;
    QStringList listed;
};

// This gives gtest the case's label in failure messages instead of a dump of the struct's bytes.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.label;
}

class ChoosingAFolderInTheWindow : public CardFolderMenuTest,
                                   public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ChoosingAFolderInTheWindow, ListsItsCardsAndNamesItInTheSubmenu) {
    const FolderCase& c = GetParam();
    // FILES holds a card before the change, so the list check shows that the old folder's cards
    // were replaced.
    writeProgramFile("FILES/Stará.krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    // The folder's name holds "&", which the caption check below depends on.
    const QString chosen = userFolder("Karty & spol", c.files);
    // The folder box gets this answer instead of asking the user.
    scripted.prompts.folderAnswers.push_back(chosen);

    control<QAction>(form, "openCardFolderAction")->trigger();

    EXPECT_EQ(control<CardList>(form, "cardList")->names(), c.listed);
    // The tooltip counts the entries; for WithCards it reads "Celkem 2 záznamů.".
    EXPECT_EQ(control<CardList>(form, "cardList")->toolTip(), QStringLiteral("Celkem ") +
                                                                  QString::number(c.listed.size()) +
                                                                  QStringLiteral(" záznamů."));
    EXPECT_EQ(state.cardFolder, chosen + u'/');
    // last.file keeps the chosen folder without a trailing slash, ended by CRLF.
    EXPECT_EQ(TempFolder::read(programPath("last.file")), chosen.toStdString() + "\r\n");
    openSubmenu(form);
    // "&" is a letter of the folder's name, not a mnemonic.
    EXPECT_EQ(control<QAction>(form, "lastCardFolderAction")->text(),
              QString(chosen).replace(u'&', QStringLiteral("&&")));
    EXPECT_EQ(state.lastCardFolder, chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ChoosingAFolderInTheWindow,
    ::testing::Values(FolderCase{"WithCards",
                                 {"b.krt", "A.KRT", "poznamky.txt"},
                                 {QStringLiteral("A.KRT"), QStringLiteral("b.krt")}},
                      FolderCase{"WithoutCards", {"poznamky.txt"}, {}}),
    [](const ::testing::TestParamInfo<FolderCase>& test) { return test.param.label; });

TEST_F(CardFolderMenuTest, ARestartIsBackInFilesAndTheRememberedEntrySwitches) {
    writeProgramFile("FILES/Doma.krt", "");
    const QString chosen = userFolder("Karty", {"Kniha.krt"});
    {
        MainWindow& form = createWindow();
        showActive(form);
        scripted.prompts.folderAnswers.push_back(chosen);
        control<QAction>(form, "openCardFolderAction")->trigger();
        ASSERT_EQ(control<CardList>(form, "cardList")->names(),
                  QStringList{QStringLiteral("Kniha.krt")});
        // Destroying the first window and clearing what its prompts recorded stands in for
        // quitting. last.file stays on disk.
        window.reset();
        scripted.prompts.messages.clear();
        scripted.prompts.textPrompts.clear();
    }
    // A fresh AppState makes the next window start as a new run would.
    state = AppState();
    MainWindow& form = createWindow();
    showActive(form);
    // A restart goes back to FILES/, not to the remembered folder.
    EXPECT_EQ(state.cardFolder, programFolder + QStringLiteral("FILES/"));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{QStringLiteral("Doma.krt")});
    // Until the submenu is shown, the caption still reads as if nothing were remembered.
    EXPECT_EQ(control<QAction>(form, "lastCardFolderAction")->text(),
              QStringLiteral("Žádný záznam"));

    openSubmenu(form);
    EXPECT_EQ(control<QAction>(form, "lastCardFolderAction")->text(), chosen);
    control<QAction>(form, "lastCardFolderAction")->trigger();
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{QStringLiteral("Kniha.krt")});
    // New cards go where the list shows.
    EXPECT_TRUE(core.management().createNewCard(QStringLiteral("Nová")));
    EXPECT_TRUE(fs::exists(fs::path(chosen.toStdString()) / "Nová.krt"));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral("Kniha.krt"), QStringLiteral("Nová.krt")}));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(CardFolderMenuTest, ARememberedFolderThatIsGoneIsNamedAndTheListStays) {
    writeProgramFile("FILES/Doma.krt", "");
    const std::string gone = (sources.path() / "Smazane").string();
    // The remembered folder does not exist.
    writeProgramFile("last.file", gone + "\r\n"); // ASCII path, the same in Windows-1250 and UTF-8
    MainWindow& form = createWindow();
    showActive(form);
    // The card is opened with the note "stará" and then edited, so it has unsaved changes when the
    // folder entry is chosen.
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QStringLiteral("stará"), {}});
    control<NoteEditor>(form, "noteEditor")->setPlainText(QStringLiteral("nová"));

    control<QAction>(form, "lastCardFolderAction")->trigger();

    // The error names the folder and ends with the system's reason.
    EXPECT_EQ(scripted.prompts.errors,
              QStringList{QStringLiteral("Cannot open folder \"") + QString::fromStdString(gone) +
                          QStringLiteral("\". Soubor nebo složka neexistuje.")});
    EXPECT_EQ(state.cardFolder, programFolder + QStringLiteral("FILES/"));
    // Jan.krt is listed because openNewCard created it in FILES.
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral("Doma.krt"), QStringLiteral("Jan.krt")}));
    // The edits were saved before the card was closed.
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isHidden());
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).note,
              QStringLiteral("nová"));
}

// Opening the submenu reads last.file inside Qt's own showing of the menu: with real boxes (a
// scripted answer runs no modal loop), a box there tore the menu away under Qt and the program
// died with the unsaved note. An unreadable last.file remembers nothing for the caption and
// says why when the entry is chosen, after the menu is gone.
TEST_F(CardFolderMenuTest, AnUnreadableLastFileOpensTheSubmenuQuietlyAndSaysWhyWhenChosen) {
    // Only the prompts are real. The rest of the platform stays scripted, and the core and state
    // are built here apart from the fixture's core.
    QtPrompts realPrompts;
    const Platform platform{realPrompts, scripted.shell, scripted.processEnd, scripted.printers,
                            programFolder};
    ProgramCore realCore(platform);
    const AppState& realState = realCore.state();
    MainWindow form(realCore);
    showActive(form);
    openNewCard(form, realState, QStringLiteral("Jan"), {{}, QStringLiteral("stará"), {}});
    control<NoteEditor>(form, "noteEditor")->setFocus();
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("nove "));
    ASSERT_TRUE(realState.modified);
    const QString typed = control<NoteEditor>(form, "noteEditor")->toPlainText();
    ASSERT_TRUE(typed.contains(QStringLiteral("nove")));
    // A socket in place of last.file makes reading it fail.
    makeSocketFile(programPath("last.file"));
    ModalBoxCloser closer;

    // The File menu is popped up for real and waited on until it is on screen.
    control<QMenu>(form, "fileMenu")->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control<QMenu>(form, "fileMenu")));
    // Pointing at the entry, as the arrow keys or the mouse do, pops the submenu up.
    control<QMenu>(form, "fileMenu")
        ->setActiveAction(control<QMenu>(form, "cardFolderMenu")->menuAction());
    // This gives the submenu time to pop up and to read last.file.
    QTest::qWait(50);
    // No box was shown while the menus were open; a failure prints the texts that were shown.
    EXPECT_TRUE(closer.texts.isEmpty()) << closer.texts.join(u'|').toStdString();
    EXPECT_TRUE(control<QMenu>(form, "cardFolderMenu")->isVisible());
    EXPECT_EQ(control<QAction>(form, "lastCardFolderAction")->text(),
              QStringLiteral("Žádný záznam"));
    // Escape closes the submenu first and then the File menu, so the entry is triggered below with
    // no menu showing.
    QTest::keyClick(control<QMenu>(form, "cardFolderMenu"), Qt::Key_Escape);
    QTest::keyClick(control<QMenu>(form, "fileMenu"), Qt::Key_Escape);
    EXPECT_FALSE(control<QMenu>(form, "fileMenu")->isVisible());

    control<QAction>(form, "lastCardFolderAction")->trigger();
    // Exactly one box appears, and it names last.file.
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].startsWith(QStringLiteral("Cannot open file \"") + programFolder +
                                           QStringLiteral("last.file\".")))
        << closer.texts[0].toStdString();
    // The failure neither closes the card nor saves it: it stays open and modified, and the typed
    // text is unchanged.
    EXPECT_TRUE(realState.cardOpen);
    EXPECT_TRUE(realState.modified);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), typed);
}

} // namespace
