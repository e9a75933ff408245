#include "main_window_fixture.h"
#include "open_card.h"

#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

TEST_F(MainWindowTest, ListsCardFilesSortedWithoutRegardToCase) {
    for (const char* name : {"b.krt", "Čáp.krt", "a.KRT", "C.krt", "d.txt", "krt", "ch.krt"})
        folder.write(std::string("FILES/") + name, "");
    std::filesystem::create_directories(programPath("FILES/slozka.krt"));
    MainWindow& form = createWindow();

    // Czech order: "ch" comes after "h", "Č" right after "C".
    EXPECT_EQ(
        form.cardList->names(),
        (QStringList{QStringLiteral("a.KRT"), QStringLiteral("b.krt"), QStringLiteral("C.krt"),
                     QStringLiteral("Čáp.krt"), QStringLiteral("ch.krt")}));
    EXPECT_EQ(form.cardList->toolTip(), QStringLiteral("Celkem 5 záznamů."));
    EXPECT_EQ(form.cardList->selectedIndex(), -1);
}

TEST_F(MainWindowTest, RereadingShowsNewFilesAndUpdatesTheHint) {
    MainWindow& form = createWindow();
    folder.write("FILES/novy.krt", "");
    EXPECT_EQ(form.cardList->count(), 0);
    form.cardList->reread();
    EXPECT_EQ(form.cardList->names(), QStringList{QStringLiteral("novy.krt")});
    EXPECT_EQ(form.cardList->toolTip(), QStringLiteral("Celkem 1 záznamů."));
}

// Previous and next select the neighbour and open it. The cards are removed after listing, so
// each open ends at the "not found" message naming the card it tried.
struct StepCase {
    const char* name;
    int selectedBefore;
    bool next;
    int selectedAfter;
    const char* opened; // nullptr: nothing opened
};

class PreviousNextTest : public MainWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PreviousNextTest, SelectsTheNeighbourAndOpensIt) {
    const StepCase& c = GetParam();
    for (const char* name : {"a.krt", "b.krt", "c.krt"})
        folder.write(std::string("FILES/") + name, "");
    MainWindow& form = createWindow();
    std::filesystem::remove_all(programPath("FILES"));
    std::filesystem::create_directories(programPath("FILES"));
    form.cardList->selectIndex(c.selectedBefore);

    if (c.next)
        QTest::mouseClick(form.nextButton, Qt::LeftButton);
    else
        QTest::mouseClick(form.previousButton, Qt::LeftButton);

    EXPECT_EQ(form.cardList->selectedIndex(), c.selectedAfter);
    if (c.opened)
        EXPECT_EQ(scripted.prompts.messages,
                  QStringList{QStringLiteral("(L) Soubor nenalezen - ") + state.cardFolder +
                              QString::fromUtf8(c.opened)});
    else
        EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviousNextTest,
                         ::testing::Values(StepCase{"NextFromNone", -1, true, 0, "a.krt"},
                                           StepCase{"NextFromMiddle", 1, true, 2, "c.krt"},
                                           StepCase{"NextFromLast", 2, true, 2, nullptr},
                                           StepCase{"PreviousFromNone", -1, false, -1, nullptr},
                                           StepCase{"PreviousFromFirst", 0, false, 0, nullptr},
                                           StepCase{"PreviousFromLast", 2, false, 1, "b.krt"}),
                         [](const ::testing::TestParamInfo<StepCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(MainWindowTest, PreviousAndNextDoNothingOnAnEmptyList) {
    MainWindow& form = createWindow();
    form.previousCard();
    form.nextCard();
    EXPECT_EQ(form.cardList->selectedIndex(), -1);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(MainWindowTest, EnterOnTheListOpensTheSelectedCardOnly) {
    folder.write("FILES/a.krt", "");
    MainWindow& form = createWindow();
    std::filesystem::remove(programPath("FILES/a.krt"));

    form.listKeyReleased(13);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty()) << "nothing selected, nothing opened";

    form.cardList->selectIndex(0);
    form.listKeyReleased(13);
    EXPECT_EQ(scripted.prompts.messages.size(), 1);
}

TEST_F(MainWindowTest, CardShortcutsDoNothingWhileNoCardIsOpen) {
    folder.write("FILES/a.krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    form.cardList->selectIndex(0);

    const QKeyCombination keys[] = {Qt::Key_F2,          Qt::Key_F5,  Qt::Key_F8,
                                    Qt::Key_F9,          Qt::Key_F11, Qt::CTRL | Qt::Key_A,
                                    Qt::CTRL | Qt::Key_D};
    for (QKeyCombination key : keys)
        QTest::keyClick(form.cardList, key.key(), key.keyboardModifiers());
    // Delete on the list only acts while a card is open.
    QTest::keyClick(form.cardList, Qt::Key_Delete);

    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_FALSE(state.cardOpen);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(std::filesystem::exists(programPath("FILES/a.krt")));
    EXPECT_TRUE(scripted.processEnd.exitCodes.empty());

    // The same way of pressing keys does reach an enabled command: F10 is exit.
    QTest::keyClick(form.cardList, Qt::Key_F10);
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

TEST_F(MainWindowTest, CardCommandsFollowTheCardState) {
    MainWindow& form = createWindow();
    for (bool open : {true, false}) {
        state.cardOpen = open;
        form.applyCardUiState();
        for (QAction* action :
             {form.printCardAction, form.saveAction, form.renameAction, form.deleteCardAction,
              form.revertAction, form.addLineAction, form.choosePictureAction})
            EXPECT_EQ(action->isEnabled(), open) << action->objectName().toStdString();
        EXPECT_EQ(form.editMenu->menuAction()->isEnabled(), open);
        EXPECT_EQ(form.editButtonPanel->isEnabled(), open);
        EXPECT_EQ(form.deleteCardButton->isEnabled(), open);
        EXPECT_EQ(form.cardTable->isHidden(), !open);
        // Commands that never depend on a card.
        for (QAction* action : {form.newCardAction, form.searchAction, form.quitAction,
                                form.printCardListAction, form.aboutAction})
            EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
}

TEST_F(MainWindowTest, ACardWithAnEmptyNameIsListedAndTheExactNameWinsOverAnotherCase) {
    for (const char* name : {".krt", "JAN.krt", "Jan.krt", ".Jan.krt.new-1234"})
        folder.write(std::string("FILES/") + name, "");
    MainWindow& form = createWindow();
    EXPECT_TRUE(form.cardList->names().contains(QStringLiteral(".krt")));
    EXPECT_FALSE(form.cardList->names().contains(QStringLiteral(".Jan.krt.new-1234")));
    EXPECT_EQ(form.cardList->count(), 3);

    ASSERT_TRUE(form.cardList->selectName(QStringLiteral("Jan.krt")));
    EXPECT_EQ(form.cardList->selectedPath(), state.cardFolder + QStringLiteral("Jan.krt"));
    ASSERT_TRUE(form.cardList->selectName(QStringLiteral("JAN.krt")));
    EXPECT_EQ(form.cardList->selectedPath(), state.cardFolder + QStringLiteral("JAN.krt"));
    ASSERT_TRUE(form.cardList->selectName(QStringLiteral("jan.KRT")));
    EXPECT_FALSE(form.cardList->selectName(QStringLiteral("Petr.krt")));
    EXPECT_EQ(form.cardList->selectedIndex(), -1);
}
