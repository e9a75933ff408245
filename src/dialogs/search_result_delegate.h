#pragma once

#include "dialogs/result_row_layout.h"

#include <QStyledItemDelegate>

// Draws a search result row: the card's name, then its matching line with the match in bold,
// cut around the match to the row's width.
class SearchResultDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the row of index shows when its text is width pixels wide, in font.
    static ResultRowLayout layoutOf(const QModelIndex& index, const QFont& font, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
