#include "dialogs/search_results.h"

#include <algorithm>
#include <iterator>
#include <limits>

int SearchResults::roomFor(int count) const {
    return std::min(count, std::numeric_limits<int>::max() - 1 - rows_);
}

void SearchResults::addMatches(const QString& fileName, int count, QList<MatchingLine> lines) {
    count = roomFor(count);
    if (count <= 0)
        return;
    const qsizetype kept = std::min<qsizetype>({lines.size(), count, MaxLineRows - lineRows_});
    lines.resize(std::max<qsizetype>(kept, 0));
    lines.squeeze();
    lineRows_ += static_cast<int>(lines.size());
    Run run{fileName, QString(), rows_, count, std::move(lines), std::nullopt};
    matches_ += count;
    std::vector<Run> runs;
    runs.push_back(std::move(run));
    append(std::move(runs));
}

void SearchResults::addNameMatches(const QList<NameMatch>& found) {
    const int count = roomFor(static_cast<int>(found.size()));
    if (count <= 0)
        return;
    std::vector<Run> runs;
    runs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        runs.push_back({found[i].fileName, QString(), rows_ + i, 1, {}, found[i].match});
    matches_ += count;
    append(std::move(runs));
}

void SearchResults::addUnreadable(const QString& fileName, const QString& reason) {
    if (roomFor(1) <= 0)
        return;
    std::vector<Run> runs;
    runs.push_back({fileName, reason, rows_, 1, {}, std::nullopt});
    append(std::move(runs));
}

void SearchResults::append(std::vector<Run> runs) {
    int added = 0;
    for (const Run& run : runs)
        added += run.rows;
    beginInsertRows(QModelIndex(), rows_, rows_ + added - 1);
    rows_ += added;
    runs_.insert(runs_.end(), std::make_move_iterator(runs.begin()),
                 std::make_move_iterator(runs.end()));
    endInsertRows();
}

void SearchResults::clear() {
    beginResetModel();
    runs_.clear();
    rows_ = 0;
    matches_ = 0;
    lineRows_ = 0;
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
    const qsizetype inRun = index.row() - run->firstRow;
    const MatchingLine* line = inRun < run->lines.size() ? &run->lines[inRun] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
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
    case MatchStartRole:
        if (line)
            return line->matchStart;
        return run->inName ? QVariant(run->inName->start) : QVariant();
    case MatchLengthRole:
        if (line)
            return line->matchLength;
        return run->inName ? QVariant(run->inName->length) : QVariant();
    default:
        return {};
    }
}
