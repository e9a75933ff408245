#pragma once

#include "cards/card_format.h"

#include <QList>
#include <QTableWidget>

class QLineEdit;

// The card's table: one row per line, the first column the key and every further column the
// line's value, the column titles in the header. The lines are held here and only shown by the
// grid: with one column the values are not shown but kept, so opening and saving a card stores
// its lines unchanged whatever the titles; an edit changes only the key or the value of its
// line. A table without lines shows one empty row,
// which becomes the first line once something is typed into it. While the table has the focus,
// the current cell is always open in its editor, so typing goes straight into the cell; Enter
// does not end the edit but asks for a new line (enterTyped).
class CardTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CardTable(QWidget* parent = nullptr);
    using QTableWidget::edit;

    void setTitles(const QStringList& titles);
    QStringList titles() const { return titles_; }

    QList<TableLine> lines() const;
    void setLines(const QList<TableLine>& lines);
    int lineCount() const;

    // The current row counted as the grid counts it: the title row is 0, the first line 1.
    int currentGridRow() const;
    void setCurrentGridRow(int gridRow);

    // Inserts an empty line at the given line index (0 = before the first line); the current
    // cell stays on the line it was on.
    void insertLine(int lineIndex);
    void removeLine(int lineIndex);

    QList<int> columnWidths() const;
    void setColumnWidth(int column, int width);

    // The columns and the rows that the table shows in full at this moment, counted from the
    // first one shown (its scroll position), as the window's size, the widths and the row
    // height allow.
    int fullyShownColumns() const;
    int fullyShownRows() const;
    // The text the table shows in a cell (row 0 is the first line).
    QString cellText(int row, int column) const;

    // The open cell editor, or nullptr.
    QLineEdit* cellEditor() const;

signals:
    // The lines are about to change / have changed (typing, adding, removing, loading).
    void linesChanging();
    void linesChanged();
    // The first visible row or column changed.
    void topLeftChanged();
    // Enter was typed in the table (also while a cell is being edited).
    void enterTyped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class CellDelegate;

    void onItemChanged(QTableWidgetItem* changed);
    void fillRow(int row, const TableLine& line);
    QString keyAt(int row) const;
    // Adds a line below the last one or at the current one and moves there, as Down and Insert
    // do when the current line has a key.
    void addLineByKey(int row);
    // Runs a change of the rows with the cell editor closed (its text is already in the cell),
    // and opens it again on the current cell when the table had the focus.
    template <typename Change> void changeRows(Change&& change);
    bool hasFocusInside() const;
    void showCellEditor();
    // Tab and Shift+Tab leave the table for the next or previous control.
    void leaveByTab(bool forward);

    QStringList titles_;
    // One entry per grid row (the empty row included): what lines() gives back.
    QList<TableLine> lines_{TableLine{}};
    // True while the table has no line and shows its one empty row.
    bool showsEmptyRow_ = true;
    bool filling_ = false;
    int rowChanges_ = 0;
};
