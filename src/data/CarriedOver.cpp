#include "CarriedOver.h"

#include "SchemaLookup.h"

namespace data {

void addCarriedOver(fb::Attachment &db)
{
    addMissingTables(db,
                     {{kCarriedOverTable, "CREATE TABLE %1 (SALESIDNO INTEGER NOT NULL CONSTRAINT PK_%1 PRIMARY KEY, "
                                          "BALANCE CHAR(1) NOT NULL, AWARDDAY DATE)"}},
                     "carried-over balances");
}

} // namespace data
