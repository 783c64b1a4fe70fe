#pragma once

#include <QString>

namespace data {
class Dataset;
}

// The goods list (TB_GOODSCODE): names and prices the shop keeps to pick from at a sale.
namespace sales::goods {

namespace col {
inline const QString kIdNo = QStringLiteral("GDIDNO");
inline const QString kName = QStringLiteral("GOODSNAME");
inline const QString kPrice = QStringLiteral("GDOUTPAY");
} // namespace col

// Every row (List), or those whose names start with the text given to search() (Search).
enum class Rows { List, Search };
// Table: as the database returns them; otherwise by number or by name.
enum class Order { Table, Number, Name };

// The dataset's statement for these rows in that order; read again at the next (re)open.
void setRows(data::Dataset &goods, Rows rows, Order order = Order::Table);

// The list kept by hand: every row, new ones numbered from the table's generator.
void setUpList(data::Dataset &goods);

// Opens goods (set to Rows::Search) on the names that start with typedName. "%" and "_" typed are
// patterns of LIKE, never part of the statement.
void search(data::Dataset &goods, const QString &typedName);

} // namespace sales::goods
