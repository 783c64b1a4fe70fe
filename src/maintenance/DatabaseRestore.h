#pragma once

#include <QDateTime>
#include <QString>

class AppPaths;
class TDm;

namespace maintenance {

// True when the archive's database entry is password-protected. Throws BackupError for a file that is
// no readable archive or holds no database of this program.
bool archiveNeedsPassword(const QString &archiveFile, const AppPaths &paths);

// Puts the database held in a backup archive in place of the program's database. The archive's file is
// first unpacked beside the database and opened as a database of this program; only then is the
// connection closed, the current file moved aside under "<database>.<yymmdd_hhmmss>.bak" and the
// unpacked one moved in. The connection is open again when this returns, whatever happened. Returns
// the kept file's path; throws BackupError, and the current database is then unchanged.
QString restoreDatabase(TDm &dm, const AppPaths &paths, const QString &archiveFile, const QString &password,
                        const QDateTime &now = QDateTime::currentDateTime());

} // namespace maintenance
