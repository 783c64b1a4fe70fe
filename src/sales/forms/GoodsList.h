#pragma once

#include "Goods.h"

namespace data {
class Dataset;
}
class DbGrid;

namespace sales {

// Makes a placed grid the goods list ("일련번호", "상품명", "판매가") showing these rows of `goods`; a
// click on the first or second title reads the rows again in that column's order.
void setUpGoodsGrid(DbGrid &grid, data::Dataset &goods, goods::Rows rows);

} // namespace sales
