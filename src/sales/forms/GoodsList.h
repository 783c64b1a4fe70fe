#pragma once

#include <QString>

namespace data {
class Dataset;
}
class DbGrid;
class QWidget;

namespace sales {

// The goods list's columns.
inline const QString kGoodsColumns = QStringLiteral("GDIDNO, GOODSNAME, GDOUTPAY");

// A read-only grid of goods ("일련번호", "상품명", "판매가"); a click on the first or second title reads the
// rows again in that column's order. `select` is the dataset's statement without its ORDER BY.
DbGrid *goodsGrid(data::Dataset &goods, const QString &select, QWidget *parent);

} // namespace sales
