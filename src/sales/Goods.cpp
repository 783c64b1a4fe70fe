/*
 * Sets up the goods dataset's statements, for the list kept by hand or for a search by the start
 * of a name. Before search(), setRows() must have chosen Rows::Search, which puts the GOODSNAME
 * parameter into the statement.
 */
#include "Goods.h"

#include "Dataset.h"

using data::Dataset;

namespace sales::goods {

namespace {

const QString kColumns = QStringLiteral("GDIDNO, GOODSNAME, GDOUTPAY");

} // namespace

void setRows(Dataset &goods, Rows rows, Order order)
{
    QString sql = QStringLiteral("SELECT %1 FROM TB_GOODSCODE").arg(kColumns);
    // The typed text plus "%" may be longer than any name: the parameter is not held to the column's size.
    if (rows == Rows::Search)
        sql += QStringLiteral(" WHERE GOODSNAME LIKE CAST(:GOODSNAME AS VARCHAR(8191))");
    if (order == Order::Number)
        sql += QStringLiteral(" ORDER BY GDIDNO");
    else if (order == Order::Name)
        sql += QStringLiteral(" ORDER BY GOODSNAME");
    goods.setSelectSql(sql);
}

// Leaves the rows in table order; the key, the written columns and the refresh by the old key make
// the list editable.
void setUpList(Dataset &goods)
{
    setRows(goods, Rows::List);
    goods.setKey(col::kIdNo, QStringLiteral("GEN_TB_GOODSCODE_IDNO"));
    goods.setTableStatements(QStringLiteral("TB_GOODSCODE"), {col::kIdNo, col::kName, col::kPrice});
    goods.setRefreshSql(QStringLiteral("SELECT %1 FROM TB_GOODSCODE WHERE GDIDNO = :OLD_GDIDNO").arg(kColumns));
}

// "ab" is bound as "ab%"; empty text becomes "%", which matches every name that is not NULL.
void search(Dataset &goods, const QString &typedName)
{
    goods.close();
    goods.setParam(col::kName, typedName + QLatin1Char('%'));
    goods.open();
    goods.fetchAll();
}

} // namespace sales::goods
