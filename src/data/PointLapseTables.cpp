/*
 * Creates, where missing, two lasting tables for point lapse runs and notices, and a temporary
 * list whose rows each connection sees alone.
 */
#include "PointLapseTables.h"

#include "SchemaLookup.h"

namespace data {

// The keys refuse duplicates: one row per RUNDAY, while one SCUSTIDNO and LAPSEDAY can hold
// NOTICEDAYS 30 and 7, each once.
void addPointLapseTables(fb::Attachment &db)
{
    // PRESERVE ROWS keeps the list across commits until disconnect; Firebird's default would empty
    // it at each commit.
    addMissingTables(db,
                     {{kLapseRunsTable, "CREATE TABLE %1 (RUNDAY DATE NOT NULL CONSTRAINT PK_%1 PRIMARY KEY, "
                                        "POSTED INTEGER NOT NULL, DONEAT TIMESTAMP NOT NULL)"},
                      {kLapseNoticesTable, "CREATE TABLE %1 (SCUSTIDNO INTEGER NOT NULL, LAPSEDAY DATE NOT NULL, "
                                           "NOTICEDAYS SMALLINT NOT NULL, SENTAT TIMESTAMP NOT NULL, "
                                           "CONSTRAINT PK_%1 PRIMARY KEY (SCUSTIDNO, LAPSEDAY, NOTICEDAYS))"},
                      {kLapsingListTable, "CREATE GLOBAL TEMPORARY TABLE %1 (SCUSTIDNO INTEGER NOT NULL, "
                                          "LAPSEPOINTS NUMERIC(18,2) NOT NULL, LAPSEDAY DATE NOT NULL) "
                                          "ON COMMIT PRESERVE ROWS"}},
                     "point lapse tables");
}

} // namespace data
