/*
 * Asks the Firebird catalogue whether an object exists and runs the optional steps of a connect.
 * addMissingTables joins the two: it looks up each table, creates the absent ones in one
 * transaction and leaves a refusal to atConnect, which logs database errors and rethrows a lost
 * connection.
 */
#include "SchemaLookup.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtGlobal>

namespace data {

// The name is compared as the catalogue stores it, so an unquoted object must be given in
// capitals. RDB$RELATIONS lists views as well, so a view of that name counts as a table.
bool schemaHas(fb::Transaction &tr, SchemaObject kind, const char *name)
{
    const char *sql = nullptr;
    switch (kind) {
    case SchemaObject::Table:
        sql = "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME";
        break;
    case SchemaObject::Trigger:
        sql = "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NAME";
        break;
    case SchemaObject::ActiveTrigger:
        sql = "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NAME AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0";
        break;
    case SchemaObject::Constraint:
        sql = "SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :NAME";
        break;
    }
    fb::Statement st(tr, QString::fromLatin1(sql));
    st.bind(QStringLiteral("NAME"), QLatin1String(name));
    st.execute();
    const bool found = st.next();
    st.close();
    return found;
}

void atConnect(const char *failure, const std::function<void()> &step)
{
    // Only fb::Error is handled here; other exceptions pass through to the caller.
    try {
        step();
    } catch (const fb::Error &e) {
        if (e.isConnectionLost())
            throw;
        qWarning("%s: %s", failure, qPrintable(e.message()));
    }
}

void addMissingTables(fb::Attachment &db, std::initializer_list<AddedTable> tables, const char *what)
{
    atConnect(qPrintable(QStringLiteral("%1 not added").arg(QLatin1String(what))), [&] {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        for (const AddedTable &table : tables)
            if (!schemaHas(tr, SchemaObject::Table, table.name))
                fb::Statement(tr, QString::fromLatin1(table.create).arg(QLatin1String(table.name))).execute();
        scope.commit();
    });
}

} // namespace data
