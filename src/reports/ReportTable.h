#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

// One column of a report as the grid shows it.
struct ReportColumn
{
    int column = 0; // logical column of the model
    QString title; // "입금금액|현금" is a two-level title: the upper level, then the lower one
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 0; // on-screen width in pixels; 0 = as wide as the title and the cells need
    // For a column of numbers, the format the grid shows them in, of the "#,##0.00" kind ("," is
    // "#,##0"); empty: as the value comes (keys and plain integers).
    QString numberFormat = {};
};

// A footer cell's value behind its text: a sum or count (Currency or qint64) with the format it is
// shown in, or the text itself.
struct FooterValue
{
    QVariant value;
    QString numberFormat;
};

// What a report grid hands to export and print: the rows of its model in view order (a sort/filter
// proxy as it stands), its visible columns in display order, and its footer rows (sums, "합계").
struct ReportTable
{
    QAbstractItemModel *model = nullptr;
    QList<ReportColumn> columns;
    QList<QStringList> footerRows; // one text per column, in the order of columns
    QString title; // the report's name: the printed heading, the HTML title, the sheet name
    // The values behind footerRows, row by row in the order of columns; without them the footer is
    // written as its texts.
    QList<QList<FooterValue>> footerValues = {};
    // Told now and then while the rows are visited (the row reached, and how many there are); false
    // stops the visit with ExportCancelled.
    std::function<bool(int row, int rows)> progress = {};

    int rowCount() const;
    // The text the grid shows (display role).
    QString text(int row, int column) const;
    // The typed value behind it (edit role).
    QVariant value(int row, int column) const;
    // A footer cell's text; a short footer row reads as empty cells.
    QString footerText(int footerRow, int column) const;
    // A footer cell's value (empty when the table has none).
    FooterValue footerValue(int footerRow, int column) const;
    // Loads rows that a lazily filling model has not delivered yet, so that "all rows" means all.
    void fetchAll() const;

    enum class Line { Titles, Row, Footer };
    // Visits the titles (each on one line, see flatTitle), then every row in view order, then the
    // footer rows, as texts in the order of columns, each with its row or footer row number. Loads all
    // rows first.
    void forEachLine(const std::function<void(Line, int, const QStringList &)> &visit) const;
};

// Thrown out of a visit of the rows whose progress said stop.
struct ExportCancelled
{
};

// The upper and lower level of a two-level title; a one-level title has an empty upper level.
struct TitleLevels
{
    QString upper;
    QString lower;
};
TitleLevels titleLevels(const QString &title);
// A title on one line, the levels joined by a blank: "입금금액 현금".
QString flatTitle(const QString &title);

} // namespace reports
