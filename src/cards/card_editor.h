#pragma once

#include "cards/card_format.h"

#include <QList>
#include <QString>

// What the card operations need of the window that shows the open card. The main window
// implements it; the operations themselves know nothing of widgets.
class CardEditor {
public:
    virtual ~CardEditor() = default;

    virtual QList<TableLine> tableLines() const = 0;
    // Loading counts as an edit: implementations raise their change events.
    virtual void setTableLines(const QList<TableLine>& lines) = 0;
    virtual QString noteText() const = 0;
    virtual void setNoteText(const QString& text) = 0;
    // Shows a bitmap file in the picture box; throws AppError when it cannot be read.
    virtual void showPictureFile(const QString& path) = 0;
    virtual void showPlaceholderPicture() = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Applies cardOpen to the window (editor shown or hidden, card commands enabled or not).
    virtual void applyCardUiState() = 0;
    virtual QList<int> columnWidths() const = 0;

    // The card list.
    virtual QString selectedCardPath() const = 0;
    // Selects the entry with this text, letter case ignored; false and nothing selected when
    // there is none.
    virtual bool selectCardEntry(const QString& fileName) = 0;
    // Lists cardFolder anew: the list always shows the folder cardFolder names.
    virtual void rereadCardList() = 0;
};
