#pragma once

#include "Goods.h"

class Dataset;
class DbGrid;
class QWidget;

namespace sales {

// A read-only grid of goods ("일련번호", "상품명", "판매가") showing these rows of the dataset; a click
// on the first or second title reads the rows again in that column's order.
DbGrid *goodsGrid(Dataset &goods, goods::Rows rows, QWidget *parent);

} // namespace sales
