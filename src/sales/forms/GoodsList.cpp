#include "GoodsList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "MessageBox.h"

#include <QHeaderView>

namespace sales {

DbGrid *goodsGrid(Dataset &goods, goods::Rows rows, QWidget *parent)
{
    auto *grid = new DbGrid(goods, parent);
    grid->setColumns({{goods::col::kIdNo, QStringLiteral("일련번호")},
                      {goods::col::kName, QStringLiteral("상품명")},
                      {goods::col::kPrice, QStringLiteral("판매가")}});
    goods::setRows(goods, rows);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &goods, rows](int column) {
        if (column > 1)
            return;
        goods::setRows(goods, rows, column == 0 ? goods::Order::Number : goods::Order::Name);
        grid->horizontalHeader()->setSortIndicatorShown(true);
        grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        if (!goods.isOpen())
            return;
        try {
            goods.reopen();
        } catch (const AppError &e) {
            MessageBox::error(grid, QStringLiteral("오류 메세지"), e.message());
        }
    });
    return grid;
}

} // namespace sales
