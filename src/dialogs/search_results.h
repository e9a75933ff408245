#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

// The result list of a search: one row for every match, so a card whose text stands on four
// lines is listed four times. Rows are kept as runs of one card's name, which keeps a search
// that matches hundreds of thousands of lines small and quick to show. Cards that could not be
// read follow the results, marked as such.
class SearchResults final : public QAbstractListModel {
    Q_OBJECT
public:
    // The card file name of a row, for every role's row.
    static constexpr int FileNameRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // Adds count rows of the card.
    void addMatches(const QString& fileName, int count);
    // Adds a row for a card that could not be read, with the reason as its tip.
    void addUnreadable(const QString& fileName, const QString& reason);
    void clear();

    // The number of matches listed; unreadable cards are not counted.
    int matchCount() const { return matches_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Run {
        QString fileName;
        QString unreadableReason; // empty for matches
        int firstRow;
        int rows;
    };
    void append(Run run);
    const Run* runOf(int row) const;

    std::vector<Run> runs_;
    int rows_ = 0;
    int matches_ = 0;
};
