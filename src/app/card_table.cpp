#include "app/card_table.h"

#include "app/long_lines.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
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
    // Tab moves on to the note, as in the rest of the window.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    connect(this, &QTableWidget::itemChanged, this, &CardTable::onItemChanged);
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
    changeRows([&]() {
        titles_ = titles;
        setColumnCount(std::max<int>(1, static_cast<int>(titles.size())));
        QStringList labels = titles;
        while (labels.size() < columnCount())
            labels << QString();
        setHorizontalHeaderLabels(labels);
        filling_ = true;
        for (int row = 0; row < rowCount(); ++row)
            fillRow(row, lines_.at(row));
        filling_ = false;
    });
}

QList<TableLine> CardTable::lines() const {
    return showsEmptyRow_ ? QList<TableLine>() : lines_;
}

int CardTable::lineCount() const {
    return showsEmptyRow_ ? 0 : rowCount();
}

void CardTable::setLines(const QList<TableLine>& newLines) {
    emit linesChanging();
    changeRows([&]() {
        filling_ = true;
        showsEmptyRow_ = newLines.isEmpty();
        lines_ = showsEmptyRow_ ? QList<TableLine>{TableLine{}} : newLines;
        setRowCount(static_cast<int>(lines_.size()));
        for (int row = 0; row < rowCount(); ++row)
            fillRow(row, lines_.at(row));
        filling_ = false;
        setCurrentCell(0, 0);
        // A card's table shows from its first line and first column, wherever the last one was.
        scrollToTop();
        horizontalScrollBar()->setValue(0);
    });
    emit linesChanged();
}

void CardTable::fillRow(int row, const TableLine& line) {
    for (int column = 0; column < columnCount(); ++column) {
        const QString& text = column == 0 ? line.key : line.value;
        // A text too long to show is shown cut (the line keeps it whole), and the cell cannot be
        // edited.
        const bool cut = text.size() > TableCellShownLimit;
        QTableWidgetItem* cell = item(row, column);
        const bool fresh = cell == nullptr;
        // A new cell is made whole before it joins the table, so no change is announced for it.
        if (fresh)
            cell = new QTableWidgetItem(cutToShow(text, TableCellShownLimit));
        else
            cell->setText(cutToShow(text, TableCellShownLimit));
        if (cut || !fresh) {
            cell->setFlags(cut ? cell->flags() & ~Qt::ItemIsEditable
                               : cell->flags() | Qt::ItemIsEditable);
            cell->setToolTip(cut ? QStringLiteral("Text je příliš dlouhý: je zobrazen zkrácený a "
                                                  "nelze ho upravovat. Uloží se celý.")
                                 : QString());
        }
        if (fresh)
            setItem(row, column, cell);
    }
}

QString CardTable::keyAt(int row) const {
    return row >= 0 && row < lines_.size() ? lines_.at(row).key : QString();
}

void CardTable::onItemChanged(QTableWidgetItem* changed) {
    if (filling_)
        return;
    // A line of the table is a line of the card's table file: a break pasted into a cell would
    // split it in two at the next save. Breaks become spaces, as the cell already shows them.
    if (const QString oneLine = withoutLineBreaks(changed->text()); oneLine != changed->text()) {
        filling_ = true;
        changed->setText(oneLine);
        filling_ = false;
    }
    emit linesChanging();
    const int row = changed->row();
    if (row >= 0 && row < lines_.size()) {
        if (changed->column() == 0)
            lines_[row].key = changed->text();
        else
            lines_[row].value = changed->text();
    }
    filling_ = true;
    // Every value column shows the same value: an edit in one is the line's new value.
    if (changed->column() >= 1) {
        for (int column = 1; column < columnCount(); ++column) {
            if (column != changed->column() && item(changed->row(), column))
                item(changed->row(), column)->setText(changed->text());
        }
    }
    filling_ = false;
    // Typing into the empty row of a table without lines makes its first line.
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
    // The open editor stays as it is: its cell only moves down when the line goes above it, so
    // what is being typed and the cursor in it are kept.
    emit linesChanging();
    filling_ = true;
    // The empty row turns into a real line and the new one goes beside it.
    showsEmptyRow_ = false;
    const int row = std::clamp(lineIndex, 0, rowCount());
    insertRow(row);
    lines_.insert(row, TableLine{});
    fillRow(row, TableLine{});
    filling_ = false;
    emit linesChanged();
}

void CardTable::removeLine(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= lineCount())
        return;
    emit linesChanging();
    changeRows([&]() {
        const int row = std::max(0, currentRow());
        const int column = std::max(0, currentColumn());
        filling_ = true;
        removeRow(lineIndex);
        lines_.removeAt(lineIndex);
        if (rowCount() == 0) {
            showsEmptyRow_ = true;
            setRowCount(1);
            lines_ = {TableLine{}};
            fillRow(0, TableLine{});
        }
        filling_ = false;
        // The current row keeps its place and shows the next line (the new last one when the
        // last line went), so the command can be repeated down the table.
        setCurrentCell(std::min(row, rowCount() - 1), column);
    });
    emit linesChanged();
}

void CardTable::addLineByKey(int row) {
    const int column = std::max(0, currentColumn());
    insertLine(row);
    // Moving on closes the editor of the line left and opens one on the new line.
    setCurrentCell(row, column);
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

QLineEdit* CardTable::cellEditor() const {
    return static_cast<CellDelegate*>(itemDelegate())->openEditor();
}

void CardTable::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool keyGiven = !showsEmptyRow_ && !keyAt(currentRow()).isEmpty();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterTyped();
        return;
    // Down on the last line and Insert add a line of their own, but only when the current line
    // has a key, so a run of empty lines cannot grow by accident.
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && keyGiven && currentRow() == rowCount() - 1) {
            addLineByKey(rowCount());
            return;
        }
        break;
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier && keyGiven) {
            addLineByKey(currentRow());
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void CardTable::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    showCellEditor();
}

bool CardTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // No editor while rows change, and none that would take the focus from another control
    // just because the current cell moved.
    if (rowChanges_ > 0 || (trigger == CurrentChanged && !hasFocusInside()))
        return false;
    return QTableWidget::edit(index, trigger, event);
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
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}
