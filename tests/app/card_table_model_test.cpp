#include "app/card_table_model.h"
#include "app/long_lines.h"
#include "table_lines.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// What a view learns of the model's changes, in order: rows and columns inserted and removed,
// resets, and single cells changed ("cell 0 1").
class ChangeLog {
public:
    explicit ChangeLog(CardTableModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             add(QStringLiteral("rows inserted %1-%2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             add(QStringLiteral("rows removed %1-%2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::columnsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             add(QStringLiteral("columns inserted %1-%2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::columnsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             add(QStringLiteral("columns removed %1-%2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_,
                         [this]() { add(QStringLiteral("reset")); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             EXPECT_EQ(from, to) << "a view updates an open editor only for a "
                                                    "cell announced alone";
                             add(QStringLiteral("cell %1 %2").arg(from.row()).arg(from.column()));
                         });
        QObject::connect(&model, &CardTableModel::linesChanging, &context_,
                         [this]() { add(QStringLiteral("lines changing")); });
        QObject::connect(&model, &CardTableModel::linesChanged, &context_,
                         [this]() { add(QStringLiteral("lines changed")); });
    }
    QStringList entries() const { return entries_; }

private:
    void add(const QString& entry) { entries_ << entry; }
    QObject context_;
    QStringList entries_;
};

// A model with the window's two titles and the lines, under Qt's own checker of what a model
// tells its views (rows counted before and after each insertion, indexes, data types), which
// ends the test run at the first slip.
struct Table {
    explicit Table(const QList<TableLine>& lines,
                   const QStringList& titles = {QStringLiteral("Předmět"),
                                                QStringLiteral("Hodnota")}) {
        model.setTitles(titles);
        model.setLines(lines);
    }
    CardTableModel model;
    QAbstractItemModelTester checker{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

enum class Action { AddCommand, RemoveCommand, Down, Insert };

struct LineRuleCase {
    const char* name;
    QList<TableLine> before;
    int row; // the current row, counted from 0
    Action action;
    QList<TableLine> after;
    QStringList changes; // what a view is told, empty when the rule refuses
    friend void PrintTo(const LineRuleCase& c, std::ostream* out) { *out << c.name; }
};

QStringList InsertedAt(int row) {
    return {QStringLiteral("lines changing"), QStringLiteral("rows inserted %1-%1").arg(row),
            QStringLiteral("lines changed")};
}

QStringList RemovedAt(int row) {
    return {QStringLiteral("lines changing"), QStringLiteral("rows removed %1-%1").arg(row),
            QStringLiteral("lines changed")};
}

class LineRuleTest : public ::testing::TestWithParam<LineRuleCase> {};

// The add-line command and Enter, the remove-line command, Down and Insert, on the lines alone:
// the lines after, and the one row a view is told of, so an editor open on another row stays.
TEST_P(LineRuleTest, ChangesTheLinesAsTheRuleSays) {
    const LineRuleCase& c = GetParam();
    Table table(c.before);
    ChangeLog log(table.model);

    bool changed = false;
    switch (c.action) {
    case Action::AddCommand:
        changed = table.model.addLineBelow(c.row);
        break;
    case Action::RemoveCommand:
        EXPECT_EQ(table.model.mayRemoveLineAt(c.row), !c.changes.isEmpty());
        changed = table.model.removeLineAt(c.row);
        break;
    case Action::Down:
        changed = table.model.addLineForDown(c.row);
        break;
    case Action::Insert:
        changed = table.model.addLineForInsert(c.row);
        break;
    }

    EXPECT_EQ(table.model.lines(), c.after);
    EXPECT_EQ(changed, !c.changes.isEmpty());
    EXPECT_EQ(log.entries(), c.changes);
    EXPECT_EQ(table.model.rowCount(), std::max<int>(1, static_cast<int>(c.after.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LineRuleTest,
    ::testing::Values(
        // The add-line command and Enter: an empty line right below the current one.
        LineRuleCase{"AddToATableWithoutLinesDoesNothing", {}, 0, Action::AddCommand, {}, {}},
        LineRuleCase{"AddBelowTheOnlyLine", tableOf({"a=1"}), 0, Action::AddCommand,
                     tableOf({"a=1", "="}), InsertedAt(1)},
        LineRuleCase{"AddBelowTheSecondLine", tableOf({"a=1", "b=2", "c=3"}), 1, Action::AddCommand,
                     tableOf({"a=1", "b=2", "=", "c=3"}), InsertedAt(2)},
        LineRuleCase{"AddBelowTheLastLine", tableOf({"a=1", "b=2"}), 1, Action::AddCommand,
                     tableOf({"a=1", "b=2", "="}), InsertedAt(2)},
        LineRuleCase{"AddBelowALineWithoutAKey", tableOf({"a=1", "=2"}), 1, Action::AddCommand,
                     tableOf({"a=1", "=2", "="}), InsertedAt(2)},
        // The remove-line command: never the only line nor the first.
        LineRuleCase{
            "RemoveFromATableWithoutLinesDoesNothing", {}, 0, Action::RemoveCommand, {}, {}},
        LineRuleCase{"RemoveTheOnlyLineDoesNothing",
                     tableOf({"a=1"}),
                     0,
                     Action::RemoveCommand,
                     tableOf({"a=1"}),
                     {}},
        LineRuleCase{"RemoveTheFirstLineDoesNothing",
                     tableOf({"a=1", "b=2", "c=3"}),
                     0,
                     Action::RemoveCommand,
                     tableOf({"a=1", "b=2", "c=3"}),
                     {}},
        LineRuleCase{"RemoveTheSecondLine", tableOf({"a=1", "b=2", "c=3"}), 1,
                     Action::RemoveCommand, tableOf({"a=1", "c=3"}), RemovedAt(1)},
        LineRuleCase{"RemoveTheLastLine", tableOf({"a=1", "b=2", "c=3"}), 2, Action::RemoveCommand,
                     tableOf({"a=1", "b=2"}), RemovedAt(2)},
        LineRuleCase{"RemoveOneOfTwoEqualKeys", tableOf({"a=1", "a=2"}), 1, Action::RemoveCommand,
                     tableOf({"a=1"}), RemovedAt(1)},
        LineRuleCase{"RemoveWithoutACurrentRowDoesNothing",
                     tableOf({"a=1", "b=2"}),
                     -1,
                     Action::RemoveCommand,
                     tableOf({"a=1", "b=2"}),
                     {}},
        // Down adds a line only on the last line, and only when that line has a key.
        LineRuleCase{"DownOnTheLastLineWithAKeyAppends", tableOf({"a=1", "b=2"}), 1, Action::Down,
                     tableOf({"a=1", "b=2", "="}), InsertedAt(2)},
        LineRuleCase{"DownOnTheLastLineWithoutAKeyDoesNothing",
                     tableOf({"a=1", "=2"}),
                     1,
                     Action::Down,
                     tableOf({"a=1", "=2"}),
                     {}},
        LineRuleCase{"DownAboveTheLastLineAddsNothing",
                     tableOf({"a=1", "b=2"}),
                     0,
                     Action::Down,
                     tableOf({"a=1", "b=2"}),
                     {}},
        LineRuleCase{"DownInTheEmptyRowDoesNothing", {}, 0, Action::Down, {}, {}},
        // Insert puts an empty line in place of the current one when that has a key.
        LineRuleCase{"InsertWithAKeyInsertsAtTheCurrentLine", tableOf({"a=1", "b=2"}), 1,
                     Action::Insert, tableOf({"a=1", "=", "b=2"}), InsertedAt(1)},
        LineRuleCase{"InsertOnTheFirstLine", tableOf({"a=1"}), 0, Action::Insert,
                     tableOf({"=", "a=1"}), InsertedAt(0)},
        LineRuleCase{"InsertWithoutAKeyDoesNothing",
                     tableOf({"a=1", "=2"}),
                     1,
                     Action::Insert,
                     tableOf({"a=1", "=2"}),
                     {}},
        LineRuleCase{"InsertInTheEmptyRowDoesNothing", {}, 0, Action::Insert, {}, {}},
        LineRuleCase{"InsertWithoutACurrentRowDoesNothing",
                     tableOf({"a=1"}),
                     -1,
                     Action::Insert,
                     tableOf({"a=1"}),
                     {}}),
    [](const ::testing::TestParamInfo<LineRuleCase>& test) {
        return std::string(test.param.name);
    });

// A table without lines shows one empty row; typing into it makes the first line, and nothing
// else does.
TEST(CardTableModelTest, TypingIntoTheEmptyRowMakesTheFirstLine) {
    Table table({});
    EXPECT_EQ(table.model.rowCount(), 1);
    EXPECT_EQ(table.model.lineCount(), 0);
    EXPECT_EQ(table.model.data(table.model.index(0, 0)).toString(), QString());
    EXPECT_TRUE(table.model.flags(table.model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    ChangeLog nothingTyped(table.model);
    EXPECT_TRUE(table.model.setData(table.model.index(0, 1), QString()));
    EXPECT_EQ(table.model.lineCount(), 0);
    EXPECT_EQ(nothingTyped.entries(), QStringList());

    ChangeLog log(table.model);
    EXPECT_TRUE(table.model.setData(table.model.index(0, 1), QStringLiteral("modrá")));
    EXPECT_EQ(table.model.lines(), tableOf({"=modrá"}));
    EXPECT_EQ(table.model.rowCount(), 1);
    EXPECT_EQ(log.entries(),
              (QStringList{QStringLiteral("lines changing"), QStringLiteral("cell 0 1"),
                           QStringLiteral("lines changed")}));

    // Emptied again, it stays a line: the card keeps it as "=".
    EXPECT_TRUE(table.model.setData(table.model.index(0, 1), QString()));
    EXPECT_EQ(table.model.lines(), tableOf({"="}));
}

TEST(CardTableModelTest, LoadingLinesReplacesThemAsAWhole) {
    Table table(tableOf({"a=1"}));
    ChangeLog log(table.model);
    table.model.setLines(tableOf({"x=1", "y=2", "z=3"}));
    EXPECT_EQ(table.model.lines(), tableOf({"x=1", "y=2", "z=3"}));
    EXPECT_EQ(log.entries(), (QStringList{QStringLiteral("lines changing"), QStringLiteral("reset"),
                                          QStringLiteral("lines changed")}));

    table.model.setLines({});
    EXPECT_EQ(table.model.rowCount(), 1);
    EXPECT_EQ(table.model.lineCount(), 0);
}

// Every value column shows the line's one value; an edit in any of them is the new value, and
// each of them is announced, so a view shows it everywhere.
TEST(CardTableModelTest, EveryValueColumnShowsAndTakesTheValue) {
    Table table(tableOf({"a=1", "b=2"}),
                {QStringLiteral("Věc"), QStringLiteral("Hodnota"), QStringLiteral("Poznámka")});
    ASSERT_EQ(table.model.columnCount(), 3);
    EXPECT_EQ(table.model.data(table.model.index(1, 1)).toString(), QStringLiteral("2"));
    EXPECT_EQ(table.model.data(table.model.index(1, 2)).toString(), QStringLiteral("2"));

    ChangeLog log(table.model);
    EXPECT_TRUE(table.model.setData(table.model.index(1, 2), QStringLiteral("dva")));
    EXPECT_EQ(table.model.lines(), tableOf({"a=1", "b=dva"}));
    EXPECT_EQ(table.model.data(table.model.index(1, 1)).toString(), QStringLiteral("dva"));
    EXPECT_EQ(log.entries(),
              (QStringList{QStringLiteral("lines changing"), QStringLiteral("cell 1 2"),
                           QStringLiteral("cell 1 1"), QStringLiteral("lines changed")}));

    // The same text again changes nothing, so the card is not marked.
    ChangeLog again(table.model);
    EXPECT_TRUE(table.model.setData(table.model.index(1, 1), QStringLiteral("dva")));
    EXPECT_EQ(again.entries(), QStringList());
}

struct TitlesCase {
    const char* name;
    QStringList titles;
    int columns;
    QStringList changes; // from the window's two titles
    friend void PrintTo(const TitlesCase& c, std::ostream* out) { *out << c.name; }
};

class TitlesTest : public ::testing::TestWithParam<TitlesCase> {};

// The titles make the columns (one at least) and the header. Columns come and go one by one,
// never by a reset, so a view keeps its current cell and the widths of the columns that stay.
// Whatever the columns, the lines stay as they are: with one column, the values are kept unseen.
TEST_P(TitlesTest, TitlesMakeTheColumnsAndLeaveTheLines) {
    const TitlesCase& c = GetParam();
    const QList<TableLine> lines{{QStringLiteral("Jméno"), QStringLiteral("Jiří Novák")},
                                 {QString(), QStringLiteral("řádek bez rovnítka")},
                                 {QStringLiteral("a"), QStringLiteral("b=c")}};
    Table table(lines);
    ChangeLog log(table.model);

    table.model.setTitles(c.titles);

    EXPECT_EQ(table.model.columnCount(), c.columns);
    EXPECT_EQ(log.entries(), c.changes);
    for (int column = 0; column < c.columns; ++column)
        EXPECT_EQ(table.model.headerData(column, Qt::Horizontal).toString(),
                  c.titles.value(column));
    EXPECT_EQ(table.model.lines(), lines);

    // An edit of a key leaves the line's value, seen or not.
    EXPECT_TRUE(table.model.setData(table.model.index(2, 0), QStringLiteral("d")));
    EXPECT_EQ(table.model.lines().at(2), (TableLine{QStringLiteral("d"), QStringLiteral("b=c")}));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitlesTest,
    ::testing::Values(
        TitlesCase{"NoTitles", {}, 1, {QStringLiteral("columns removed 1-1")}},
        TitlesCase{
            "OneTitle", {QStringLiteral("Předmět")}, 1, {QStringLiteral("columns removed 1-1")}},
        TitlesCase{"TwoOtherTitles", {QStringLiteral("A"), QStringLiteral("B")}, 2, {}},
        TitlesCase{
            "FourTitles",
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
            4,
            {QStringLiteral("columns inserted 2-3")}}),
    [](const ::testing::TestParamInfo<TitlesCase>& test) { return std::string(test.param.name); });

struct BreakCase {
    const char* name;
    QString typed;
    QString kept;
    friend void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

// A table line is one line of the card's table file: each line break typed or pasted into a
// cell, and a NUL, which would end the file's text, becomes one space.
TEST_P(LineBreakTest, BreaksBecomeSpaces) {
    const BreakCase& c = GetParam();
    for (int column : {0, 1}) {
        Table table(tableOf({"a=1"}));
        EXPECT_TRUE(table.model.setData(table.model.index(0, column), c.typed));
        EXPECT_EQ(table.model.data(table.model.index(0, column)).toString(), c.kept);
        const TableLine line = table.model.lines().at(0);
        EXPECT_EQ(column == 0 ? line.key : line.value, c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, LineBreakTest,
    ::testing::Values(
        BreakCase{"LineFeed", QStringLiteral("x\ny"), QStringLiteral("x y")},
        BreakCase{"CrLfIsOneBreak", QStringLiteral("x\r\ny"), QStringLiteral("x y")},
        BreakCase{"LoneCr", QStringLiteral("x\ry"), QStringLiteral("x y")},
        BreakCase{"LfCrIsTwoBreaks", QStringLiteral("x\n\ry"), QStringLiteral("x  y")},
        BreakCase{"LineSeparator", QStringLiteral("x") + QChar(0x2028) + u'y',
                  QStringLiteral("x y")},
        BreakCase{"ParagraphSeparator", QStringLiteral("x") + QChar(0x2029) + u'y',
                  QStringLiteral("x y")},
        BreakCase{"Nul", QStringLiteral("x") + QChar(0) + u'y', QStringLiteral("x y")},
        BreakCase{"BreakAtTheEnd", QStringLiteral("xy\r\n"), QStringLiteral("xy ")}),
    [](const ::testing::TestParamInfo<BreakCase>& test) { return std::string(test.param.name); });

// A pasted break that leaves the line as it was changes no line, but the cell is announced, so
// an editor that shows the break takes the space.
TEST(CardTableModelTest, ABreakThatChangesNothingStillReachesTheEditor) {
    Table table(tableOf({"a=x y"}));
    ChangeLog log(table.model);
    EXPECT_TRUE(table.model.setData(table.model.index(0, 1), QStringLiteral("x\ny")));
    EXPECT_EQ(table.model.lines(), tableOf({"a=x y"}));
    EXPECT_EQ(log.entries(), QStringList{QStringLiteral("cell 0 1")});
}

// A text too long to show is shown cut and marked, cannot be edited and is kept whole; one that
// just fits is shown whole and can be edited.
TEST(CardTableModelTest, ATextTooLongToShowIsShownCutAndKeptWhole) {
    const QString fits(TableCellShownLimit, u'k');
    const QString tooLong = QString(TableCellShownLimit, u'v') + u'w';
    Table table({{fits, tooLong}});

    const QModelIndex key = table.model.index(0, 0);
    const QModelIndex value = table.model.index(0, 1);
    EXPECT_EQ(table.model.data(key).toString(), fits);
    EXPECT_TRUE(table.model.flags(key).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(table.model.data(key, Qt::ToolTipRole).isValid());

    EXPECT_EQ(table.model.data(value).toString(),
              QString(TableCellShownLimit, u'v') + QChar(0x2026));
    EXPECT_EQ(table.model.data(value, Qt::EditRole), table.model.data(value));
    EXPECT_FALSE(table.model.flags(value).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(table.model.flags(value).testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(table.model.data(value, Qt::ToolTipRole).toString(),
              QStringLiteral("Text je příliš dlouhý: je zobrazen zkrácený a nelze ho upravovat. "
                             "Uloží se celý."));
    EXPECT_EQ(table.model.shownText(0, 1), table.model.data(value).toString());
    EXPECT_EQ(table.model.lines().at(0).value, tooLong);
}

} // namespace
