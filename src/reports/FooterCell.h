#pragma once

#include "ReportTable.h"

#include <QString>
#include <QVariant>
#include <functional>

class QAbstractItemModel;

namespace reports {

// Footer rows under a grid's columns: a fixed text ("합계") or the sum or count of a column over the
// rows the grid shows (after its filter). Sums add the values themselves, so money sums are exact.
struct FooterCell
{
    enum class Kind { Text, Sum, Count };
    int row = 0; // footer row, from 0
    QString field; // the column it stands under
    Kind kind = Kind::Text;
    QString text; // for Text
    QString format = {}; // for Sum: a number format of the "#,##0.00" kind; empty: thousands, no decimals
};

// The value of a footer cell over the rows of the model (the grid's rows as shown): QString for a
// text, Currency or qint64 for a sum, qint64 for a count.
QVariant footerValue(const FooterCell &cell, const QAbstractItemModel &model, int column);
// A footer value as the footer shows it: numbers in the format (empty: thousands separators, no decimals).
QString footerText(const QVariant &value, const QString &format = {});

// The footer rows of a table for export and print, texts and values, each cell under the table's
// column that shows its field; model holds the rows as shown, all of them read.
void fillFooter(reports::ReportTable &table, const QList<FooterCell> &cells, const QAbstractItemModel &model,
                const std::function<int(const QString &field)> &columnOfField);

} // namespace reports
