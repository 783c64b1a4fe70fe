#pragma once

#include <QString>

class Dataset;
class DbGrid;

namespace sales {

// The goods list's columns.
inline const QString kGoodsColumns = QStringLiteral("GDIDNO, GOODSNAME, GDOUTPAY");

// Makes a placed grid the goods list ("일련번호", "상품명", "판매가") over `goods`; a click on the first or
// second title reads the rows again in that column's order. `select` is the dataset's statement
// without its ORDER BY.
void setUpGoodsGrid(DbGrid &grid, Dataset &goods, const QString &select);

} // namespace sales
