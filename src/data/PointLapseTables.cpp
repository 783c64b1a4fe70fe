#include "PointLapseTables.h"

#include "SchemaLookup.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtGlobal>

namespace data {

void addPointLapseTables(fb::Attachment &db)
{
    try {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        if (!schemaHas(tr, SchemaObject::Table, kLapseRunsTable))
            fb::Statement(tr,
                          QStringLiteral("CREATE TABLE %1 (RUNDAY DATE NOT NULL CONSTRAINT PK_%1 PRIMARY KEY, "
                                         "POSTED INTEGER NOT NULL, DONEAT TIMESTAMP NOT NULL)")
                              .arg(QLatin1String(kLapseRunsTable)))
                .execute();
        if (!schemaHas(tr, SchemaObject::Table, kLapseNoticesTable))
            fb::Statement(tr,
                          QStringLiteral("CREATE TABLE %1 (SCUSTIDNO INTEGER NOT NULL, LAPSEDAY DATE NOT NULL, "
                                         "NOTICEDAYS SMALLINT NOT NULL, SENTAT TIMESTAMP NOT NULL, "
                                         "CONSTRAINT PK_%1 PRIMARY KEY (SCUSTIDNO, LAPSEDAY, NOTICEDAYS))")
                              .arg(QLatin1String(kLapseNoticesTable)))
                .execute();
        if (!schemaHas(tr, SchemaObject::Table, kLapsingListTable))
            fb::Statement(tr,
                          QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1 (SCUSTIDNO INTEGER NOT NULL, "
                                         "LAPSEPOINTS NUMERIC(18,2) NOT NULL, LAPSEDAY DATE NOT NULL) "
                                         "ON COMMIT PRESERVE ROWS")
                              .arg(QLatin1String(kLapsingListTable)))
                .execute();
        scope.commit();
    } catch (const fb::Error &e) {
        if (e.isConnectionLost())
            throw;
        qWarning("point lapse tables not added: %s", qPrintable(e.message()));
    }
}

} // namespace data
