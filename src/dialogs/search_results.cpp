#include "dialogs/search_results.h"

#include <algorithm>
#include <iterator>
#include <limits>

void SearchResults::addMatches(const QString& fileName, int count) {
    // A view counts its rows in an int; hostile cards could hold more matching lines than that.
    count = std::min(count, std::numeric_limits<int>::max() - 1 - rows_);
    if (count <= 0)
        return;
    append({fileName, QString(), rows_, count});
    matches_ += count;
}

void SearchResults::addUnreadable(const QString& fileName, const QString& reason) {
    if (rows_ == std::numeric_limits<int>::max() - 1)
        return;
    append({fileName, reason, rows_, 1});
}

void SearchResults::append(Run run) {
    beginInsertRows(QModelIndex(), rows_, rows_ + run.rows - 1);
    rows_ += run.rows;
    runs_.push_back(std::move(run));
    endInsertRows();
}

void SearchResults::clear() {
    beginResetModel();
    runs_.clear();
    rows_ = 0;
    matches_ = 0;
    endResetModel();
}

int SearchResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

const SearchResults::Run* SearchResults::runOf(int row) const {
    if (row < 0 || row >= rows_)
        return nullptr;
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), row,
                                        [](int r, const Run& run) { return r < run.firstRow; });
    return &*std::prev(after);
}

QVariant SearchResults::data(const QModelIndex& index, int role) const {
    const Run* run = runOf(index.row());
    if (run == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return run->unreadableReason.isEmpty() ? run->fileName
                                               : run->fileName + QStringLiteral(" (nelze přečíst)");
    case Qt::ToolTipRole:
        return run->unreadableReason.isEmpty() ? QVariant() : QVariant(run->unreadableReason);
    case FileNameRole:
        return run->fileName;
    default:
        return {};
    }
}
