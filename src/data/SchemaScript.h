#pragma once

#include <QString>

namespace data {

// The script that builds a new database: external functions, the BOOLEAN domain, generators, the
// thirteen tables with their keys and indexes, and the grants.
QString builtInSchemaScript();

} // namespace data
