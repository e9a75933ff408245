/*
 * Prints the list of card file names: cardListLines adds the header, layOutTextPages cuts each
 * line to the page width and groups the pieces into pages, and printCardList draws them. Layout
 * and drawing use metrics of the job's own device, so measured and drawn sizes agree.
 */
#include "printing/card_list_print.h"

#include "platform/printers.h"
#include "platform/program_info.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

// The line cut into pieces that fit the width, never inside a character; a piece holds at least
// one character even when that alone is wider.
QStringList fitToWidth(const QString& line, const QFontMetrics& metrics, int width) {
    // Most lines fit: one measurement says so.
    if (line.isEmpty() || metrics.horizontalAdvance(line) <= width)
        return {line};
    QStringList pieces;
    // Cuts fall only on grapheme boundaries, so a letter with its accent is never split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype start = 0;
    while (start < line.size()) {
        finder.setPosition(start);
        // The first grapheme is always taken, even if it alone is wider than the page, so each
        // pass moves start forward and the loop ends.
        qsizetype end = finder.toNextBoundary();
        // Grows the piece grapheme by grapheme: if "ab" fits and "abc" is too wide, end stays
        // after "b" and the next piece starts at "c".
        for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
            if (metrics.horizontalAdvance(line.mid(start, next - start)) > width)
                break;
            end = next;
        }
        pieces << line.mid(start, end - start);
        start = end;
    }
    return pieces;
}

} // namespace

QStringList cardListLines(const QStringList& cardFileNames) {
    QStringList lines{QStringLiteral("Vorkelund Kartotéka - seznam souborů"),
                      ProgramInfo::webAddressText(), QString()};
    lines << cardFileNames;
    return lines;
}

QList<QStringList> layOutTextPages(const QStringList& lines, const QFontMetrics& metrics,
                                   QSize pageSize) {
    QList<QStringList> pages;
    QStringList page;
    const int lineHeight = metrics.height();
    int y = 0;
    for (const QString& line : lines) {
        for (const QString& piece : fitToWidth(line, metrics, pageSize.width())) {
            // A page is closed only when it already holds a line, so a line taller than the page
            // still gets a page of its own.
            if (!page.isEmpty() && y + lineHeight > pageSize.height()) {
                pages << page;
                page.clear();
                y = 0;
            }
            page << piece;
            y += lineHeight;
        }
    }
    if (!page.isEmpty())
        pages << page;
    return pages;
}

QFont cardListFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    return font;
}

bool printCardList(PrintJob& job, const QStringList& cardFileNames,
                   const std::function<void(int page, int pageCount)>& progress) {
    QPainter& painter = job.painter();
    const QFont font = cardListFont();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font, painter.device());
    const QList<QStringList> pages =
        layOutTextPages(cardListLines(cardFileNames), metrics, job.pageSize());
    const int pageCount = static_cast<int>(pages.size());
    for (int index = 0; index < pageCount; ++index) {
        if (job.cancelled())
            return false;
        if (index > 0)
            job.newPage();
        // drawText takes the baseline, so the first line starts one ascent down to put its top at
        // the top of the page.
        int y = metrics.ascent();
        for (const QString& line : pages.at(index)) {
            painter.drawText(QPoint(0, y), line);
            y += metrics.height();
        }
        if (progress)
            progress(index + 1, pageCount);
    }
    return !job.cancelled();
}
