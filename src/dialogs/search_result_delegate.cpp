/*
 * Paints each search result row itself. layoutOf gathers the row's name, matching line and match
 * span from the model's roles and has ResultRowLayout fit them to a pixel width. paint lets the
 * style draw the background, selection and focus, then draws the layout's pieces over them. Marked
 * pieces are bold in the full text colour, and the line's other pieces are blended toward the
 * background.
 */
#include "dialogs/search_result_delegate.h"

#include "dialogs/search_results.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

ResultRowLayout SearchResultDelegate::layoutOf(const QModelIndex& index, const QFont& font,
                                               int width) {
    // An invalid MatchStartRole means the row has nothing to mark, so the layout gets no match.
    // Name rows give no LineRole, so their line reaches ResultRowLayout as an empty string.
    const QVariant start = index.data(SearchResults::MatchStartRole);
    std::optional<TextMatch> match;
    if (start.isValid())
        match = TextMatch{start.toInt(), index.data(SearchResults::MatchLengthRole).toInt()};
    return ResultRowLayout::of(index.data(Qt::DisplayRole).toString(),
                               index.data(SearchResults::LineRole).toString(), match, font, width);
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The style draws the row's background, selection and focus; the text is drawn here.
    item.text.clear();
    const QWidget* widget = option.widget;
    // Falls back to the application style when the option names no widget to take the style from.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The text is inset on both sides by the focus frame's horizontal margin plus one pixel. The
    // layout is computed for this narrowed width, so its cut fits what is actually drawn.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = textRect.adjusted(margin, 0, -margin, 0);
    const ResultRowLayout layout = layoutOf(index, option.font, area.width());

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor text =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // The line's own words are a shade lighter than the name, so the eye finds the name and the
    // match first.
    QColor lineText = text;
    if (!selected) {
        const QColor base = option.palette.color(group, QPalette::Base);
        // Mixes 70% text with 30% base per channel. With black text on a white base, each channel
        // is 0.7 × 0 + 0.3 × 1 = 0.3, a dark grey. Selected rows keep the highlighted text colour
        // unblended.
        lineText = QColor::fromRgbF(0.7f * text.redF() + 0.3f * base.redF(),
                                    0.7f * text.greenF() + 0.3f * base.greenF(),
                                    0.7f * text.blueF() + 0.3f * base.blueF());
    }
    QFont bold = option.font;
    bold.setBold(true);

    painter->save();
    // The clip keeps a piece longer than the remaining room inside the text area. save and restore
    // undo the clip, font and pen for the caller.
    painter->setClipRect(area);
    // Pieces are drawn left to right, each advancing by its own width in the font it was drawn in,
    // so a bold marked piece pushes the rest further right. Marked pieces always take the full
    // text colour, even within the lighter line.
    const auto draw = [&](const QList<RowPiece>& pieces, int left, const QColor& colour) {
        for (const RowPiece& piece : pieces) {
            painter->setFont(piece.marked ? bold : option.font);
            painter->setPen(piece.marked ? text : colour);
            const QRect place(left, area.top(), area.right() - left + 1, area.height());
            painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              piece.text);
            left += QFontMetrics(painter->font()).horizontalAdvance(piece.text);
        }
    };
    draw(layout.name, area.left(), text);
    // The line starts lineLeft pixels from the area's left edge, after the name the layout placed
    // first.
    draw(layout.line, area.left() + layout.lineLeft, lineText);
    painter->restore();
}
