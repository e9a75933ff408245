#include "app/card_table_model.h"

#include "app/long_lines.h"

#include <algorithm>

namespace {

// The text with every line break (CR LF, a lone CR or LF, a Unicode line or paragraph separator)
// and every NUL, which ends a table file's text, made a space.
QString withoutLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // CR LF is one break
        const bool isBreak =
            c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0);
        result.append(isBreak ? QChar(u' ') : c);
    }
    return result;
}

} // namespace

CardTableModel::CardTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CardTableModel::setTitles(const QStringList& titles) {
    // Columns come and go one by one, never by a reset, so a view keeps its current cell and the
    // widths of the columns that stay.
    const int before = columnCount();
    const int after = std::max<int>(1, static_cast<int>(titles.size()));
    if (after < before) {
        beginRemoveColumns(QModelIndex(), after, before - 1);
        titles_ = titles;
        endRemoveColumns();
    } else if (after > before) {
        beginInsertColumns(QModelIndex(), before, after - 1);
        titles_ = titles;
        endInsertColumns();
    } else {
        titles_ = titles;
    }
    emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

void CardTableModel::setLines(const QList<TableLine>& lines) {
    emit linesChanging();
    beginResetModel();
    lines_ = lines;
    endResetModel();
    emit linesChanged();
}

bool CardTableModel::addLineBelow(int row) {
    if (lines_.isEmpty())
        return false;
    insertEmptyLine(std::clamp(row + 1, 0, lineCount()));
    return true;
}

bool CardTableModel::mayRemoveLineAt(int row) const {
    return lineCount() > 1 && row > 0 && row < lineCount();
}

bool CardTableModel::removeLineAt(int row) {
    if (!mayRemoveLineAt(row))
        return false;
    emit linesChanging();
    beginRemoveRows(QModelIndex(), row, row);
    lines_.removeAt(row);
    endRemoveRows();
    emit linesChanged();
    return true;
}

bool CardTableModel::addLineForDown(int row) {
    if (!hasKey(row) || row != lineCount() - 1)
        return false;
    insertEmptyLine(lineCount());
    return true;
}

bool CardTableModel::addLineForInsert(int row) {
    if (!hasKey(row))
        return false;
    insertEmptyLine(row);
    return true;
}

void CardTableModel::insertEmptyLine(int row) {
    emit linesChanging();
    beginInsertRows(QModelIndex(), row, row);
    lines_.insert(row, TableLine{});
    endInsertRows();
    emit linesChanged();
}

bool CardTableModel::hasKey(int row) const {
    return row >= 0 && row < lineCount() && !lines_.at(row).key.isEmpty();
}

QString CardTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= lineCount())
        return QString();
    return column == 0 ? lines_.at(row).key : lines_.at(row).value;
}

bool CardTableModel::isCut(int row, int column) const {
    return cellText(row, column).size() > TableCellShownLimit;
}

QString CardTableModel::shownText(int row, int column) const {
    return cutToShow(cellText(row, column), TableCellShownLimit);
}

int CardTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The empty row of a table without lines.
    return std::max(1, lineCount());
}

int CardTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(titles_.size()));
}

QVariant CardTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return shownText(index.row(), index.column());
    case Qt::ToolTipRole:
        if (isCut(index.row(), index.column()))
            return QStringLiteral(
                "Text je příliš dlouhý: je zobrazen zkrácený a nelze ho upravovat. Uloží se celý.");
        return {};
    default:
        return {};
    }
}

bool CardTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    const int row = index.row();
    const int column = index.column();
    const QString given = value.toString();
    // A line of the table is a line of the card's table file: a break pasted into a cell would
    // split it in two at the next save. Breaks become spaces, as the cell already shows them.
    const QString text = withoutLineBreaks(given);
    if (text == cellText(row, column)) {
        // The open editor still shows the breaks it was given.
        if (text != given)
            emit dataChanged(index, index);
        return true;
    }
    emit linesChanging();
    // Typing into the empty row of a table without lines makes its first line.
    if (lines_.isEmpty())
        lines_.append(TableLine{});
    (column == 0 ? lines_[row].key : lines_[row].value) = text;
    // Every value column shows the same value: an edit in one is the line's new value. Each
    // cell is announced alone, so an editor open on it takes the new text.
    emit dataChanged(index, index);
    if (column >= 1) {
        for (int other = 1; other < columnCount(); ++other) {
            if (other != column)
                emit dataChanged(this->index(row, other), this->index(row, other));
        }
    }
    emit linesChanged();
    return true;
}

Qt::ItemFlags CardTableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cut text cannot be edited: the cell holds only its start.
    return isCut(index.row(), index.column()) ? shown : shown | Qt::ItemIsEditable;
}

QVariant CardTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
