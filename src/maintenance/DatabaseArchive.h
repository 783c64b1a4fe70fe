#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace maintenance {

// Percent done (0 to 100) of the two phases of writing an archive: compressing the database into it,
// and saving it (reading it back to check it, then putting it under its dated name).
struct ArchiveProgress
{
    std::function<void(int percent)> compression;
    std::function<void(int percent)> saving;
};

// folder + "/" + the time formatted "yymmdd_hhmmss" + ".zip".
QString backupArchivePath(const QString &folder, const QDateTime &time);

// Creates the folder when it is missing, one level only. Throws BackupError.
void ensureBackupFolder(const QString &folder);

// The archive password as the ZIP format's traditional encryption takes it: text in the Korean code
// page. Throws BackupError for a character that code page lacks (it would silently weaken the password).
QByteArray archivePassword(const QString &password);

// Writes a ZIP archive holding the database file under its bare name, its entry encrypted with the
// traditional ZIP password encryption when a password is given. The archive is written under a
// temporary name, read back completely, and only then renamed to archiveFile, replacing an older
// archive of that name; on any failure the temporary file is removed and archiveFile is untouched.
// The database file is read under a shared lock, which fails while a database engine (another running
// program) holds the file. Throws BackupError.
void writeDatabaseArchive(const QString &databaseFile, const QString &archiveFile, const QByteArray &password,
                          const ArchiveProgress &progress = {});

// The whole backup of a database file that nobody has open: the password rule, the folder (created,
// one level), the dated name, the archive. Returns the archive's path; throws BackupError.
QString writeDatedArchive(const QString &databaseFile, const QString &folder, const QString &password,
                          const ArchiveProgress &progress, const QDateTime &now);

} // namespace maintenance
