#include "FooterCell.h"

#include "Currency.h"
#include "DisplayText.h"

#include <QAbstractItemModel>

using core::Currency;

namespace reports {

QVariant footerValue(const FooterCell &cell, const QAbstractItemModel &model, int column)
{
    switch (cell.kind) {
    case FooterCell::Kind::Text:
        return cell.text;
    case FooterCell::Kind::Count:
        return static_cast<qint64>(model.rowCount());
    case FooterCell::Kind::Sum:
        break;
    }
    Currency sum;
    bool money = false;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariant v = model.index(r, column).data(Qt::EditRole);
        if (v.isNull())
            continue;
        if (v.typeId() == qMetaTypeId<Currency>()) {
            money = true;
            sum += v.value<Currency>();
        } else if (v.typeId() == QMetaType::Double) {
            money = true;
            sum += Currency::fromLongDouble(v.toDouble());
        } else {
            sum += Currency::fromWhole(v.toLongLong());
        }
    }
    return money ? QVariant::fromValue(sum) : QVariant(static_cast<qint64>(sum.roundedWhole()));
}

QString footerText(const QVariant &value, const QString &format)
{
    const QString shown = format.isEmpty() ? QStringLiteral(",") : format;
    if (value.typeId() == qMetaTypeId<Currency>())
        return data::display::formatNumber(value.value<Currency>(), shown);
    if (value.typeId() == QMetaType::LongLong)
        return data::display::formatNumber(Currency::fromWhole(value.toLongLong()), shown);
    return value.toString();
}

void fillFooter(reports::ReportTable &table, const QList<FooterCell> &cells, const QAbstractItemModel &model,
                const std::function<int(const QString &field)> &columnOfField)
{
    int rows = 0;
    for (const FooterCell &cell : cells)
        rows = std::max(rows, cell.row + 1);
    const int columns = int(table.columns.size());
    table.footerRows = QList<QStringList>(rows, QStringList(columns));
    table.footerValues = QList<QList<reports::FooterValue>>(rows, QList<reports::FooterValue>(columns));
    for (const FooterCell &cell : cells) {
        const int column = columnOfField(cell.field);
        if (column < 0)
            continue;
        for (int c = 0; c < columns; ++c) {
            if (table.columns.at(c).column != column)
                continue;
            const QVariant value = footerValue(cell, model, column);
            table.footerRows[cell.row][c] = footerText(value, cell.format);
            table.footerValues[cell.row][c] = {value, cell.format.isEmpty() ? QStringLiteral(",") : cell.format};
        }
    }
}

} // namespace reports
