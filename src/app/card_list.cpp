#include "app/card_list.h"

#include "app/folder_watch.h"
#include "cards/card_folder_listing.h"
#include "cards/saved_card_list.h"
#include "platform/qt/key_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <chrono>
#include <exception>
#include <optional>

namespace {

// Every row is 16 pixels high. Given by the delegate rather than row by row, so the whole list
// is laid out without asking each row.
class FixedRowHeight final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }
};

} // namespace

CardList::CardList(QWidget* parent)
    : QListView(parent), names_(new QStringListModel(this)), watch_(new FolderWatch(this)) {
    setModel(names_);
    // The names are file names: shown, never edited here.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowHeight(this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CardList::listChanged);
    connect(watch_, &FolderWatch::folderChanged, this, &CardList::followFolder);
}

void CardList::setFolder(const QString& folderWithSlash) {
    folder_ = folderWithSlash;
    reread();
}

void CardList::watchFolder() {
    // The folder is watched from before it is read, so no change between the two goes unseen.
    watch_->watch(folder_);
}

void CardList::setMask(const QString& mask) {
    mask_ = mask;
    reread();
}

void CardList::setFolderListed(const QString& folderWithSlash, const QStringList& names) {
    folder_ = folderWithSlash;
    readHere_ = false;
    watchFolder();
    showNames(names);
}

void CardList::reread() {
    watchFolder();
    readHere_ = true;
    showNames(listCardFiles(folder_, mask_));
}

void CardList::followFolder() {
    readHere_ = true;
    showFollowed(relistCardFiles(names_->stringList(), folder_, mask_));
}

void CardList::showFollowed(const QStringList& now) {
    const QStringList shown = names_->stringList();
    if (now == shown)
        return;
    const int selected = selectedIndex();
    const QString selectedName = selected < 0 ? QString() : shown.at(selected);
    const QModelIndex current = currentIndex();
    const QString currentName = current.isValid() ? shown.at(current.row()) : QString();
    const QModelIndex top = indexAt(QPoint(0, 0));
    const QString topName = top.isValid() ? shown.at(top.row()) : QString();
    const int scrolled = verticalScrollBar()->value();
    // The selected entry in view stays where it is on the screen; a list looked at from its start
    // otherwise stays there, showing what came in at the top; any other keeps its top entry.
    const int selectedRowsFromTop =
        selected >= 0 && top.isValid() &&
                viewport()->rect().intersects(visualRect(names_->index(selected)))
            ? selected - top.row()
            : -1;
    const bool atStart = scrolled == verticalScrollBar()->minimum();
    {
        // Only the names change: no selection signal, no scrolling and no focus change on the way,
        // which the user did not ask for.
        QSignalBlocker blocker(selectionModel());
        names_->setStringList(now);
        const int selectedRow = rowOf(selectedName);
        const int currentRow = selectedRow >= 0 ? selectedRow : rowOf(currentName);
        if (currentRow >= 0)
            selectionModel()->setCurrentIndex(names_->index(currentRow),
                                              selectedRow >= 0 ? QItemSelectionModel::ClearAndSelect
                                                               : QItemSelectionModel::NoUpdate);
        if (selectedRow >= 0 && selectedRowsFromTop >= 0)
            scrollTo(names_->index(std::max(0, selectedRow - selectedRowsFromTop)),
                     QAbstractItemView::PositionAtTop);
        else if (atStart)
            scrollToTop();
        else if (const int topRow = rowOf(topName); topRow >= 0)
            scrollTo(names_->index(topRow), QAbstractItemView::PositionAtTop);
        else
            verticalScrollBar()->setValue(scrolled);
    }
    emit listChanged();
}

int CardList::rowOf(const QString& name) const {
    if (name.isNull())
        return -1;
    return static_cast<int>(names_->stringList().indexOf(name));
}

void CardList::showNames(const QStringList& names) {
    {
        QSignalBlocker blocker(selectionModel());
        names_->setStringList(names);
        selectionModel()->clear();
    }
    emit listChanged();
}

void CardList::keepListIn(const SavedCardList& saved) const {
    // Start-up keeps the lists of card files only.
    if (!readHere_ || mask_ != QStringLiteral("*.krt"))
        return;
    // Runs as the program ends: a list that cannot be kept costs the next start a reading of the
    // folder, nothing more.
    try {
        const auto readStart = std::chrono::system_clock::now();
        if (const std::optional<FolderStamp> before = SavedCardList::stampFolder(folder_))
            saved.save(folder_, listCardFiles(folder_, mask_), *before, readStart);
    } catch (const std::exception&) {
    }
}

QStringList CardList::names() const {
    return names_->stringList();
}

int CardList::count() const {
    return names_->rowCount();
}

int CardList::selectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void CardList::selectIndex(int index) {
    if (index < 0 || index >= count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex row = names_->index(index);
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    scrollTo(row);
}

bool CardList::selectName(const QString& name) {
    const QStringList& shown = names_->stringList();
    // Linux keeps "Jan.krt" and "JAN.krt" apart: the exact name wins over another case.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int row = 0; row < shown.size(); ++row) {
            if (shown[row].compare(name, sensitivity) == 0) {
                selectIndex(row);
                return true;
            }
        }
    }
    selectionModel()->clear();
    return false;
}

QString CardList::selectedPath() const {
    const int index = selectedIndex();
    return index < 0 ? QString() : folder_ + names_->stringList().at(index);
}

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void CardList::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event) && !event->isAutoRepeat() && !enterRepeating_)
        enterPressed_ = true;
    // With nothing selected (at start, after re-reading) the first key picks an end of the list;
    // moving on from the current row would skip the first card or select nothing at all.
    if (selectedIndex() < 0 && count() > 0 &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            selectIndex(0);
            return;
        case Qt::Key_PageDown:
            // Pages from the first card, as every later press pages from the current one.
            selectionModel()->setCurrentIndex(names_->index(0), QItemSelectionModel::NoUpdate);
            break;
        case Qt::Key_End:
            selectIndex(count() - 1);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void CardList::keyReleaseEvent(QKeyEvent* event) {
    QListView::keyReleaseEvent(event);
    if (isEnter(event)) {
        // A held key repeats as pairs of release and press; only the last release ends it.
        enterRepeating_ = event->isAutoRepeat() || isReleasedKeyStillDown(*event);
        if (enterRepeating_ || !enterPressed_)
            return;
        enterPressed_ = false;
    }
    emit keyReleased(event->key());
}

void CardList::focusOutEvent(QFocusEvent* event) {
    // A box that opens takes the rest of the key with it.
    enterPressed_ = false;
    enterRepeating_ = false;
    QListView::focusOutEvent(event);
}

void CardList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit entryDoubleClicked();
}
