#pragma once

#include <QString>
#include <QStringList>

// What the search dialog needs of the main window's card list.
class SearchedCardList {
public:
    // The card file names in the order the list shows them.
    virtual QStringList cardEntries() const = 0;
    // Selects the entry whose name equals fileName, letter case aside; false when there is none.
    virtual bool selectCardEntry(const QString& fileName) = 0;
    // Opens the selected card, as a double-click on the list does.
    virtual void openSelectedCard() = 0;

protected:
    ~SearchedCardList() = default;
};
