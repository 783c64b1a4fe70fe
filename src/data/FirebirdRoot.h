#pragma once

#include <QString>

namespace core {
class AppPaths;
}

namespace data {

// Lays the program's private Firebird root (<program folder>/lib): its own firebird.conf, which lets
// the engine load the standard UDF modules, and links to the system's engine plugins, character sets,
// UDF modules and messages. Then points this process's Firebird client at it, with its lock and sort
// files in the user's private folder. Call before the first database call. False when something could
// not be laid; error then says why, in words for the operator.
bool prepareFirebirdRoot(const core::AppPaths &paths, QString *error = nullptr);

} // namespace data
