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
    TForm1& form = createWindow();

    // Czech order: "ch" comes after "h", "Č" right after "C".
    EXPECT_EQ(form.List->names(), (QStringList{QStringLiteral("a.KRT"), QStringLiteral("b.krt"),
                                               QStringLiteral("C.krt"), QStringLiteral("Čáp.krt"),
                                               QStringLiteral("ch.krt")}));
    EXPECT_EQ(form.List->toolTip(), QStringLiteral("Celkem 5 záznamů."));
    EXPECT_EQ(form.List->selectedIndex(), -1);
}

TEST_F(MainWindowTest, RereadingShowsNewFilesAndUpdatesTheHint) {
    TForm1& form = createWindow();
    folder.write("FILES/novy.krt", "");
    EXPECT_EQ(form.List->count(), 0);
    form.List->reread();
    EXPECT_EQ(form.List->names(), QStringList{QStringLiteral("novy.krt")});
    EXPECT_EQ(form.List->toolTip(), QStringLiteral("Celkem 1 záznamů."));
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
    TForm1& form = createWindow();
    std::filesystem::remove_all(programPath("FILES"));
    std::filesystem::create_directories(programPath("FILES"));
    form.List->selectIndex(c.selectedBefore);

    if (c.next)
        QTest::mouseClick(form.SpeedButton9, Qt::LeftButton);
    else
        QTest::mouseClick(form.SpeedButton8, Qt::LeftButton);

    EXPECT_EQ(form.List->selectedIndex(), c.selectedAfter);
    if (c.opened)
        EXPECT_EQ(scripted.prompts.messages,
                  QStringList{QStringLiteral("(L) Soubor nenalezen - ") + state.CardFolder +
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
    TForm1& form = createWindow();
    form.SpeedButton8Click();
    form.SpeedButton9Click();
    EXPECT_EQ(form.List->selectedIndex(), -1);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(MainWindowTest, EnterOnTheListOpensTheSelectedCardOnly) {
    folder.write("FILES/a.krt", "");
    TForm1& form = createWindow();
    std::filesystem::remove(programPath("FILES/a.krt"));

    form.ListKeyUp(13);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty()) << "nothing selected, nothing opened";

    form.List->selectIndex(0);
    form.ListKeyUp(13);
    EXPECT_EQ(scripted.prompts.messages.size(), 1);
}

TEST_F(MainWindowTest, CardShortcutsDoNothingWhileNoCardIsOpen) {
    folder.write("FILES/a.krt", "");
    TForm1& form = createWindow();
    showActive(form);
    form.List->selectIndex(0);

    const QKeyCombination keys[] = {Qt::Key_F2,          Qt::Key_F5,  Qt::Key_F8,
                                    Qt::Key_F9,          Qt::Key_F11, Qt::CTRL | Qt::Key_A,
                                    Qt::CTRL | Qt::Key_D};
    for (QKeyCombination key : keys)
        QTest::keyClick(form.List, key.key(), key.keyboardModifiers());
    // Delete on the list only acts while a card is open.
    QTest::keyClick(form.List, Qt::Key_Delete);

    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_FALSE(state.CardOpen);
    EXPECT_EQ(state.Modified, 0);
    EXPECT_TRUE(std::filesystem::exists(programPath("FILES/a.krt")));
    EXPECT_TRUE(scripted.processEnd.exitCodes.empty());

    // The same way of pressing keys does reach an enabled command: F10 is exit.
    QTest::keyClick(form.List, Qt::Key_F10);
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

TEST_F(MainWindowTest, CardCommandsFollowTheCardState) {
    TForm1& form = createWindow();
    for (bool open : {true, false}) {
        state.CardOpen = open;
        form.SetCardUiState();
        for (QAction* action : {form.Selecteditem1, form.Save1, form.Pejmenovat1, form.Delete1,
                                form.Undo1, form.Addline1, form.Vybratobrzek1})
            EXPECT_EQ(action->isEnabled(), open) << action->objectName().toStdString();
        EXPECT_EQ(form.Edit1->menuAction()->isEnabled(), open);
        EXPECT_EQ(form.Panel3->isEnabled(), open);
        EXPECT_EQ(form.SpeedButton6->isEnabled(), open);
        EXPECT_EQ(form.ListB->isHidden(), !open);
        // Commands that never depend on a card.
        for (QAction* action : {form.Add1, form.Find1, form.Konec1, form.Listofitems1, form.About1})
            EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
}

TEST_F(MainWindowTest, ACardWithAnEmptyNameIsListedAndTheExactNameWinsOverAnotherCase) {
    for (const char* name : {".krt", "JAN.krt", "Jan.krt", ".Jan.krt.new-1234"})
        folder.write(std::string("FILES/") + name, "");
    TForm1& form = createWindow();
    EXPECT_TRUE(form.List->names().contains(QStringLiteral(".krt")));
    EXPECT_FALSE(form.List->names().contains(QStringLiteral(".Jan.krt.new-1234")));
    EXPECT_EQ(form.List->count(), 3);

    ASSERT_TRUE(form.List->selectName(QStringLiteral("Jan.krt")));
    EXPECT_EQ(form.List->selectedPath(), state.CardFolder + QStringLiteral("Jan.krt"));
    ASSERT_TRUE(form.List->selectName(QStringLiteral("JAN.krt")));
    EXPECT_EQ(form.List->selectedPath(), state.CardFolder + QStringLiteral("JAN.krt"));
    ASSERT_TRUE(form.List->selectName(QStringLiteral("jan.KRT")));
    EXPECT_FALSE(form.List->selectName(QStringLiteral("Petr.krt")));
    EXPECT_EQ(form.List->selectedIndex(), -1);
}
