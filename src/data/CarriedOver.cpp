#include "CarriedOver.h"

#include "SchemaLookup.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtGlobal>

namespace data {

void addCarriedOver(fb::Attachment &db)
{
    try {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        if (!schemaHas(tr, SchemaObject::Table, kCarriedOverTable))
            fb::Statement(tr, QStringLiteral("CREATE TABLE %1 (SALESIDNO INTEGER NOT NULL CONSTRAINT PK_%1 PRIMARY KEY, "
                                             "BALANCE CHAR(1) NOT NULL, "
                                             "AWARDDAY DATE)")
                                  .arg(QLatin1String(kCarriedOverTable)))
                .execute();
        scope.commit();
    } catch (const fb::Error &e) {
        if (e.isConnectionLost())
            throw;
        qWarning("carried-over balances not added: %s", qPrintable(e.message()));
    }
}

} // namespace data
