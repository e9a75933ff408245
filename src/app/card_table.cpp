#include "app/card_table.h"

#include "app/card_table_model.h"
#include "app/long_lines.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

// The cell editor's keys: Enter asks for a new line instead of ending the edit, the keys that
// move between cells go to the table (Left and Right only at the edge of the text, as the editor
// stays open and needs them inside the text too), Tab leaves the table. The text reaches the
// cell on every keystroke, so the table's lines are always what the user sees.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CardTable* table) : QStyledItemDelegate(table), table_(table) {}

    QLineEdit* openEditor() const { return editor_.data(); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            lineEdit->setFrame(false);
            // What is typed stays short enough to be shown whole.
            lineEdit->setMaxLength(static_cast<int>(TableCellShownLimit));
            // Files dropped on the cell belong to the window, and the table's context menu
            // holds for the open cell as for the rest of the table.
            lineEdit->setAcceptDrops(false);
            lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
            connect(lineEdit, &QLineEdit::textEdited, this, [this, lineEdit]() {
                emit const_cast<CellDelegate*>(this)->commitData(lineEdit);
            });
            editor_ = lineEdit;
        }
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor == editor_)
            editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The cell takes each keystroke at once; writing the same text back would only move the
    // cursor to the end.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            if (lineEdit->text() != text)
                lineEdit->setText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* lineEdit = qobject_cast<QLineEdit*>(object);
        if (lineEdit == nullptr || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool control = modifiers.testFlag(Qt::ControlModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit commitData(lineEdit);
            emit table_->enterTyped();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return toTable(lineEdit, key);
        case Qt::Key_Insert:
            if (modifiers == Qt::NoModifier)
                return toTable(lineEdit, key);
            break;
        case Qt::Key_Left:
            if (control || atStart(*lineEdit))
                return toTable(lineEdit, key);
            break;
        case Qt::Key_Right:
            if (control || atEnd(*lineEdit))
                return toTable(lineEdit, key);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (control)
                return toTable(lineEdit, key);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
                break;
            emit commitData(lineEdit);
            table_->leaveByTab(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        case Qt::Key_Escape:
            // The editor stays open; what was typed is already in the cell.
            return true;
        default:
            break;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool toTable(QLineEdit* lineEdit, QKeyEvent* key) {
        emit commitData(lineEdit);
        QCoreApplication::sendEvent(table_, key);
        return true;
    }

    // At the edge when nothing but the whole text (or nothing) is selected.
    static bool wholeOrNothingSelected(const QLineEdit& lineEdit) {
        return !lineEdit.hasSelectedText() || lineEdit.selectedText() == lineEdit.text();
    }
    static bool atStart(const QLineEdit& lineEdit) {
        return wholeOrNothingSelected(lineEdit) &&
               (lineEdit.hasSelectedText() ? lineEdit.selectionStart() == 0
                                           : lineEdit.cursorPosition() == 0);
    }
    static bool atEnd(const QLineEdit& lineEdit) {
        return wholeOrNothingSelected(lineEdit) &&
               (lineEdit.hasSelectedText() ||
                lineEdit.cursorPosition() == static_cast<int>(lineEdit.text().size()));
    }

    CardTable* table_;
    mutable QPointer<QLineEdit> editor_;
};

CardTable::CardTable(QWidget* parent) : QTableView(parent), lines_(new CardTableModel(this)) {
    setItemDelegate(new CellDelegate(this));
    setModel(lines_);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Tab moves on to the note, as in the rest of the window.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    connect(lines_, &CardTableModel::linesChanging, this, &CardTable::linesChanging);
    connect(lines_, &CardTableModel::linesChanged, this, &CardTable::linesChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardTable::topLeftChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CardTable::topLeftChanged);
    setTitles({QStringLiteral("Předmět"), QStringLiteral("Hodnota")});
    setColumnWidth(0, 167);
    setColumnWidth(1, 400);
    setLines({});
}

template <typename Change> void CardTable::changeRows(Change&& change) {
    const bool focused = hasFocusInside();
    ++rowChanges_;
    if (QLineEdit* editor = cellEditor()) {
        commitData(editor);
        // Gives the focus to the table first, so it does not wander off with the editor.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    change();
    --rowChanges_;
    if (focused)
        showCellEditor();
}

void CardTable::setTitles(const QStringList& titles) {
    changeRows([&]() { lines_->setTitles(titles); });
}

QStringList CardTable::titles() const {
    return lines_->titles();
}

QList<TableLine> CardTable::lines() const {
    return lines_->lines();
}

int CardTable::lineCount() const {
    return lines_->lineCount();
}

void CardTable::setLines(const QList<TableLine>& newLines) {
    changeRows([&]() {
        lines_->setLines(newLines);
        setCurrentCell(0, 0);
        // A card's table shows from its first line and first column, wherever the last one was.
        scrollToTop();
        horizontalScrollBar()->setValue(0);
    });
}

int CardTable::rowCount() const {
    return lines_->rowCount();
}

int CardTable::columnCount() const {
    return lines_->columnCount();
}

void CardTable::setCurrentCell(int row, int column) {
    setCurrentIndex(lines_->index(row, column));
}

int CardTable::currentGridRow() const {
    return std::max(0, currentRow()) + 1;
}

void CardTable::setCurrentGridRow(int gridRow) {
    setCurrentCell(std::clamp(gridRow - 1, 0, std::max(0, rowCount() - 1)),
                   std::max(0, currentColumn()));
}

void CardTable::addLine() {
    // The open editor stays as it is: the new line goes below its cell, so what is being typed
    // and the cursor in it are kept.
    lines_->addLineBelow(std::max(0, currentRow()));
}

void CardTable::removeLine() {
    const int row = std::max(0, currentRow());
    // A refused removal leaves the editor alone, cursor and selection included.
    if (!lines_->mayRemoveLineAt(row))
        return;
    changeRows([&]() {
        const int column = std::max(0, currentColumn());
        lines_->removeLineAt(row);
        setCurrentCell(std::min(row, rowCount() - 1), column);
    });
}

void CardTable::goToAddedLine(int row) {
    // Moving on closes the editor of the line left and opens one on the new line.
    setCurrentCell(row, std::max(0, currentColumn()));
}

QList<int> CardTable::columnWidths() const {
    QList<int> widths;
    for (int column = 0; column < columnCount(); ++column)
        widths << columnWidth(column);
    return widths;
}

QLineEdit* CardTable::cellEditor() const {
    return static_cast<CellDelegate*>(itemDelegate())->openEditor();
}

void CardTable::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterTyped();
        return;
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && lines_->addLineForDown(row)) {
            goToAddedLine(row + 1);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier && lines_->addLineForInsert(row)) {
            goToAddedLine(row);
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void CardTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    showCellEditor();
}

bool CardTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // No editor while rows change, and none that would take the focus from another control
    // just because the current cell moved.
    if (rowChanges_ > 0 || (trigger == CurrentChanged && !hasFocusInside()))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool CardTable::hasFocusInside() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == this || isAncestorOf(focused));
}

void CardTable::showCellEditor() {
    if (rowChanges_ > 0 || !hasFocusInside() || state() == EditingState)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        edit(current, AllEditTriggers, nullptr);
}

void CardTable::leaveByTab(bool forward) {
    // Step from the table itself: from its editor, a step back would land on the table again.
    ++rowChanges_;
    setFocus(Qt::TabFocusReason);
    QWidget::focusNextPrevChild(forward);
    --rowChanges_;
}

int CardTable::fullyShownColumns() const {
    // The vertical scroll bar of a long table covers no more than the value column's last
    // pixels: counted against the columns, every card with more lines than the window shows
    // would print its keys without their values.
    int width = viewport()->width();
    if (verticalScrollBar()->isVisible())
        width += verticalScrollBar()->width();
    int count = 0;
    for (int column = 0; column < columnCount(); ++column) {
        const int left = columnViewportPosition(column);
        if (!isColumnHidden(column) && left >= 0 && left + columnWidth(column) <= width)
            ++count;
    }
    return count;
}

int CardTable::fullyShownRows() const {
    const int height = viewport()->height();
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const int top = rowViewportPosition(row);
        if (!isRowHidden(row) && top >= 0 && top + rowHeight(row) <= height)
            ++count;
    }
    return count;
}

QString CardTable::cellText(int row, int column) const {
    return lines_->shownText(row, column);
}
