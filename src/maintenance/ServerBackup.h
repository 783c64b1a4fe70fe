#pragma once

#include "BackupError.h"
#include "DatabaseArchive.h"
#include "fb/Attachment.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fb {
class ServiceManager;
} // namespace fb

namespace maintenance {

// The database that install.ini places on a Firebird server, and the account for it.
struct ServerDatabase
{
    QString server; // "host/port"
    QString path; // as the server names it
    fb::Attachment::Account account;

    // The entry of an archive that holds its backup: the database's bare name with ".fbk".
    QString backupEntryName() const;
};

// Empty while the program works on its embedded database file.
std::optional<ServerDatabase> serverDatabase();

// A gbak-format backup of a database, written into file; and the database made from such a file,
// through a services manager (a server's, or the embedded engine's own). Throw BackupError for the
// file, fb::Error for the service.
void backupToFile(fb::ServiceManager &service, const QString &database, const QString &file);
void restoreFromFile(fb::ServiceManager &service, const QString &file, const QString &database, bool replace);

// A backup of the server's database in gbak's format, streamed from the server into file while the
// database stays in use. Throws BackupError.
void backupServerDatabase(const ServerDatabase &db, const QString &file);
// The server refused to replace its database because somebody is connected to it; the database is
// unchanged.
class DatabaseInUse : public BackupError
{
public:
    DatabaseInUse();
};

// Replaces the server's database with the one of a gbak-format backup file, streamed to the server.
// Throws DatabaseInUse while anybody else is connected to it, or BackupError.
void restoreServerDatabase(const ServerDatabase &db, const QString &file);

// The whole backup of a server database: the server's backup zipped into a dated archive in folder
// (created, one level), as for the embedded file. Returns the archive's path; throws BackupError.
QString writeServerArchive(const ServerDatabase &db, const QString &folder, const QString &password,
                           const ArchiveProgress &progress, const QDateTime &now);

} // namespace maintenance
