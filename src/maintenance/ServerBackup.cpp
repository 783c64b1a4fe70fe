/*
 * Moves a server database to and from gbak-format files through an fb::ServiceManager.
 * serverDatabase() turns the install settings into the ServerDatabase value that the other
 * functions take. The two stream functions pass pieces between a local file and the service, and
 * the two functions that take a ServerDatabase open the service and turn its fb::Error into a
 * BackupError. writeServerArchive() chains the backup with the dated archive, using a temporary
 * folder for the file in between.
 */
#include "ServerBackup.h"

#include "BackupError.h"
#include "InstallSettings.h"
#include "fb/Service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using core::InstallSettings;
using core::installSettings;

namespace maintenance {

namespace {

BackupError serverError(const QString &what, const fb::Error &e)
{
    if (e.isLoginRefused())
        return BackupError(what
                           + QStringLiteral(" 서버가 계정을 받아들이지 않습니다. install.ini 의 DatabaseUser, "
                                            "DatabasePassword 를 확인하세요."));
    if (e.isServerUnreachable())
        return BackupError(what + QStringLiteral(" 데이터베이스 서버에 연결할 수 없습니다."));
    return BackupError(what + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
}

} // namespace

DatabaseInUse::DatabaseInUse()
    : BackupError(QStringLiteral("다른 계산대가 데이터베이스를 사용하고 있어 복원하지 않았습니다. 다른 계산대의 "
                                 "프로그램을 모두 끝낸 뒤 다시 하세요."))
{
}

QString ServerDatabase::backupEntryName() const
{
    // Only the last suffix goes: a path ending in "shop.v2.fdb" gives "shop.v2.fbk".
    return QFileInfo(path).completeBaseName() + QStringLiteral(".fbk");
}

std::optional<ServerDatabase> serverDatabase()
{
    const InstallSettings &install = installSettings();
    if (!install.usesServer())
        return std::nullopt;
    const fb::ServerPath where = fb::splitLocation(install.database.trimmed());
    return ServerDatabase {where.server, where.path, {install.databaseUser, install.databasePassword}};
}

void backupToFile(fb::ServiceManager &service, const QString &database, const QString &file)
{
    // The whole database is in it: the owner's only, like the archives.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile out(file);
    // The permissions given to open() apply only to a file it creates, so setPermissions() also
    // narrows one that already existed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !out.setPermissions(ownerOnly))
        throw BackupError(QStringLiteral("\"%1\" 파일을 만들 수 없습니다. (%2)").arg(file, out.errorString()));
    service.backup(database, [&out](const char *data, qint64 size) {
        // A short write counts as a failure, since a backup with a gap could not be restored.
        if (out.write(data, size) != size)
            throw BackupError(out.errorString());
    });
    // QFile buffers its writes, so a full disk may show only here; without this check the failure
    // would go unreported.
    if (!out.flush())
        throw BackupError(out.errorString());
}

void restoreFromFile(fb::ServiceManager &service, const QString &file, const QString &database, bool replace)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("\"%1\" 파일을 열 수 없습니다. (%2)").arg(file, in.errorString()));
    service.restore(database, replace, [&in](char *buffer, qint64 max) {
        // A count of 0 is the end of the file and goes back to the service as it is; only a
        // negative count is a read error.
        const qint64 n = in.read(buffer, max);
        if (n < 0)
            throw BackupError(in.errorString());
        return n;
    });
}

void backupServerDatabase(const ServerDatabase &db, const QString &file)
{
    try {
        fb::ServiceManager service(db.server, db.account);
        backupToFile(service, db.path, file);
    } catch (const fb::Error &e) {
        // Only service errors are translated here; a BackupError about the local file passes
        // through unchanged.
        throw serverError(QStringLiteral("서버에서 데이터베이스를 백업하지 못했습니다."), e);
    }
}

void restoreServerDatabase(const ServerDatabase &db, const QString &file)
{
    try {
        fb::ServiceManager service(db.server, db.account);
        restoreFromFile(service, file, db.path, true);
    } catch (const fb::Error &e) {
        // Tested before the general wording so that callers can catch DatabaseInUse apart from
        // other BackupErrors.
        if (e.isRestoreTargetInUse())
            throw DatabaseInUse();
        throw serverError(QStringLiteral("서버의 데이터베이스를 복원하지 못했습니다."), e);
    }
}

QString writeServerArchive(const ServerDatabase &db, const QString &folder, const QString &password,
                           const ArchiveProgress &progress, const QDateTime &now)
{
    archivePassword(password); // a password it cannot take is refused before the server works
    ensureBackupFolder(folder);
    // The server's backup waits beside the archive, under the name its entry takes.
    const QTemporaryDir staging(QDir(folder).absoluteFilePath(QStringLiteral(".backup-XXXXXX")));
    if (!staging.isValid())
        throw BackupError(staging.errorString());
    const QString file = staging.filePath(db.backupEntryName());
    backupServerDatabase(db, file);
    return writeDatedArchive(file, folder, password, progress, now);
}

} // namespace maintenance
