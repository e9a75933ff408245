#pragma once

#include "cards/card_format.h"

#include <QList>
#include <QTableView>

class CardTableModel;
class QLineEdit;

// The card's table: the view of its lines (CardTableModel), one row per line, the first column
// the key and every further column the line's value, the column titles in the header. A table
// without lines shows one empty row, which becomes the first line once something is typed into
// it. While the table has the focus, the current cell is always open in its editor, so typing
// goes straight into the cell; Enter does not end the edit but asks for a new line (enterTyped).
class CardTable : public QTableView {
    Q_OBJECT
public:
    explicit CardTable(QWidget* parent = nullptr);
    using QTableView::edit;

    void setTitles(const QStringList& titles);
    QStringList titles() const;

    QList<TableLine> lines() const;
    void setLines(const QList<TableLine>& lines);
    int lineCount() const;

    // The add-line and remove-line commands on the current line: a new empty line right below
    // it (none in a table without lines, whose first line is made by typing into its empty
    // row), or the current line removed (never the only one nor the first). Adding keeps the
    // current cell and what is being typed in it; after a removal the current row keeps its
    // place and shows the next line, so the command can be repeated down the table.
    void addLine();
    void removeLine();

    // The current row counted as the grid counts it: the title row is 0, the first line 1.
    int currentGridRow() const;
    void setCurrentGridRow(int gridRow);

    // Rows counted from 0, the first line's row; -1 when there is no current cell.
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    int rowCount() const;
    int columnCount() const;

    QList<int> columnWidths() const;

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

    // Moves to the line that Down or Insert added at the row.
    void goToAddedLine(int row);
    // Runs a change of the rows with the cell editor closed (its text is already in the cell),
    // and opens it again on the current cell when the table had the focus.
    template <typename Change> void changeRows(Change&& change);
    bool hasFocusInside() const;
    void showCellEditor();
    // Tab and Shift+Tab leave the table for the next or previous control.
    void leaveByTab(bool forward);

    CardTableModel* lines_;
    int rowChanges_ = 0;
};
