/*
 * Keeps a search result list's rows compactly. setNameMatches replaces everything with a name
 * search's matches, one row per found entry. addMatches and addUnreadable append runs, each one
 * card's name covering consecutive rows. rows_ counts all rows, matches_ only match rows and
 * lineRows_ the rows that carry a line; every change keeps these in step with the runs. data
 * answers name rows by index and finds a later row's run by binary search on firstRow.
 */
#include "dialogs/search_results.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

int SearchResults::roomFor(int count) const {
    // Caps count so rows_ stays below INT_MAX. With rows_ = INT_MAX − 11, a request for 100 rows
    // gets 10; at INT_MAX − 1 rows, it gets 0.
    return std::min(count, std::numeric_limits<int>::max() - 1 - rows_);
}

void SearchResults::addMatches(const QString& fileName, int count, FoundLines lines) {
    count = roomFor(count);
    if (count <= 0)
        return;
    // Lines are kept only while the shared MaxLineRows budget lasts, so once lineRows_ reaches it,
    // later runs keep none and show the name alone. squeeze frees the capacity that truncate
    // leaves.
    const qsizetype kept = std::min<qsizetype>({lines.size(), count, MaxLineRows - lineRows_});
    lines.truncate(std::max<qsizetype>(kept, 0));
    lines.squeeze();
    lineRows_ += static_cast<int>(lines.size());
    // The run starts at the current row count; append then advances rows_ past it.
    Run run{fileName, QString(), rows_, count, std::move(lines)};
    matches_ += count;
    std::vector<Run> runs;
    runs.push_back(std::move(run));
    append(std::move(runs));
}

void SearchResults::setNameMatches(const QStringList& entries, QList<EntryMatch> found) {
    // The reset drops every run, so a name search replaces a content search's rows. found is
    // clamped to INT_MAX − 1 entries so rows_ fits an int, and roomFor then leaves no room for
    // more.
    beginResetModel();
    runs_.clear();
    nameEntries_ = entries;
    nameMatches_ = std::move(found);
    if (nameMatches_.size() >= std::numeric_limits<int>::max())
        nameMatches_.resize(std::numeric_limits<int>::max() - 1);
    rows_ = static_cast<int>(nameMatches_.size());
    matches_ = rows_;
    lineRows_ = 0;
    endResetModel();
}

void SearchResults::addUnreadable(const QString& fileName, const QString& reason) {
    if (roomFor(1) <= 0)
        return;
    std::vector<Run> runs;
    // A one-row run with a reason and no lines; it adds nothing to matches_ or lineRows_.
    runs.push_back({fileName, reason, rows_, 1, {}});
    append(std::move(runs));
}

void SearchResults::append(std::vector<Run> runs) {
    int added = 0;
    for (const Run& run : runs)
        added += run.rows;
    // All runs are announced as one insertion. Their firstRow values must continue from rows_ so
    // that runOf's search stays ordered.
    beginInsertRows(QModelIndex(), rows_, rows_ + added - 1);
    rows_ += added;
    runs_.insert(runs_.end(), std::make_move_iterator(runs.begin()),
                 std::make_move_iterator(runs.end()));
    endInsertRows();
}

void SearchResults::clear() {
    beginResetModel();
    runs_.clear();
    nameEntries_.clear();
    nameMatches_.clear();
    rows_ = 0;
    matches_ = 0;
    lineRows_ = 0;
    endResetModel();
}

int SearchResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

const SearchResults::Run* SearchResults::runOf(int row) const {
    // Rows below the name matches belong to the name search, and rows at or past rows_ do not
    // exist. upper_bound finds the first run starting after row, and the run before it holds row.
    // For runs starting at 0, 5 and 9, row 7 lands on the run at 9, and prev gives the run at 5.
    if (row < nameMatches_.size() || row >= rows_)
        return nullptr;
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), row,
                                        [](int r, const Run& run) { return r < run.firstRow; });
    return &*std::prev(after);
}

QVariant SearchResults::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (row >= 0 && row < nameMatches_.size()) {
        const EntryMatch& found = nameMatches_[row];
        switch (role) {
        case Qt::DisplayRole:
        case FileNameRole:
            // found.row indexes the entries list given to setNameMatches, not the result rows.
            return nameEntries_[found.row];
        case MatchStartRole:
            return found.match.start;
        case MatchLengthRole:
            return found.match.length;
        default:
            return {};
        }
    }
    const Run* run = runOf(row);
    if (run == nullptr)
        return {};
    // Only a run's first lines.size() rows have a line. In a run of 5 rows with 3 kept lines, its
    // fourth and fifth rows show the name alone.
    const qsizetype inRun = row - run->firstRow;
    const std::optional<MatchingLine> line =
        inRun < run->lines.size() ? std::optional(run->lines.at(inRun)) : std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
        // An unreadable card's row is marked with a suffix; its reason is shown only as the tip.
        return run->unreadableReason.isEmpty() ? run->fileName
                                               : run->fileName + QStringLiteral(" (nelze přečíst)");
    case Qt::ToolTipRole:
        // The list is narrow: the tip shows the whole of what the row cuts.
        if (!run->unreadableReason.isEmpty())
            return run->unreadableReason;
        return line ? QVariant(line->text) : QVariant();
    case FileNameRole:
        return run->fileName;
    case LineRole:
        return line ? QVariant(line->text) : QVariant();
    case Qt::AccessibleTextRole:
        // Read out as it is seen: the card, then its line.
        return line ? QVariant(run->fileName + QStringLiteral(": ") + line->text) : QVariant();
    case MatchStartRole:
        return line ? QVariant(line->matchStart) : QVariant();
    case MatchLengthRole:
        return line ? QVariant(line->matchLength) : QVariant();
    default:
        return {};
    }
}
