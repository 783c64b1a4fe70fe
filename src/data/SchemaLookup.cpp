#include "SchemaLookup.h"

#include "fb/Statement.h"

namespace data {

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

} // namespace data
