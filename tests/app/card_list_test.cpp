#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "cards/saved_card_list.h"
#include "control.h"
#include "jpeg_file.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

TEST_F(MainWindowTest, ListsCardFilesSortedWithoutRegardToCase) {
    for (const char* name : {"b.krt", "Čáp.krt", "a.KRT", "C.krt", "d.txt", "krt", "ch.krt"})
        folder.write(std::string("FILES/") + name, "");
    std::filesystem::create_directories(programPath("FILES/slozka.krt"));
    MainWindow& form = createWindow();

    // Czech order: "ch" comes after "h", "Č" right after "C".
    EXPECT_EQ(
        control<CardList>(form, "cardList")->names(),
        (QStringList{QStringLiteral("a.KRT"), QStringLiteral("b.krt"), QStringLiteral("C.krt"),
                     QStringLiteral("Čáp.krt"), QStringLiteral("ch.krt")}));
    EXPECT_EQ(control<CardList>(form, "cardList")->toolTip(), QStringLiteral("Celkem 5 záznamů."));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), -1);
}

TEST_F(MainWindowTest, ListsLinksToCardFilesButNoOtherKindOfFile) {
    folder.write("FILES/karta.krt", "");
    folder.write("FILES/.krt", "");
    folder.write("jinde/vzdálená.krt", "");
    std::filesystem::create_directories(programPath("jinde/složka.krt"));
    const std::filesystem::path cards = programPath("FILES");
    std::filesystem::create_symlink(programPath("jinde/vzdálená.krt"), cards / "odkaz.krt");
    std::filesystem::create_symlink(programPath("jinde/složka.krt"), cards / "na složku.krt");
    std::filesystem::create_symlink(programPath("jinde/chybí.krt"), cards / "zlomený.krt");
    ASSERT_EQ(mkfifo((cards / "roura.krt").c_str(), 0600), 0);
    MainWindow& form = createWindow();

    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral(".krt"), QStringLiteral("karta.krt"),
                           QStringLiteral("odkaz.krt")}));
    // Every row is 16 pixels high.
    form.show();
    EXPECT_EQ(control<CardList>(form, "cardList")
                  ->visualRect(control<CardList>(form, "cardList")->model()->index(2, 0))
                  .height(),
              16);
}

// A program that read its card folder itself keeps the list for the next start as the folder
// stands when it ends; one that only took the list start-up handed it keeps nothing, as that list
// is on file already; a list of other files than cards is never kept.
TEST_F(MainWindowTest, KeepsTheCardListForTheNextStartOnceItReadTheFolder) {
    folder.write("FILES/b.krt", "");
    folder.write("FILES/a.krt", "");
    MainWindow& form = createWindow();
    auto* list = control<CardList>(form, "cardList");
    const QString cards = list->folder();
    const SavedCardList saved(QString::fromStdString(programPath("list.cache")),
                              std::chrono::milliseconds(0));
    list->setFolderListed(cards, {QStringLiteral("a.krt"), QStringLiteral("b.krt")});
    form.keepCardListIn(saved);
    EXPECT_FALSE(saved.load(cards));

    folder.write("FILES/c.krt", "");
    list->reread();
    folder.write("FILES/Č.krt", "");
    form.keepCardListIn(saved);
    EXPECT_EQ(saved.load(cards), (QStringList{QStringLiteral("a.krt"), QStringLiteral("b.krt"),
                                              QStringLiteral("c.krt"), QStringLiteral("Č.krt")}));

    std::filesystem::remove(programPath("list.cache"));
    list->setMask(QStringLiteral("*"));
    form.keepCardListIn(saved);
    EXPECT_FALSE(saved.load(cards));
}

TEST_F(MainWindowTest, RereadingShowsNewFilesAndUpdatesTheHint) {
    MainWindow& form = createWindow();
    folder.write("FILES/novy.krt", "");
    EXPECT_EQ(control<CardList>(form, "cardList")->count(), 0);
    control<CardList>(form, "cardList")->reread();
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{QStringLiteral("novy.krt")});
    EXPECT_EQ(control<CardList>(form, "cardList")->toolTip(), QStringLiteral("Celkem 1 záznamů."));
}

// Previous and next select the neighbour and open it. The cards are removed after listing, so
// each open ends at the "not found" message naming the card it tried.
struct StepCase {
    const char* name;
    int selectedBefore;
    bool next;
    int selectedAfter;
    const char* opened; // nullptr: nothing opened
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
};

class PreviousNextTest : public MainWindowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PreviousNextTest, SelectsTheNeighbourAndOpensIt) {
    const StepCase& c = GetParam();
    for (const char* name : {"a.krt", "b.krt", "c.krt"})
        folder.write(std::string("FILES/") + name, "");
    MainWindow& form = createWindow();
    std::filesystem::remove_all(programPath("FILES"));
    std::filesystem::create_directories(programPath("FILES"));
    control<CardList>(form, "cardList")->selectIndex(c.selectedBefore);

    if (c.next)
        QTest::mouseClick(control<QToolButton>(form, "nextButton"), Qt::LeftButton);
    else
        QTest::mouseClick(control<QToolButton>(form, "previousButton"), Qt::LeftButton);

    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), c.selectedAfter);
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
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), -1);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(MainWindowTest, EnterOnTheListOpensTheSelectedCardOnly) {
    folder.write("FILES/a.krt", "");
    MainWindow& form = createWindow();
    std::filesystem::remove(programPath("FILES/a.krt"));

    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Return);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty()) << "nothing selected, nothing opened";

    control<CardList>(form, "cardList")->selectIndex(0);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Return);
    EXPECT_EQ(scripted.prompts.messages.size(), 1);
}

// A key event as the window system delivers it to the list; a held key repeats as pairs of
// release and press marked as repeated.
void sendKey(QWidget* list, QEvent::Type type, int key, bool repeated,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, key, modifiers, QStringLiteral("\r"), repeated);
    QApplication::sendEvent(list, &event);
}

// Enter on the list opens the selected card once per Enter it had whole. Opening a damaged card
// shows one error box, which counts the opens.
struct EnterCase {
    const char* name;
    // p, r: Enter pressed, released; P, R: the same repeated by a held key; k, l: keypad Enter
    // pressed, released; o: the focus leaves the list (a box opens over it).
    const char* keys;
    int opens;
    friend void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }
};

class EnterOnTheList : public MainWindowTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterOnTheList, OpensOncePerEnterTheListHadWhole) {
    folder.write("FILES/poškozená.krt", "to není zip");
    MainWindow& form = createWindow();
    control<CardList>(form, "cardList")->selectIndex(0);
    for (const char* key = GetParam().keys; *key != '\0'; ++key) {
        switch (*key) {
        case 'o': {
            QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(control<CardList>(form, "cardList"), &focusOut);
            break;
        }
        case 'k':
        case 'l':
            sendKey(control<CardList>(form, "cardList"),
                    *key == 'k' ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Enter, false,
                    Qt::KeypadModifier);
            break;
        default:
            sendKey(control<CardList>(form, "cardList"),
                    *key == 'p' || *key == 'P' ? QEvent::KeyPress : QEvent::KeyRelease,
                    Qt::Key_Return, *key == 'P' || *key == 'R');
        }
    }
    EXPECT_EQ(scripted.prompts.allBoxes().size(), GetParam().opens)
        << scripted.prompts.allBoxes().join(u'|').toStdString();
    EXPECT_FALSE(state.cardOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterOnTheList,
    ::testing::Values(
        EnterCase{"PressedAndReleased", "pr", 1}, EnterCase{"KeypadEnter", "kl", 1},
        // The error box closes on the press of its Enter; the release reaches the list.
        EnterCase{"EnterThatClosedTheErrorBox", "prr", 1}, EnterCase{"HeldDown", "pRPRPRPr", 1},
        EnterCase{"PressedTwice", "prpr", 2}, EnterCase{"PressedBeforeABoxTookTheFocus", "por", 0},
        // Held down on a box that closed on its press: its repeats reach the list, and Qt does
        // not mark every repeated press as one.
        EnterCase{"HeldDownOnABox", "RpRpr", 0}),
    [](const ::testing::TestParamInfo<EnterCase>& test) { return std::string(test.param.name); });

// F9, a picture, and Enter to confirm the picture dialog: the release of that Enter reaches the
// list, which must not open the card again (with automatic saving that would save the picture
// without the user's word).
TEST_F(MainWindowTest, EnterThatConfirmedThePictureDialogLeavesTheCardOpenAndUnsaved) {
    MainWindow& form = createWindow();
    showActive(form);
    writeCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan"),
                  {{{QStringLiteral("a"), QStringLiteral("1")}}, {}, {}});
    control<CardList>(form, "cardList")->reread();
    control<CardList>(form, "cardList")->selectIndex(0);
    sendKey(control<CardList>(form, "cardList"), QEvent::KeyPress, Qt::Key_Return, false);
    sendKey(control<CardList>(form, "cardList"), QEvent::KeyRelease, Qt::Key_Return, false);
    ASSERT_TRUE(state.cardOpen);
    ASSERT_TRUE(state.autoSave);
    const std::string saved = TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString());
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    scripted.prompts.fileAnswers.push_back(sourceFile("fotka.jpg", encodeJpeg(red)));

    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);
    ASSERT_TRUE(state.modified);
    sendKey(control<CardList>(form, "cardList"), QEvent::KeyRelease, Qt::Key_Return, false);

    EXPECT_TRUE(state.modified);
    EXPECT_EQ(TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString()), saved);
    EXPECT_NE(shownPicture(form), placeholderPicture());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// "Uložit změny …?" answered by Enter: the answer saves the card and the next one opens; the
// release of that Enter must not open it again. The next card's file is taken away after it
// opened, so a second open would say it is missing.
TEST_F(MainWindowTest, EnterThatAnsweredTheSaveQuestionOpensTheNextCardOnce) {
    MainWindow& form = createWindow();
    showActive(form);
    state.autoSave = false;
    writeCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"), {});
    openNewCard(form, state, QStringLiteral("Jan"), {});
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("rozepsano"));
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Petr.krt")));
    scripted.prompts.questionAnswers.push_back(true);

    sendKey(control<CardList>(form, "cardList"), QEvent::KeyPress, Qt::Key_Return, false);
    sendKey(control<CardList>(form, "cardList"), QEvent::KeyRelease, Qt::Key_Return, false);
    ASSERT_EQ(state.currentCardName, QStringLiteral("Petr"));
    std::filesystem::remove(cardPath(QStringLiteral("Petr")).toStdString());
    sendKey(control<CardList>(form, "cardList"), QEvent::KeyRelease, Qt::Key_Return, false);

    EXPECT_EQ(scripted.prompts.questions, QStringList{QStringLiteral("Uložit změny v \"Jan\" ?")});
    EXPECT_TRUE(scripted.prompts.messages.isEmpty())
        << scripted.prompts.messages.join(u'|').toStdString();
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).note,
              QStringLiteral("rozepsano"));
    EXPECT_TRUE(state.cardOpen);
}

// At start the list has no selection, yet the first key works on it as a user expects: Down or
// Home selects the first card, End the last, and the next key moves on from there.
struct FirstKeysCase {
    const char* name;
    int cards;
    std::vector<Qt::Key> keys;
    int selected;
    friend void PrintTo(const FirstKeysCase& c, std::ostream* out) { *out << c.name; }
};

class FirstKeysOnTheList : public MainWindowTest,
                           public ::testing::WithParamInterface<FirstKeysCase> {};

TEST_P(FirstKeysOnTheList, SelectFromTheEnds) {
    const FirstKeysCase& c = GetParam();
    for (int card = 0; card < c.cards; ++card)
        folder.write("FILES/" + std::string(1, static_cast<char>('a' + card)) + ".krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    ASSERT_EQ(QApplication::focusWidget(), control<CardList>(form, "cardList"));
    for (Qt::Key key : c.keys)
        QTest::keyClick(control<CardList>(form, "cardList"), key);
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FirstKeysOnTheList,
    ::testing::Values(FirstKeysCase{"Down", 3, {Qt::Key_Down}, 0},
                      FirstKeysCase{"Home", 3, {Qt::Key_Home}, 0},
                      FirstKeysCase{"Up", 3, {Qt::Key_Up}, 0},
                      FirstKeysCase{"End", 3, {Qt::Key_End}, 2},
                      FirstKeysCase{"DownDown", 3, {Qt::Key_Down, Qt::Key_Down}, 1},
                      FirstKeysCase{"EndUp", 3, {Qt::Key_End, Qt::Key_Up}, 1},
                      FirstKeysCase{"DownOnTheOnlyCard", 1, {Qt::Key_Down}, 0},
                      FirstKeysCase{"UpOnTheOnlyCard", 1, {Qt::Key_Up}, 0},
                      FirstKeysCase{"DownOnAnEmptyList", 0, {Qt::Key_Down}, -1}),
    [](const ::testing::TestParamInfo<FirstKeysCase>& test) {
        return std::string(test.param.name);
    });

// PageDown as the first key pages from the first card, exactly as it pages on from there.
TEST_F(MainWindowTest, FirstPageDownPagesAsLaterPressesDo) {
    for (int card = 0; card < 60; ++card)
        folder.write("FILES/" + std::to_string(100 + card) + ".krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_PageDown);
    const int first = control<CardList>(form, "cardList")->selectedIndex();
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Home);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_PageDown);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, control<CardList>(form, "cardList")->selectedIndex());
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_PageDown);
    EXPECT_GT(control<CardList>(form, "cardList")->selectedIndex(), first);
}

TEST_F(MainWindowTest, FirstDownThenEnterOpensTheFirstCard) {
    for (const char* name : {"a.krt", "b.krt"})
        folder.write(std::string("FILES/") + name, "");
    MainWindow& form = createWindow();
    showActive(form);
    std::filesystem::remove_all(programPath("FILES"));
    std::filesystem::create_directories(programPath("FILES"));

    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Down);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Return);

    EXPECT_EQ(scripted.prompts.messages, QStringList{QStringLiteral("(L) Soubor nenalezen - ") +
                                                     state.cardFolder + QStringLiteral("a.krt")});
}

TEST_F(MainWindowTest, CardShortcutsDoNothingWhileNoCardIsOpen) {
    folder.write("FILES/a.krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    control<CardList>(form, "cardList")->selectIndex(0);

    const QKeyCombination keys[] = {Qt::Key_F2,          Qt::Key_F5,  Qt::Key_F8,
                                    Qt::Key_F9,          Qt::Key_F11, Qt::CTRL | Qt::Key_A,
                                    Qt::CTRL | Qt::Key_D};
    for (QKeyCombination key : keys)
        QTest::keyClick(control<CardList>(form, "cardList"), key.key(), key.keyboardModifiers());
    // Delete on the list only acts while a card is open.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Delete);

    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_FALSE(state.cardOpen);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(std::filesystem::exists(programPath("FILES/a.krt")));
    EXPECT_TRUE(scripted.processEnd.exitCodes.empty());

    // The same way of pressing keys does reach an enabled command: F10 is exit.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F10);
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

TEST_F(MainWindowTest, CardCommandsFollowTheCardState) {
    MainWindow& form = createWindow();
    for (bool open : {true, false}) {
        state.cardOpen = open;
        form.applyCardUiState();
        for (QAction* action :
             {control<QAction>(form, "printCardAction"), control<QAction>(form, "saveAction"),
              control<QAction>(form, "renameAction"), control<QAction>(form, "deleteCardAction"),
              control<QAction>(form, "revertAction"), control<QAction>(form, "addLineAction"),
              control<QAction>(form, "choosePictureAction")})
            EXPECT_EQ(action->isEnabled(), open) << action->objectName().toStdString();
        EXPECT_EQ(control<QMenu>(form, "editMenu")->menuAction()->isEnabled(), open);
        EXPECT_EQ(control<QWidget>(form, "editButtonPanel")->isEnabled(), open);
        EXPECT_EQ(control<QToolButton>(form, "deleteCardButton")->isEnabled(), open);
        EXPECT_EQ(control<CardTable>(form, "cardTable")->isHidden(), !open);
        // Commands that never depend on a card.
        for (QAction* action :
             {control<QAction>(form, "newCardAction"), control<QAction>(form, "searchAction"),
              control<QAction>(form, "quitAction"), control<QAction>(form, "printCardListAction"),
              control<QAction>(form, "aboutAction")})
            EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
}

TEST_F(MainWindowTest, ACardWithAnEmptyNameIsListedAndTheExactNameWinsOverAnotherCase) {
    for (const char* name : {".krt", "JAN.krt", "Jan.krt", ".Jan.krt.new-1234"})
        folder.write(std::string("FILES/") + name, "");
    MainWindow& form = createWindow();
    EXPECT_TRUE(control<CardList>(form, "cardList")->names().contains(QStringLiteral(".krt")));
    EXPECT_FALSE(
        control<CardList>(form, "cardList")->names().contains(QStringLiteral(".Jan.krt.new-1234")));
    EXPECT_EQ(control<CardList>(form, "cardList")->count(), 3);

    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Jan.krt")));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(),
              state.cardFolder + QStringLiteral("Jan.krt"));
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("JAN.krt")));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(),
              state.cardFolder + QStringLiteral("JAN.krt"));
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("jan.KRT")));
    EXPECT_FALSE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Petr.krt")));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), -1);
}
