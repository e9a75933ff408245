/*
 * Collects the main window's open card into a CardPageContent for printing, reading the widgets
 * through const references each time it is asked.
 */
#include "app/window_print_source.h"

#include "app/card_list.h"
#include "app/card_table.h"
#include "cards/app_state.h"

#include <QLabel>
#include <QPlainTextEdit>

WindowPrintSource::WindowPrintSource(const AppState& state, const CardTable& table,
                                     const QPlainTextEdit& note, const QLabel& picture,
                                     const CardList& cards)
    : state_(state), table_(table), note_(note), picture_(picture), cards_(cards) {}

CardPageContent WindowPrintSource::cardPageContent() const {
    CardPageContent content;
    content.cardName = state_.currentCardName;
    content.columnTitles = table_.titles();
    // Only fully visible columns and rows are printed; with 3 columns and 5 rows shown in full, 15
    // cells are read, row by row.
    content.shownColumns = table_.fullyShownColumns();
    const int rows = table_.fullyShownRows();
    // The table's first rows, whatever its scroll position.
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int column = 0; column < content.shownColumns; ++column)
            cells << table_.cellText(row, column);
        content.shownRows << cells;
    }
    content.note = note_.toPlainText();
    // The pixmap as displayed, at the size it was decoded for the box.
    content.picture = picture_.pixmap().toImage();
    return content;
}

QStringList WindowPrintSource::cardFileNames() const {
    return cards_.names();
}
