/*
 * Adds customers to TB_CUSTOMER and reads their names back with plain SQL.
 */
#include "Customers.h"

#include "Sql.h"

#include <QStringList>

namespace sql {

int addCustomer(fb::Attachment &db, QVariantMap columns)
{
    const int id = scalar(db, "SELECT GEN_ID(GEN_TB_CUSTOMER_IDNO, 1) FROM RDB$DATABASE").toInt();
    // Overwrites a number passed by the caller, so the returned id is the stored one.
    columns.insert("CUSTOMERIDNO", id);
    if (!columns.contains("GROUPNAME"))
        columns.insert("GROUPNAME", QStringLiteral("실버"));
    if (!columns.contains("CUSTNAME"))
        columns.insert("CUSTNAME", QStringLiteral("홍길동"));
    // keys() and values() both follow key order, so each mark meets its own column's value: three
    // columns give "?, ?, ?".
    const QStringList names = columns.keys();
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    exec(db, QStringLiteral("INSERT INTO TB_CUSTOMER (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
         columns.values());
    return id;
}

QStringList customerNames(fb::Attachment &db)
{
    QStringList names;
    for (const QVariantMap &row : rows(db, "SELECT CUSTNAME FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"))
        names << row.value("CUSTNAME").toString();
    return names;
}

} // namespace sql
