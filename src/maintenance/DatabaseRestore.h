#pragma once

#include <QDateTime>
#include <QString>

namespace core {
class AppPaths;
}
class TDm;

namespace maintenance {

// The largest database an archive may unpack to: a shop's database is far smaller, and a larger
// declared size is a damaged or crafted archive.
constexpr qint64 kMaxUnpackedBytes = qint64(8) << 30;
// Refuses (BackupError) an entry's declared size beyond that maximum or beyond the free space.
void checkUnpackedSize(qint64 declared, qint64 available);

// True when the archive's database entry is password-protected. Throws BackupError for a file that is
// no readable archive or holds no database of this program.
bool archiveNeedsPassword(const QString &archiveFile, const core::AppPaths &paths);

// Puts the database held in a backup archive in place of the program's database. An archive holds
// either an embedded database file (under the embedded file's name) or a server's gbak-format backup
// ("*.fbk"); either kind restores in either mode. The archive's database is first unpacked beside the
// embedded file (no further than its declared size, which must fit the free space); the current
// database is kept aside; only then is the archive's one opened, without its database triggers, and
// refused when it holds triggers, procedures, functions or external references that the program's own
// schema does not:
// - embedded: the connection is closed, the current file moved aside under
//   "<database>.<yymmdd_hhmmss>.bak" (and back on a refusal) and the unpacked one moved in;
// - server: the current database is backed up into "<name>.<yymmdd_hhmmss>.fbk" (mode 0600) beside the
//   embedded file, the connection is closed, and the server restores the archive's backup over its
//   database (put back from the kept backup if that fails). Other counters must be closed.
// The connection is open again when this returns, whatever happened. Returns the kept file's path;
// throws BackupError, and the current database is then unchanged.
QString restoreDatabase(TDm &dm, const core::AppPaths &paths, const QString &archiveFile, const QString &password,
                        const QDateTime &now = QDateTime::currentDateTime());

} // namespace maintenance
