/*
 * Binds a grid to the goods dataset and lets clicks on its titles choose the order in which the
 * rows are read.
 */
#include "GoodsList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "MessageBox.h"

#include <QHeaderView>

using data::Dataset;

namespace sales {

void setUpGoodsGrid(DbGrid &grid, Dataset &goods, goods::Rows rows)
{
    grid.setDataset(&goods);
    grid.setColumns({{goods::col::kIdNo, QStringLiteral("일련번호")},
                     {goods::col::kName, QStringLiteral("상품명")},
                     {goods::col::kPrice, QStringLiteral("판매가")}});
    goods::setRows(goods, rows);
    DbGrid *view = &grid;
    // Captures the grid's pointer and asks it for its dataset at each click. As the grid is also
    // the context object, the connection ends with it.
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, view, [view, rows](int column) {
        Dataset *goods = view->dataset();
        if (column > 1 || !goods)
            return;
        goods::setRows(*goods, rows, column == 0 ? goods::Order::Number : goods::Order::Name);
        view->horizontalHeader()->setSortIndicatorShown(true);
        view->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        // A closed dataset is not opened by a click.
        if (!goods->isOpen())
            return;
        MessageBox::guarded(view, [&] { goods->reopen(); });
    });
}

} // namespace sales
