#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

// Indexes beyond the tables' keys that the program's own statements need to stay quick with many
// customers and ledger rows. They change no stored value and no result; a database made without them
// (older, or by another program) gets them at connect.
struct SpeedIndex
{
    const char *name;
    const char *table;
    const char *columns;
    bool descending;
};
const QList<SpeedIndex> &speedIndexes();
// "CREATE INDEX …;" for each of them.
QStringList speedIndexStatements();

// The script that builds a new database: external functions, the BOOLEAN domain, generators, the
// thirteen tables with their keys and indexes, and the grants.
QString builtInSchemaScript();

} // namespace data
