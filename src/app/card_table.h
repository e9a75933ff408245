#pragma once

#include "cards/card_format.h"

#include <QList>
#include <QTableWidget>

// The card's table: one row per line, the first column the key and every further column the
// line's value, the column titles in the header. A table without lines shows one empty row,
// which becomes the first line once something is typed into it.
class CardTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CardTable(QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const { return titles_; }

    QList<TableLine> lines() const;
    void setLines(const QList<TableLine>& lines);
    int lineCount() const;

    // The current row counted as the grid counts it: the title row is 0, the first line 1.
    int currentGridRow() const;
    void setCurrentGridRow(int gridRow);

    // Inserts an empty line at the given line index (0 = before the first line).
    void insertLine(int lineIndex);
    void removeLine(int lineIndex);

    QList<int> columnWidths() const;
    void setColumnWidth(int column, int width);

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

private:
    void onItemChanged(QTableWidgetItem* changed);
    void fillRow(int row, const TableLine& line);
    void openEditorOnCurrentCell();
    QString keyAt(int row) const;

    QStringList titles_;
    // True while the table has no line and shows its one empty row.
    bool showsEmptyRow_ = true;
    bool filling_ = false;
};
