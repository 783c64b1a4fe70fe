/*
 * Rows of TB_ZIPCODE are reached in two ways, through a dataset that setUp configures for browsing
 * and editing, and through the direct insert in add, which needs no dataset; both draw NUM from
 * the same generator, so their numbers do not collide.
 */
#include "FrequentAddresses.h"

#include "Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

using data::Dataset;

namespace customers::addresses {

void setUp(Dataset &addresses)
{
    addresses.setSelectSql(QStringLiteral("SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE"));
    addresses.setRefreshSql(QStringLiteral("SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE WHERE NUM = :OLD_NUM"));
    addresses.setKey(col::kNum, QStringLiteral("GEN_TB_ZIPCODE_ID"));
    addresses.setTableStatements(QStringLiteral("TB_ZIPCODE"), {col::kNum, col::kZipCode, col::kLine1, col::kLine2});
}

void add(fb::Attachment &db, const QString &zipCode, const QString &line1, const QString &line2)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    fb::Statement insert(tr, QStringLiteral("INSERT INTO TB_ZIPCODE (NUM, ZIPCODE, JUSO1, JUSO2) "
                                            "VALUES (GEN_ID(GEN_TB_ZIPCODE_ID,1), :ZIPCODE, :JUSO1, :JUSO2)"));
    insert.bind(col::kZipCode, zipCode);
    insert.bind(col::kLine1, line1);
    insert.bind(col::kLine2, line2);
    insert.execute();
    // Not reached when execute throws, so a failed insert is never committed.
    scope.commit();
}

} // namespace customers::addresses
