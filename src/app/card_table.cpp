#include "app/card_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace {

// Lets Enter reach the table while a cell is edited (the table adds a line on Enter) instead of
// closing the editor, and keeps the editor's text committed on every keystroke.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(CardTable* table) : QStyledItemDelegate(table), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            lineEdit->setFrame(false);
            connect(lineEdit, &QLineEdit::textEdited, this, [this, lineEdit]() {
                emit const_cast<CellDelegate*>(this)->commitData(lineEdit);
            });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* editor = qobject_cast<QWidget*>(object);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit commitData(editor);
                emit table_->enterTyped();
                return true;
            }
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                key->key() == Qt::Key_Insert) {
                emit commitData(editor);
                QCoreApplication::sendEvent(table_, event);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    CardTable* table_;
};

} // namespace

CardTable::CardTable(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    connect(this, &QTableWidget::itemChanged, this, &CardTable::onItemChanged);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int, int, int, int) { openEditorOnCurrentCell(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardTable::topLeftChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CardTable::topLeftChanged);
    setTitles({QStringLiteral("Předmět"), QStringLiteral("Hodnota")});
    setColumnWidth(0, 167);
    setColumnWidth(1, 400);
    setLines({});
}

void CardTable::setTitles(const QStringList& titles) {
    const QList<TableLine> kept = lines();
    titles_ = titles;
    setColumnCount(std::max<int>(1, static_cast<int>(titles.size())));
    QStringList labels = titles;
    while (labels.size() < columnCount())
        labels << QString();
    setHorizontalHeaderLabels(labels);
    filling_ = true;
    for (int row = 0; row < rowCount(); ++row)
        fillRow(row, showsEmptyRow_ ? TableLine{} : kept.value(row));
    filling_ = false;
}

QList<TableLine> CardTable::lines() const {
    QList<TableLine> result;
    if (showsEmptyRow_)
        return result;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* value = columnCount() > 1 ? item(row, 1) : nullptr;
        result.append(TableLine{keyAt(row), value ? value->text() : QString()});
    }
    return result;
}

int CardTable::lineCount() const {
    return showsEmptyRow_ ? 0 : rowCount();
}

void CardTable::setLines(const QList<TableLine>& newLines) {
    emit linesChanging();
    filling_ = true;
    showsEmptyRow_ = newLines.isEmpty();
    setRowCount(showsEmptyRow_ ? 1 : static_cast<int>(newLines.size()));
    for (int row = 0; row < rowCount(); ++row)
        fillRow(row, showsEmptyRow_ ? TableLine{} : newLines.at(row));
    filling_ = false;
    setCurrentCell(0, 0);
    emit linesChanged();
}

void CardTable::fillRow(int row, const TableLine& line) {
    for (int column = 0; column < columnCount(); ++column) {
        const QString& text = column == 0 ? line.key : line.value;
        QTableWidgetItem* cell = item(row, column);
        if (cell == nullptr)
            setItem(row, column, new QTableWidgetItem(text));
        else
            cell->setText(text);
    }
}

QString CardTable::keyAt(int row) const {
    const QTableWidgetItem* key = item(row, 0);
    return key ? key->text() : QString();
}

void CardTable::onItemChanged(QTableWidgetItem* changed) {
    if (filling_)
        return;
    emit linesChanging();
    filling_ = true;
    // Every value column shows the same value: an edit in one is the line's new value.
    if (changed->column() >= 1) {
        for (int column = 1; column < columnCount(); ++column) {
            if (column != changed->column() && item(changed->row(), column))
                item(changed->row(), column)->setText(changed->text());
        }
    }
    filling_ = false;
    if (showsEmptyRow_ && !changed->text().isEmpty())
        showsEmptyRow_ = false;
    emit linesChanged();
}

int CardTable::currentGridRow() const {
    return std::max(0, currentRow()) + 1;
}

void CardTable::setCurrentGridRow(int gridRow) {
    setCurrentCell(std::clamp(gridRow - 1, 0, std::max(0, rowCount() - 1)),
                   std::max(0, currentColumn()));
}

void CardTable::insertLine(int lineIndex) {
    emit linesChanging();
    filling_ = true;
    if (showsEmptyRow_) {
        // The empty row turns into a real line and the new one goes beside it.
        showsEmptyRow_ = false;
    }
    const int row = std::clamp(lineIndex, 0, rowCount());
    insertRow(row);
    fillRow(row, TableLine{});
    filling_ = false;
    emit linesChanged();
}

void CardTable::removeLine(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= lineCount())
        return;
    emit linesChanging();
    filling_ = true;
    removeRow(lineIndex);
    if (rowCount() == 0) {
        showsEmptyRow_ = true;
        setRowCount(1);
        fillRow(0, TableLine{});
    }
    filling_ = false;
    emit linesChanged();
}

QList<int> CardTable::columnWidths() const {
    QList<int> widths;
    for (int column = 0; column < columnCount(); ++column)
        widths << columnWidth(column);
    return widths;
}

void CardTable::setColumnWidth(int column, int width) {
    QTableWidget::setColumnWidth(column, width);
}

void CardTable::keyPressEvent(QKeyEvent* event) {
    const bool lastRow = currentRow() == rowCount() - 1;
    const bool keyGiven = !showsEmptyRow_ && !keyAt(currentRow()).isEmpty();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterTyped();
        return;
    }
    // Down on the last line and Insert add a line of their own, but only below a line that has
    // a key, so a run of empty lines cannot grow by accident.
    if (event->key() == Qt::Key_Down && lastRow && keyGiven) {
        insertLine(rowCount());
        setCurrentCell(rowCount() - 1, std::max(0, currentColumn()));
        return;
    }
    if (event->key() == Qt::Key_Insert && keyGiven) {
        const int row = currentRow();
        insertLine(row);
        setCurrentCell(row, std::max(0, currentColumn()));
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CardTable::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    openEditorOnCurrentCell();
}

void CardTable::openEditorOnCurrentCell() {
    // The cell editor is always shown on the current cell while the table has the focus.
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        return;
    QTimer::singleShot(0, this, [this]() {
        QTableWidgetItem* current = currentItem();
        if (current && state() != QAbstractItemView::EditingState)
            editItem(current);
    });
}
