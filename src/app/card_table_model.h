#pragma once

#include "cards/card_format.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The lines of the open card's table, kept once, and the rules that change them. Column 0 is
// the key, every further column shows the line's value, and the header holds the column titles.
// With one column the values are not shown but kept, so opening and saving a card stores its
// lines unchanged whatever the titles; an edit changes only the key or the value of its line.
// A table without lines shows one empty row, which becomes the first line once something is
// typed into it. Rows are counted from 0 here: row r shows line r.
class CardTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardTableModel(QObject* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const { return titles_; }

    QList<TableLine> lines() const { return lines_; }
    void setLines(const QList<TableLine>& lines);
    int lineCount() const { return static_cast<int>(lines_.size()); }

    // The line rules, each given the row the user is on and true when it changed the lines.
    // Enter and the add-line command: an empty line right below the row. A table without lines
    // gets its first line only by typing into its empty row.
    bool addLineBelow(int row);
    // The remove-line command: the row's line goes, but never the only line nor the first one.
    bool mayRemoveLineAt(int row) const;
    bool removeLineAt(int row);
    // Down on the last line appends an empty line, and Insert puts one in place of the row,
    // pushing its line down; only when the row's line has a key, so a run of empty lines cannot
    // grow by accident.
    bool addLineForDown(int row);
    bool addLineForInsert(int row);

    // The text a cell shows: a text too long to show is cut and marked.
    QString shownText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The lines are about to change / have changed (typing, adding, removing, loading).
    void linesChanging();
    void linesChanged();

private:
    void insertEmptyLine(int row);
    bool hasKey(int row) const;
    // The cell's whole text: the key in column 0, the value in every other column.
    QString cellText(int row, int column) const;
    bool isCut(int row, int column) const;

    QStringList titles_;
    QList<TableLine> lines_;
};
