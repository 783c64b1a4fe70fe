#include "DatabaseBackup.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "InstallSettings.h"
#include "TDm.h"

namespace maintenance {

QString copyableDatabaseFile(const AppPaths &paths)
{
    if (!installSettings().database.trimmed().isEmpty())
        throw BackupError(
            QStringLiteral("데이터베이스가 서버에 있어 이 프로그램에서 파일로 백업하거나 복원할 수 없습니다."));
    return paths.databaseFile();
}

void reconnect(TDm &dm)
{
    if (!dm.connected())
        dm.ConnectDatabase();
}

QString backupDatabase(TDm &dm, const AppPaths &paths, const QString &folder, const QString &password,
                       const ArchiveProgress &progress, const QDateTime &now)
{
    try {
        const QString database = copyableDatabaseFile(paths);
        // The engine finishes the file and lets go of it only when the connection closes.
        dm.DataModuleDestroy();
        const QString archive = writeDatedArchive(database, folder, password, progress, now);
        reconnect(dm);
        return archive;
    } catch (const BackupError &) {
        reconnect(dm);
        throw;
    }
}

} // namespace maintenance
