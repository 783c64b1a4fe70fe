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
    const QString database = copyableDatabaseFile(paths);
    QString archive;
    whileDisconnected(dm, [&] { archive = writeDatedArchive(database, folder, password, progress, now); });
    return archive;
}

} // namespace maintenance
