#include "printing/card_page_print.h"

#include "platform/printers.h"
#include "printing/card_page.h"

#include <QPainter>

void printCardPage(PrintJob& job, const CardPage& page) {
    QPainter& painter = job.painter();
    const QSize area = job.pageSize();
    painter.save();
    painter.scale(static_cast<double>(area.width()) / CardPage::Width,
                  static_cast<double>(area.height()) / CardPage::Height);
    // The text and the rules are black already; only the picture has colours to lose.
    page.paint(painter, page.content().printGray);
    painter.restore();
}
