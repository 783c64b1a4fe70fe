#include "DatabaseBackup.h"

#include "AppPaths.h"
#include "ServerBackup.h"
#include "TDm.h"

using core::AppPaths;

namespace maintenance {

QString writeBackupArchive(const AppPaths &paths, const QString &folder, const QString &password,
                           const ArchiveProgress &progress, const QDateTime &now)
{
    if (const auto server = serverDatabase())
        return writeServerArchive(*server, folder, password, progress, now);
    return writeDatedArchive(paths.databaseFile(), folder, password, progress, now);
}

namespace {

void reopen(TDm &dm)
{
    if (!dm.connected())
        dm.ConnectDatabase();
}

} // namespace

void whileDisconnected(TDm &dm, const std::function<void()> &work)
{
    dm.DataModuleDestroy();
    try {
        work();
    } catch (...) {
        reopen(dm);
        throw;
    }
    reopen(dm);
}

QString backupDatabase(TDm &dm, const AppPaths &paths, const QString &folder, const QString &password,
                       const ArchiveProgress &progress, const QDateTime &now)
{
    if (serverDatabase())
        return writeBackupArchive(paths, folder, password, progress, now);
    QString archive;
    whileDisconnected(dm, [&] { archive = writeBackupArchive(paths, folder, password, progress, now); });
    return archive;
}

} // namespace maintenance
