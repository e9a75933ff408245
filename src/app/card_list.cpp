#include "app/card_list.h"

#include "platform/qt/key_state.h"

#include <QCollator>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>

CardList::CardList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &CardList::listChanged);
}

void CardList::setFolder(const QString& folderWithSlash) {
    folder_ = folderWithSlash;
    reread();
}

void CardList::setMask(const QString& mask) {
    mask_ = mask;
    reread();
}

void CardList::reread() {
    QStringList names;
    if (!folder_.isEmpty()) {
        // Card files are matched like on the system the cards come from: "A.KRT" is a card too.
        QDir dir(folder_);
        dir.setNameFilters({mask_});
        // A card named ".krt" (an empty name) is a card too, though Linux calls it hidden.
        dir.setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names = dir.entryList();
    }
    // Czech order, letter case ignored; ties broken by the plain text so the order is stable.
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    QSignalBlocker blocker(this);
    clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setSizeHint(QSize(0, 16));
    }
    setCurrentRow(-1);
    clearSelection();
    blocker.unblock();
    emit listChanged();
}

QStringList CardList::names() const {
    QStringList result;
    for (int row = 0; row < count(); ++row)
        result << item(row)->text();
    return result;
}

int CardList::selectedIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.constFirst());
}

void CardList::selectIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

bool CardList::selectName(const QString& name) {
    // Linux keeps "Jan.krt" and "JAN.krt" apart: the exact name wins over another case.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int row = 0; row < count(); ++row) {
            if (item(row)->text().compare(name, sensitivity) == 0) {
                selectIndex(row);
                return true;
            }
        }
    }
    clearSelection();
    setCurrentRow(-1);
    return false;
}

QString CardList::selectedPath() const {
    const int index = selectedIndex();
    return index < 0 ? QString() : folder_ + item(index)->text();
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
        case Qt::Key_PageDown:
            selectIndex(0);
            return;
        case Qt::Key_End:
            selectIndex(count() - 1);
            return;
        default:
            break;
        }
    }
    QListWidget::keyPressEvent(event);
}

void CardList::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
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
    QListWidget::focusOutEvent(event);
}

void CardList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit entryDoubleClicked();
}
