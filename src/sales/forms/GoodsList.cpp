#include "GoodsList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "MessageBox.h"

#include <QHeaderView>

using core::AppError;
using data::Dataset;

namespace sales {

DbGrid *goodsGrid(Dataset &goods, const QString &select, QWidget *parent)
{
    auto *grid = new DbGrid(goods, parent);
    grid->setColumns({{QStringLiteral("GDIDNO"), QStringLiteral("일련번호")},
                      {QStringLiteral("GOODSNAME"), QStringLiteral("상품명")},
                      {QStringLiteral("GDOUTPAY"), QStringLiteral("판매가")}});
    goods.setSelectSql(select);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &goods, select](int column) {
        if (column > 1)
            return;
        goods.setSelectSql(
            select + (column == 0 ? QStringLiteral(" ORDER BY GDIDNO") : QStringLiteral(" ORDER BY GOODSNAME")));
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
