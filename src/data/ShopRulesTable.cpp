/*
 * Creates the table of shop rules and gives it its single row. The table is committed by
 * addMissingTables before the second step inserts, because Firebird takes rows only into a table
 * already committed.
 */
#include "ShopRulesTable.h"

#include "SchemaLookup.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtGlobal>

namespace data {

void addShopRules(fb::Attachment &db)
{
    addMissingTables(db,
                     {{kShopRulesTable, "CREATE TABLE %1 (ID SMALLINT NOT NULL CONSTRAINT PK_%1 PRIMARY KEY, "
                                        "LAPSEMONTHS SMALLINT DEFAULT 0 NOT NULL, "
                                        "NOTICEDAYS1 SMALLINT DEFAULT 60 NOT NULL, "
                                        "NOTICEDAYS2 SMALLINT DEFAULT 30 NOT NULL, "
                                        "NOTICEDAYS3 SMALLINT DEFAULT 3 NOT NULL, "
                                        "GRADEMONTHS SMALLINT DEFAULT 12 NOT NULL, "
                                        "GOLDFROM NUMERIC(18,2) DEFAULT 300000 NOT NULL, "
                                        "VIPFROM NUMERIC(18,2) DEFAULT 1000000 NOT NULL, "
                                        "VVIPFROM NUMERIC(18,2) DEFAULT 3000000 NOT NULL, "
                                        "GRADESDOWN SMALLINT DEFAULT 0 NOT NULL, "
                                        "REVIEWMONTHLY SMALLINT DEFAULT 0 NOT NULL)"}},
                     "shop rules");
    // A step of its own, which also runs when the table was there before, so a table left without
    // its row gets it at the next connect. When the table could not be made, this step fails as
    // well and is logged.
    atConnect("shop rules not added", [&] {
        // Two counters connecting at once may both find the row missing: the key lets only one insert it.
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        // Only ID is given; the other columns take the defaults declared above. The condition
        // looks for any row, so rules already changed are left as they are.
        fb::Statement(tr, QStringLiteral("INSERT INTO %1 (ID) SELECT 1 FROM RDB$DATABASE "
                                         "WHERE NOT EXISTS (SELECT 1 FROM %1)")
                              .arg(QLatin1String(kShopRulesTable)))
            .execute();
        scope.commit();
    });
}

} // namespace data
