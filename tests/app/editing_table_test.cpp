#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "main_window_fixture.h"
#include "open_card.h"
#include "table_lines.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Types text as keys, Czech letters included (QTest's own typing takes ASCII only).
void typeText(QWidget* widget, const QString& text) {
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(letter.toUpper().unicode()),
                            QString(letter), Qt::NoModifier);
}

// Sets a cell's text as an edit of the cell does.
void setCellText(CardTable& table, int row, int column, const QString& text) {
    ASSERT_TRUE(table.model()->setData(table.model()->index(row, column), text));
}

} // namespace

// The card Jan with the given lines, open in a shown and active window.
class TableEditingTest : public MainWindowTest {
protected:
    MainWindow& openCard(const QList<TableLine>& lines) {
        MainWindow& form = createWindow();
        showActive(form);
        openNewCard(form, state, QStringLiteral("Jan"), {lines, QString(), std::nullopt});
        return form;
    }

    // Puts the focus into the table's cell (row counted from 0) as a click would.
    QLineEdit* editCell(MainWindow& form, int row, int column) {
        control<CardTable>(form, "cardTable")->setFocus();
        control<CardTable>(form, "cardTable")->setCurrentCell(row, column);
        return openEditor(form);
    }

    // The open cell editor, checked to sit on the current cell and to hold the focus.
    QLineEdit* openEditor(MainWindow& form) {
        QLineEdit* editor = control<CardTable>(form, "cardTable")->cellEditor();
        if (editor == nullptr) {
            ADD_FAILURE() << "no cell editor is open";
            return nullptr;
        }
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->hasFocus());
        // On the cell, cut at the table's right edge when the cell reaches past it.
        const QRect cell = control<CardTable>(form, "cardTable")
                               ->visualRect(control<CardTable>(form, "cardTable")->currentIndex());
        EXPECT_EQ(editor->geometry().topLeft(), cell.topLeft());
        EXPECT_EQ(editor->height(), cell.height());
        return editor;
    }
};

struct LineCommandCase {
    const char* name;
    QList<TableLine> before;
    int currentGridRow;
    bool add; // the "Přidat řádek" button, else "Odebrat řádek"
    QList<TableLine> after;
    friend void PrintTo(const LineCommandCase& c, std::ostream* out) { *out << c.name; }
};

class LineCommandTest : public TableEditingTest,
                        public ::testing::WithParamInterface<LineCommandCase> {};

TEST_P(LineCommandTest, ToolbarButtonFollowsTheLineRules) {
    const LineCommandCase& c = GetParam();
    MainWindow& form = openCard(c.before);
    control<CardTable>(form, "cardTable")->setCurrentGridRow(c.currentGridRow);

    QTest::mouseClick(c.add ? control<QToolButton>(form, "addLineButton")
                            : control<QToolButton>(form, "removeLineButton"),
                      Qt::LeftButton);

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), c.after);
    // Only a change of the lines marks the card.
    EXPECT_EQ(state.modified, c.after != c.before);
    // Adding keeps the current line; removing leaves the row on the line that moved up.
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentGridRow(),
              std::min(c.currentGridRow, std::max<int>(1, static_cast<int>(c.after.size()))));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LineCommandTest,
    ::testing::Values(
        LineCommandCase{"AddToATableWithoutLinesDoesNothing", {}, 1, true, {}},
        LineCommandCase{"AddBelowTheOnlyLine", tableOf({"a=1"}), 1, true, tableOf({"a=1", "="})},
        LineCommandCase{"AddBelowTheSecondLine", tableOf({"a=1", "b=2", "c=3"}), 2, true,
                        tableOf({"a=1", "b=2", "=", "c=3"})},
        LineCommandCase{"AddBelowTheLastLine", tableOf({"a=1", "b=2"}), 2, true,
                        tableOf({"a=1", "b=2", "="})},
        LineCommandCase{"RemoveFromATableWithoutLinesDoesNothing", {}, 1, false, {}},
        LineCommandCase{"RemoveTheOnlyLineDoesNothing", tableOf({"a=1"}), 1, false,
                        tableOf({"a=1"})},
        LineCommandCase{"RemoveTheFirstLineDoesNothing", tableOf({"a=1", "b=2", "c=3"}), 1, false,
                        tableOf({"a=1", "b=2", "c=3"})},
        LineCommandCase{"RemoveTheThirdLine", tableOf({"a=1", "b=2", "c=3"}), 3, false,
                        tableOf({"a=1", "b=2"})},
        LineCommandCase{"RemoveTheSecondLine", tableOf({"a=1", "b=2", "c=3"}), 2, false,
                        tableOf({"a=1", "c=3"})},
        LineCommandCase{"RemoveOneOfTwoEqualKeys", tableOf({"a=1", "a=2"}), 2, false,
                        tableOf({"a=1"})}),
    [](const ::testing::TestParamInfo<LineCommandCase>& test) {
        return std::string(test.param.name);
    });

struct GridKeyCase {
    const char* name;
    QList<TableLine> before;
    int row; // counted from 0
    Qt::Key key;
    QList<TableLine> after;
    int rowAfter;
    friend void PrintTo(const GridKeyCase& c, std::ostream* out) { *out << c.name; }
};

class GridKeyTest : public TableEditingTest, public ::testing::WithParamInterface<GridKeyCase> {};

TEST_P(GridKeyTest, KeyInTheCellEditor) {
    const GridKeyCase& c = GetParam();
    MainWindow& form = openCard(c.before);
    QLineEdit* editor = editCell(form, c.row, 0);
    ASSERT_NE(editor, nullptr);

    QTest::keyClick(editor, c.key);

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), c.after);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentRow(), c.rowAfter);
    // The editor follows the current cell, wherever it went.
    openEditor(form);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyTest,
    ::testing::Values(
        GridKeyCase{"EnterAddsALineBelowAndStays", tableOf({"a=1", "b=2"}), 0, Qt::Key_Return,
                    tableOf({"a=1", "=", "b=2"}), 0},
        GridKeyCase{"KeypadEnterToo", tableOf({"a=1"}), 0, Qt::Key_Enter, tableOf({"a=1", "="}), 0},
        GridKeyCase{"EnterInATableWithoutLinesDoesNothing", {}, 0, Qt::Key_Return, {}, 0},
        GridKeyCase{"DownOnTheLastLineWithAKeyAppends", tableOf({"a=1", "b=2"}), 1, Qt::Key_Down,
                    tableOf({"a=1", "b=2", "="}), 2},
        GridKeyCase{"DownOnTheLastLineWithoutAKeyStays", tableOf({"a=1", "=2"}), 1, Qt::Key_Down,
                    tableOf({"a=1", "=2"}), 1},
        GridKeyCase{"DownAboveTheLastLineMoves", tableOf({"a=1", "b=2"}), 0, Qt::Key_Down,
                    tableOf({"a=1", "b=2"}), 1},
        GridKeyCase{"DownInTheEmptyRowStays", {}, 0, Qt::Key_Down, {}, 0},
        GridKeyCase{"UpMoves", tableOf({"a=1", "b=2"}), 1, Qt::Key_Up, tableOf({"a=1", "b=2"}), 0},
        GridKeyCase{"InsertWithAKeyInsertsAtTheCurrentLine", tableOf({"a=1", "b=2"}), 1,
                    Qt::Key_Insert, tableOf({"a=1", "=", "b=2"}), 1},
        GridKeyCase{"InsertWithoutAKeyDoesNothing", tableOf({"a=1", "=2"}), 1, Qt::Key_Insert,
                    tableOf({"a=1", "=2"}), 1},
        GridKeyCase{"InsertInTheEmptyRowDoesNothing", {}, 0, Qt::Key_Insert, {}, 0}),
    [](const ::testing::TestParamInfo<GridKeyCase>& test) { return std::string(test.param.name); });

TEST_F(TableEditingTest, TypingIntoTheEmptyRowMakesTheFirstLineAndTheSaveKeepsIt) {
    MainWindow& form = openCard({});
    EXPECT_EQ(control<CardTable>(form, "cardTable")->rowCount(), 1);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 0);
    QTest::mouseClick(control<CardTable>(form, "cardTable")->viewport(), Qt::LeftButton, {},
                      control<CardTable>(form, "cardTable")
                          ->visualRect(control<CardTable>(form, "cardTable")->model()->index(0, 0))
                          .center());
    QLineEdit* editor = openEditor(form);
    ASSERT_NE(editor, nullptr);

    QTest::keyClicks(editor, QStringLiteral("Barva"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"Barva="}));
    EXPECT_TRUE(state.modified);
    // Right at the end of the text goes on to the value cell.
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentColumn(), 1);
    editor = openEditor(form);
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("modrá"));
    QTest::keyClick(editor, Qt::Key_F2);

    EXPECT_FALSE(state.modified);
    EXPECT_EQ(
        readCardFile(state.cardFolder + QStringLiteral("Jan.krt"), QStringLiteral("Jan")).lines,
        tableOf({"Barva=modrá"}));
}

// Text pasted into a cell may hold line breaks; the table line stays one line, in the window and
// in the saved card, with a space for each break.
TEST_F(TableEditingTest, LineBreaksPastedIntoACellBecomeSpaces) {
    MainWindow& form = openCard(tableOf({"Jméno=Oto"}));
    QLineEdit* editor = editCell(form, 0, 1);
    ASSERT_NE(editor, nullptr);
    editor->end(false);
    QApplication::clipboard()->setText(QStringLiteral(" První řádek\nDruhý=řádek\r\nTřetí"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);

    const QList<TableLine> expected = tableOf({"Jméno=Oto První řádek Druhý=řádek Třetí"});
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), expected);
    control<QAction>(form, "saveAction")->trigger();
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines, expected);
}

TEST_F(TableEditingTest, TypingInsideTheTextKeepsTheCursorWhereItIs) {
    MainWindow& form = openCard(tableOf({"AC=1"}));
    QLineEdit* editor = editCell(form, 0, 0);
    ASSERT_NE(editor, nullptr);
    // The editor opens with its text selected; End and Left stay inside the text.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClicks(editor, QStringLiteral("B"));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Left); // at the start of the first cell: nowhere to go

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"ABC=1"}));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentColumn(), 0);
    EXPECT_EQ(editor->cursorPosition(), 0);
}

// A line added below leaves the cell being edited as it is, cursor included, so typing after
// Enter or Ctrl+A goes on where it was.
TEST_F(TableEditingTest, AddingALineBelowKeepsTheTextBeingTyped) {
    MainWindow& form = openCard(tableOf({"a=1", "b=2"}));
    QLineEdit* editor = editCell(form, 0, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("c"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("d"));

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"abcd=1", "=", "=", "b=2"}));
    EXPECT_EQ(openEditor(form), editor);
}

TEST_F(TableEditingTest, EscapeKeepsTheEditorAndTheText) {
    MainWindow& form = openCard(tableOf({"a=1"}));
    QLineEdit* editor = editCell(form, 0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("2"));
    QTest::keyClick(editor, Qt::Key_Escape);

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=2"}));
    EXPECT_EQ(openEditor(form), editor);
}

TEST_F(TableEditingTest, EveryValueColumnShowsAndTakesTheValue) {
    writeProgramFile("config.ini", "V\xEC"
                                   "c;Hodnota;Pozn\xE1"
                                   "mka\r\n12639424\r\n1\r\n");
    MainWindow& form = openCard(tableOf({"a=1"}));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->cellText(0, 2), QStringLiteral("1"));

    QLineEdit* editor = editCell(form, 0, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("dva"));

    EXPECT_EQ(control<CardTable>(form, "cardTable")->cellText(0, 1), QStringLiteral("dva"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=dva"}));
}

// The table shows the card's lines; it does not own them. Whatever the number of titles, an
// open and a save without edits store the same lines, and an edit changes only what it edits.
struct TitleCountCase {
    const char* name;
    const char* titleLine; // line 1 of config.ini, Windows-1250
    int columns;
    friend void PrintTo(const TitleCountCase& c, std::ostream* out) { *out << c.name; }
};

class TitleCountTest : public TableEditingTest,
                       public ::testing::WithParamInterface<TitleCountCase> {};

TEST_P(TitleCountTest, OpenAndSaveKeepEveryLineAndAnEditChangesOnlyItsCell) {
    const TitleCountCase& c = GetParam();
    writeProgramFile("config.ini", std::string(c.titleLine) + "\r\n12639424\r\n0\r\n");
    // "Jiří Novák" in a line; a line without "=" (an empty key, the whole line its value); a
    // line with two "=".
    const QList<TableLine> lines{{QStringLiteral("Jméno"), QStringLiteral("Jiří Novák")},
                                 {QString(), QStringLiteral("řádek bez rovnítka")},
                                 {QStringLiteral("a"), QStringLiteral("b=c")}};
    MainWindow& form = openCard(lines);
    ASSERT_EQ(control<CardTable>(form, "cardTable")->columnCount(), c.columns);

    control<QAction>(form, "saveAction")->trigger();
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines, lines);

    // The key of the first line, and (where a value column shows) the value of the last.
    setCellText(*control<CardTable>(form, "cardTable"), 0, 0, QStringLiteral("Příjmení"));
    QList<TableLine> edited = lines;
    edited[0].key = QStringLiteral("Příjmení");
    if (c.columns > 1) {
        setCellText(*control<CardTable>(form, "cardTable"), 2, c.columns - 1, QStringLiteral("d"));
        edited[2].value = QStringLiteral("d");
    }
    control<QAction>(form, "saveAction")->trigger();
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines, edited);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleCountTest,
                         ::testing::Values(TitleCountCase{"OneTitle",
                                                          "P\xF8"
                                                          "edm\xECt",
                                                          1},
                                           TitleCountCase{"EmptyTitleLine", "", 1},
                                           TitleCountCase{"TwoTitles", "A;B", 2},
                                           TitleCountCase{"ThreeTitles", "A;B;C", 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The menus' shortcuts come before the editors' own meaning of the same keys (Ctrl+A selects
// all in a text field).
TEST_F(TableEditingTest, MenuShortcutsWinInTheCellEditorAndTheNote) {
    MainWindow& form = openCard(tableOf({"a=1", "b=2", "c=3"}));
    QLineEdit* editor = editCell(form, 1, 0);
    ASSERT_NE(editor, nullptr);

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=1", "b=2", "=", "c=3"}));
    editor = openEditor(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("b"));

    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=1", "=", "c=3"}));
    ASSERT_NE(openEditor(form), nullptr);

    control<NoteEditor>(form, "noteEditor")->setFocus();
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("pozn"));
    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=1", "=", "=", "c=3"}));
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("pozn"));
    EXPECT_FALSE(control<NoteEditor>(form, "noteEditor")->textCursor().hasSelection());

    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_F9);
    EXPECT_EQ(scripted.prompts.fileDialogsShown, 1);
}

TEST_F(TableEditingTest, TabGoesFromTheTableToTheNoteAndBack) {
    MainWindow& form = openCard(tableOf({"a=1", "b=2"}));
    QLineEdit* editor = editCell(form, 1, 0);
    ASSERT_NE(editor, nullptr);

    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->hasFocus());
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"a=1", "b=2"}));

    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_Backtab, Qt::ShiftModifier);
    editor = openEditor(form);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentRow(), 1);

    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(control<CardList>(form, "cardList")->hasFocus());
}

// The editor lies over the whole welcome text, its links included.
TEST_F(TableEditingTest, TheOpenCardHidesTheWelcomeLinks) {
    MainWindow& form = openCard(tableOf({"a=1"}));
    for (const char* name : {"addCardLink", "helpLink"}) {
        const QWidget* link = form.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(link, nullptr);
        const QWidget* shown = form.centralWidget()->childAt(link->geometry().center());
        EXPECT_NE(shown, link) << name;
    }
}

// Widths the user gave the columns stay when another card opens and when the titles change;
// the cell being edited stays current and open through a change of the titles.
TEST_F(TableEditingTest, WidthsAndTheCurrentCellOutlastCardsAndTitles) {
    MainWindow& form = openCard(tableOf({"a=1", "b=2"}));
    control<CardTable>(form, "cardTable")->setColumnWidth(0, 90);
    control<CardTable>(form, "cardTable")->setColumnWidth(1, 250);
    openNewCard(form, state, QStringLiteral("Petr"), {tableOf({"c=3"}), QString(), std::nullopt});
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnWidths(), (QList<int>{90, 250}));

    QLineEdit* editor = editCell(form, 0, 1);
    ASSERT_NE(editor, nullptr);
    form.setColumnTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnWidths().mid(0, 2),
              (QList<int>{90, 250}));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->currentIndex(),
              control<CardTable>(form, "cardTable")->model()->index(0, 1));
    editor = openEditor(form);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("4"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"c=4"}));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->cellText(0, 2), QStringLiteral("4"));
}

// The remove-line command refused on the first line leaves the cell being edited as it is.
TEST_F(TableEditingTest, ARefusedRemovalKeepsTheTextBeingTyped) {
    MainWindow& form = openCard(tableOf({"a=1", "b=2"}));
    QLineEdit* editor = editCell(form, 0, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("c"));

    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(), tableOf({"abc=1", "b=2"}));
    EXPECT_EQ(openEditor(form), editor);
}
