#include "app/card_list.h"

#include "platform/qt/key_state.h"

#include <QCollator>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Every row is 16 pixels high. Given by the delegate rather than item by item, so the whole list
// can be filled in one insertion.
class FixedRowHeight final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }
};

// Whether name matches the mask, whose "*" stands for any run of characters and "?" for one;
// letter case is ignored.
bool matchesMask(QStringView name, QStringView mask) {
    const auto same = [](QChar a, QChar b) {
        if (a == b)
            return true;
        if (a.unicode() < 128 && b.unicode() < 128)
            return (a.unicode() | 0x20) == (b.unicode() | 0x20) && (a.unicode() | 0x20) >= u'a' &&
                   (a.unicode() | 0x20) <= u'z';
        return a.toCaseFolded() == b.toCaseFolded();
    };
    qsizetype n = 0, m = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starAt = m++;
            resumeAt = n;
        } else if (m < mask.size() && (mask[m] == u'?' || same(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starAt >= 0) {
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// The names of the files in folder that match mask: plain files and links to them, hidden ones
// too (a card named ".krt" has an empty name, which Linux calls hidden). The folder is read once
// and a file's kind comes from the listing itself, so no file is looked at one by one.
QStringList filesMatching(const QString& folder, const QString& mask) {
    QStringList names;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    DIR* listing = opendir(encodedFolder.constData());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!matchesMask(name, mask))
            continue;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat facts {};
            isFile =
                fstatat(dirfd(listing), entry->d_name, &facts, 0) == 0 && S_ISREG(facts.st_mode);
        }
        if (isFile)
            names.append(name);
    }
    closedir(listing);
    return names;
}

// Czech order, letter case ignored; ties broken by the plain text so the order is stable. Each
// name's collation key is made once, which keeps a folder of thousands of cards quick to sort.
void sortCzech(QStringList& names) {
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        keyed.emplace_back(collator.sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        names[static_cast<qsizetype>(i)] = std::move(keyed[i].second);
}

} // namespace

CardList::CardList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowHeight(this));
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
        names = filesMatching(folder_, mask_);
        sortCzech(names);
    }
    QSignalBlocker blocker(this);
    clear();
    // All rows in one insertion: adding them one by one makes the list search itself each time.
    addItems(names);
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
