#include "GoodsList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "MessageBox.h"

#include <QHeaderView>

namespace sales {

void setUpGoodsGrid(DbGrid &grid, Dataset &goods, const QString &select)
{
    grid.setDataset(&goods);
    grid.setColumns({{QStringLiteral("GDIDNO"), QStringLiteral("일련번호")},
                      {QStringLiteral("GOODSNAME"), QStringLiteral("상품명")},
                      {QStringLiteral("GDOUTPAY"), QStringLiteral("판매가")}});
    goods.setSelectSql(select);
    DbGrid *view = &grid;
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, view, [view, select](int column) {
        Dataset *goods = view->dataset();
        if (column > 1 || !goods)
            return;
        goods->setSelectSql(
            select + (column == 0 ? QStringLiteral(" ORDER BY GDIDNO") : QStringLiteral(" ORDER BY GOODSNAME")));
        view->horizontalHeader()->setSortIndicatorShown(true);
        view->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        if (!goods->isOpen())
            return;
        try {
            goods->reopen();
        } catch (const AppError &e) {
            MessageBox::error(view, QStringLiteral("오류 메세지"), e.message());
        }
    });
}

} // namespace sales
