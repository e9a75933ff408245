#pragma once

#include <QListView>
#include <QString>
#include <QStringList>

class FolderWatch;
class QStringListModel;
class SavedCardList;

// The card list: the names of the plain files in one folder that match a mask, sorted without
// regard to letter case. It is read when asked, and it follows what other programs do in the
// folder on its own, keeping the entry selected.
class CardList : public QListView {
    Q_OBJECT
public:
    explicit CardList(QWidget* parent = nullptr);

    void setFolder(const QString& folderWithSlash);
    // The same with the folder's names already read by listCardFiles with the list's mask.
    void setFolderListed(const QString& folderWithSlash, const QStringList& names);
    QString folder() const { return folder_; }
    void setMask(const QString& mask);
    // Reads the folder again; the selection is lost.
    void reread();
    // Shows what the folder holds now, keeping the selected entry, the current one and the
    // entries in view where they are still there; nothing happens when the names are the same.
    // Runs when the folder changed, a moment after the change.
    void followFolder();
    // The same with the folder's names as read elsewhere, in the list's order.
    void showFollowed(const QStringList& now);

    // Keeps the folder's list in saved for the next start, when this list has read the folder
    // itself since it was handed one: the list start-up found or kept is then out of date, and
    // the next start would read the folder again. The folder is read once more for it, as
    // start-up reads it, so what is kept is exactly what the folder holds.
    void keepListIn(const SavedCardList& saved) const;

    QStringList names() const;
    int count() const;
    // The selected entry's index, or -1.
    int selectedIndex() const;
    void selectIndex(int index);
    // Selects the entry whose text equals name ignoring letter case; false (and nothing
    // selected) when there is none.
    bool selectName(const QString& name);
    // Folder + the selected entry's name, or empty when nothing is selected.
    QString selectedPath() const;

signals:
    // After every re-reading and after every selection change by the user.
    void listChanged();
    // A key released on the list. Enter counts only when the list also had its press, once per
    // press however long it is held: the press of an Enter that closed a box or a dialog over
    // the list belongs to that box, not to the list.
    void keyReleased(int key);
    void entryDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showNames(const QStringList& names);
    void watchFolder();
    // The row of the entry with exactly this text, or -1.
    int rowOf(const QString& name) const;

    // The names shown: one string list, which the view asks for the rows it paints, so even
    // thousands of cards are shown at the cost of handing over the list.
    QStringListModel* names_;
    QString folder_;
    FolderWatch* watch_;
    QString mask_ = QStringLiteral("*");
    // The folder was read here since a list was handed over by setFolderListed.
    bool readHere_ = false;
    // An Enter pressed on the list and not yet released.
    bool enterPressed_ = false;
    // Enter is held down and repeating: its presses are no new Enter.
    bool enterRepeating_ = false;
};
