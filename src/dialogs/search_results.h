#pragma once

#include "search/card_names.h"
#include "search/content_search.h"
#include "search/found_lines.h"
#include "search/matching_lines.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The result list of a search: one row for every match, so a card whose text stands on four
// lines is listed four times. Each row names its card and carries the line it matched with where
// the match stands in it (a name search marks the match in the name). Rows are kept as runs of
// one card's name, which keeps a search that matches hundreds of thousands of lines small and
// quick to show; lines are kept for the first MaxLineRows rows only. A name search's rows are
// the list's entries themselves. Cards that could not be read follow the results, marked as
// such.
class SearchResults final : public QAbstractListModel {
    Q_OBJECT
public:
    // The card file name of a row, for every role's row.
    static constexpr int FileNameRole = Qt::UserRole;
    // The matching line of a content search's row (a piece of it around the match when it is
    // long); nothing on other rows.
    static constexpr int LineRole = Qt::UserRole + 1;
    // Where the match stands: in the line when the row has one, otherwise in the name.
    static constexpr int MatchStartRole = Qt::UserRole + 2;
    static constexpr int MatchLengthRole = Qt::UserRole + 3;

    // Rows past this many show their card's name only: a list with more lines than that is
    // read by nobody, and every line kept costs memory.
    static constexpr int MaxLineRows = CardFindings::MaxKeptLines;

    using QAbstractListModel::QAbstractListModel;

    // Adds count rows of the card, the first of them with the given lines.
    void addMatches(const QString& fileName, int count, FoundLines lines = {});
    // Lists the cards a name search found in place of the rows so far: found are rows of
    // entries. Kept as they come, so that listing every card of a large folder costs little.
    void setNameMatches(const QStringList& entries, QList<EntryMatch> found);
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
        int firstRow = 0;
        int rows = 0;
        FoundLines lines; // of the run's first rows
    };
    // Room for count more rows: a view counts its rows in an int, and hostile cards could hold
    // more matching lines than that.
    int roomFor(int count) const;
    void append(std::vector<Run> runs);
    const Run* runOf(int row) const;

    // A name search's rows come first, a content search's runs after them.
    QStringList nameEntries_;
    QList<EntryMatch> nameMatches_;
    std::vector<Run> runs_;
    int rows_ = 0;
    int matches_ = 0;
    int lineRows_ = 0; // rows that carry a line
};
