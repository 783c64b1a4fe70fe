#pragma once

#include "ReportTable.h"

#include <QDate>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace reports {

struct PrintOptions
{
    QDate printDate = QDate::currentDate(); // shown on the "출력일 : " line
    QMarginsF margins {0.5, 0.5, 0.5, 0.5}; // millimetres
    QString pageFooter = QStringLiteral("Page. %1"); // %1 is the page number
    QString jobName; // the print job's name; empty = the table's title
    QString fontFamily = QStringLiteral("NanumGothic");
    qreal fontPointSize = 9;
    // A drawing on a page of its own after the table (a chart of the list), within the given area of
    // the page in the device's pixels; none when empty.
    std::function<void(QPainter &, const QRectF &)> lastPage;
};

// Readies a printer for a report: portrait, the options' margins, in colour, the job's name.
void setUpPrinter(QPrinter &printer, const ReportTable &table, const PrintOptions &options);

// Draws the report on the device's pages, within the page layout the device has: the table's title,
// the bold "출력일 : " line, the grid across the page's width with the column titles (both levels of a
// two-level title) at the top of every page, each row as tall as its wrapped text, the footer rows after
// the last row, and the page footer centred at the bottom of every page. The grid keeps the proportions
// of the on-screen widths; when it must narrow, its font narrows with it down to 6 points and the text
// wraps below that. The options' last page, when given, follows on a page of its own. Returns the
// number of pages.
int printTable(const ReportTable &table, const PrintOptions &options, QPagedPaintDevice &device);

} // namespace reports
