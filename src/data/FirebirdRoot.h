#pragma once

class AppPaths;

namespace data {

// Lays the program's private Firebird root (<program folder>/lib): its own firebird.conf, which lets
// the engine load the standard UDF modules, and links to the system's engine plugins, character sets,
// UDF modules and messages. Then points this process's Firebird client at it. Call before the first
// database call. False when the folder cannot be written.
bool prepareFirebirdRoot(const AppPaths &paths);

} // namespace data
