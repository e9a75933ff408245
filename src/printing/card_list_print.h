#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>
#include <functional>

class PrintJob;
class QFontMetrics;

// The card list as it is printed: two header lines and an empty line, then one line per card
// file name in the list's order.
QStringList cardListLines(const QStringList& cardFileNames);

// Lays lines out on pages: a line wider than the page continues on the next line, and a page
// ends when the next line would pass its bottom. Every page holds at least one line.
QList<QStringList> layOutTextPages(const QStringList& lines, const QFontMetrics& metrics,
                                   QSize pageSize);

// The printer's plain text font.
QFont cardListFont();

// Prints the card list on the job, from the top-left corner of the printable area, and reports
// each finished page as (page, pageCount). False when the job was cancelled on the way.
bool printCardList(PrintJob& job, const QStringList& cardFileNames,
                   const std::function<void(int page, int pageCount)>& progress);
