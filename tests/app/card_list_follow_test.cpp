#include "app/card_list.h"
#include "app/card_table.h"
#include "app/folder_watch.h"
#include "app/note_editor.h"
#include "control.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// The list follows what other programs do in the card folder while the window runs: each change
// shows within a second, and what the user was doing stays as it was.
class CardListFollowTest : public MainWindowTest {
protected:
    CardList* list(MainWindow& form) { return control<CardList>(form, "cardList"); }

    // Waits until the list shows names, at most a second; false when it never did.
    bool showsWithinASecond(MainWindow& form, const QStringList& names) {
        return QTest::qWaitFor([&] { return list(form)->names() == names; }, 1000);
    }

    fs::path cardFile(const std::string& name) const {
        return fs::path(programPath("FILES")) / (name + ".krt");
    }
};

struct OutsideChangeCase {
    const char* name;
    // What another program does in the card folder.
    void (*change)(const fs::path& cards);
    QStringList listed;
    // The entry selected afterwards; empty: none.
    QString selected;
    friend void PrintTo(const OutsideChangeCase& c, std::ostream* out) { *out << c.name; }
};

class OutsideChange : public CardListFollowTest,
                      public ::testing::WithParamInterface<OutsideChangeCase> {};

// The card Bára is open with a table cell being edited, Cyril is selected in the list.
TEST_P(OutsideChange, ShowsInTheListAndLeavesTheCardTheSelectionAndTheEditorAlone) {
    const OutsideChangeCase& c = GetParam();
    for (const char* name : {"Adam", "Cyril", "Dana"})
        folder.write(std::string("FILES/") + name + ".krt", "");
    MainWindow& form = createWindow();
    showActive(form);
    openNewCard(form, state, QStringLiteral("Bára"),
                {{{QStringLiteral("Jméno"), QStringLiteral("Bára")}}, {}, {}});
    ASSERT_TRUE(list(form)->selectName(QStringLiteral("Cyril.krt")));
    control<CardTable>(form, "cardTable")->setFocus();
    control<CardTable>(form, "cardTable")->setCurrentCell(0, 1);
    QLineEdit* cellEditor = control<CardTable>(form, "cardTable")->cellEditor();
    ASSERT_NE(cellEditor, nullptr);
    QTest::keyClicks(cellEditor, QStringLiteral("Bara Nova"));
    QSignalSpy rebuilt(list(form)->model(), &QAbstractItemModel::modelReset);

    c.change(fs::path(programPath("FILES")));

    EXPECT_TRUE(showsWithinASecond(form, c.listed)) << list(form)->names().join(u'|').toStdString();
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(list(form)->selectedPath(),
              c.selected.isEmpty() ? QString() : state.cardFolder + c.selected);
    EXPECT_EQ(list(form)->toolTip(), QStringLiteral("Celkem %1 záznamů.").arg(c.listed.size()));
    // The open card and the edit under way are untouched; nothing was asked or shown.
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.currentCardPath, cardPath(QStringLiteral("Bára")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Bára"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->cellEditor(), cellEditor);
    EXPECT_TRUE(cellEditor->hasFocus());
    EXPECT_EQ(cellEditor->text(), QStringLiteral("Bara Nova"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChange,
    ::testing::Values(
        OutsideChangeCase{"Added",
                          [](const fs::path& cards) {
                              std::ofstream(cards / "Čeněk.krt");
                              // Not a card: the list keeps its mask.
                              std::ofstream(cards / "poznámka.txt");
                          },
                          {QStringLiteral("Adam.krt"), QStringLiteral("Bára.krt"),
                           QStringLiteral("Cyril.krt"), QStringLiteral("Čeněk.krt"),
                           QStringLiteral("Dana.krt")},
                          QStringLiteral("Cyril.krt")},
        OutsideChangeCase{
            "Removed",
            [](const fs::path& cards) { fs::remove(cards / "Adam.krt"); },
            {QStringLiteral("Bára.krt"), QStringLiteral("Cyril.krt"), QStringLiteral("Dana.krt")},
            QStringLiteral("Cyril.krt")},
        OutsideChangeCase{
            "Renamed",
            [](const fs::path& cards) { fs::rename(cards / "Dana.krt", cards / "Alena.krt"); },
            {QStringLiteral("Adam.krt"), QStringLiteral("Alena.krt"), QStringLiteral("Bára.krt"),
             QStringLiteral("Cyril.krt")},
            QStringLiteral("Cyril.krt")},
        // The list picks no other card in its place.
        OutsideChangeCase{
            "SelectedRemoved",
            [](const fs::path& cards) { fs::remove(cards / "Cyril.krt"); },
            {QStringLiteral("Adam.krt"), QStringLiteral("Bára.krt"), QStringLiteral("Dana.krt")},
            QString()},
        OutsideChangeCase{
            "OpenCardRemoved",
            [](const fs::path& cards) { fs::remove(cards / "Bára.krt"); },
            {QStringLiteral("Adam.krt"), QStringLiteral("Cyril.krt"), QStringLiteral("Dana.krt")},
            QStringLiteral("Cyril.krt")}),
    [](const ::testing::TestParamInfo<OutsideChangeCase>& test) {
        return std::string(test.param.name);
    });

// The entries in view stay in view: the selected entry stays where it is on the screen, a list
// scrolled down keeps its top entry at the top, and a list looked at from its start shows what
// came in above.
TEST_F(CardListFollowTest, KeepsTheEntriesInView) {
    for (int i = 10; i < 90; ++i)
        folder.write("FILES/Karta " + std::to_string(i) + ".krt", "");
    MainWindow& form = createWindow();
    form.show();
    const auto topEntry = [&] {
        const QModelIndex top = list(form)->indexAt(QPoint(0, 0));
        return top.isValid() ? list(form)->names().at(top.row()) : QString();
    };

    folder.write("FILES/Karta 01.krt", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(form)->count() == 81; }, 1000));
    EXPECT_EQ(topEntry(), QStringLiteral("Karta 01.krt"));

    list(form)->scrollTo(list(form)->model()->index(40, 0), QAbstractItemView::PositionAtTop);
    const QString shownOnTop = topEntry();
    ASSERT_EQ(shownOnTop, QStringLiteral("Karta 49.krt"));
    folder.write("FILES/Karta 02.krt", "");
    folder.write("FILES/Karta 03.krt", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(form)->count() == 83; }, 1000));
    EXPECT_EQ(topEntry(), shownOnTop);

    list(form)->scrollToTop();
    list(form)->selectIndex(3);
    const QRect selectedAt = list(form)->visualRect(list(form)->model()->index(3, 0));
    folder.write("FILES/Karta 00.krt", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(form)->count() == 84; }, 1000));
    EXPECT_EQ(list(form)->selectedIndex(), 4);
    EXPECT_EQ(list(form)->visualRect(list(form)->model()->index(4, 0)), selectedAt);
}

// A sync tool writes a thousand cards at once: one rebuild of the list takes them all.
TEST_F(CardListFollowTest, ABurstOfAThousandCardsIsOneRebuild) {
    folder.write("FILES/Vybraná.krt", "");
    MainWindow& form = createWindow();
    list(form)->selectIndex(0);
    QSignalSpy rebuilt(list(form)->model(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 1000; ++i)
        folder.write("FILES/Karta " + std::to_string(i) + ".krt", "");

    EXPECT_TRUE(QTest::qWaitFor([&] { return list(form)->count() == 1001; }, 1000));
    // Nothing more comes of the burst afterwards.
    QTest::qWait(FolderWatch::LongestWaitMilliseconds);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(list(form)->selectedPath(), state.cardFolder + QStringLiteral("Vybraná.krt"));
}

// Cards arriving one after another without a pause still show while the stream goes on.
TEST_F(CardListFollowTest, ANeverEndingStreamStillShows) {
    MainWindow& form = createWindow();
    int written = 0;
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        folder.write("FILES/Karta " + std::to_string(written++) + ".krt", "");
    });
    writer.start(FolderWatch::QuietMilliseconds / 3);
    QElapsedTimer since;
    since.start();

    EXPECT_TRUE(QTest::qWaitFor([&] { return list(form)->count() > 0; }, 1000));
    EXPECT_LT(since.elapsed(), 1000);
    const int firstShown = list(form)->count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list(form)->count() > firstShown; }, 1000));
    writer.stop();
}

// The open card deleted elsewhere stays open with its edits; saving it asks, as before.
TEST_F(CardListFollowTest, TheOpenCardDeletedOutsideStaysOpenAndItsSaveAsks) {
    MainWindow& form = createWindow();
    showActive(form);
    openNewCard(form, state, QStringLiteral("Jan"),
                {{{QStringLiteral("Jméno"), QStringLiteral("Jan")}}, {}, {}});
    control<NoteEditor>(form, "noteEditor")->setFocus();
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("rozepsano"));

    fs::remove(cardFile("Jan"));
    EXPECT_TRUE(showsWithinASecond(form, {}));

    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isVisible());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->hasFocus());
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("rozepsano"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());

    scripted.prompts.choiceAnswers.push_back(0);
    form.saveCard();
    ASSERT_EQ(scripted.prompts.choices.size(), 1);
    EXPECT_TRUE(scripted.prompts.choices.at(0).startsWith(
        QStringLiteral("Karta \"Jan\" byla mezitím smazána.")));
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).note,
              QStringLiteral("rozepsano"));
    EXPECT_TRUE(showsWithinASecond(form, {QStringLiteral("Jan.krt")}));
}

// Each folder the list shows is the one followed: a card opened from another folder moves the
// watch there.
TEST_F(CardListFollowTest, FollowsTheCardFolderItShows) {
    MainWindow& form = createWindow();
    const QString elsewhere = sourceFile("jinde/Eva.krt", "");
    writeCardFile(elsewhere, QStringLiteral("Eva"),
                  {{{QStringLiteral("Jméno"), QStringLiteral("Eva")}}, {}, {}});
    form.openCardFile(elsewhere);
    ASSERT_TRUE(state.cardOpen);

    folder.write("FILES/Stará.krt", "");
    sources.write("jinde/Nová.krt", "");
    EXPECT_TRUE(showsWithinASecond(form, {QStringLiteral("Eva.krt"), QStringLiteral("Nová.krt")}));
    EXPECT_EQ(list(form)->selectedPath(), elsewhere);
}

// A sync tool may put a whole new card folder in place of the old one, renaming the old one away
// or deleting it: the list shows the new folder's cards and follows that folder from then on.
TEST_F(CardListFollowTest, FollowsTheFolderPutInPlaceOfTheOldOne) {
    writeProgramFile("FILES/Adam.krt", "");
    MainWindow& form = createWindow();
    ASSERT_EQ(list(form)->names(), QStringList{QStringLiteral("Adam.krt")});
    const fs::path cards = programPath("FILES");
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "renamed away");
        if (deleted)
            fs::remove_all(cards);
        else
            fs::rename(cards, programPath("FILES-stará"));
        fs::create_directory(cards);
        writeProgramFile("FILES/Bára.krt", "");
        EXPECT_TRUE(showsWithinASecond(form, {QStringLiteral("Bára.krt")}));
        writeProgramFile("FILES/Cyril.krt", "");
        EXPECT_TRUE(
            showsWithinASecond(form, {QStringLiteral("Bára.krt"), QStringLiteral("Cyril.krt")}));
        fs::remove(cards / "Cyril.krt");
    }
}

} // namespace
