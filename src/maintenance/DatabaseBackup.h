#pragma once

#include "DatabaseArchive.h"

#include <QDateTime>
#include <QString>
#include <functional>

class AppPaths;
class TDm;

namespace maintenance {

// The database file that a backup copies and a restore replaces: the program's embedded database.
// Throws BackupError when the program works on a database server, whose file is not ours to copy.
QString copyableDatabaseFile(const AppPaths &paths);

// One backup of the program's database into a dated archive in folder (created when missing, one
// level). The data module's connection is closed while the file is read and is open again when this
// returns, whatever happened. Returns the archive's path; throws BackupError.
QString backupDatabase(TDm &dm, const AppPaths &paths, const QString &folder, const QString &password,
                       const ArchiveProgress &progress = {}, const QDateTime &now = QDateTime::currentDateTime());

// Runs `work` with the data module's connection closed, so that the engine has finished the database
// file and let go of it, and opens the connection again afterwards whatever happened. A failure to
// reconnect ends the program, as at start.
void whileDisconnected(TDm &dm, const std::function<void()> &work);

} // namespace maintenance
