/*
 * Makes dated backup archives of the program's database and records them in its change journal.
 * serverDatabase() picks the path: with a server the data module stays connected while the backup
 * is written, without one the file is read between a disconnect and a reconnect. The journal entry
 * comes last, over the open connection, so an archive never contains the entry about its own
 * making.
 */
#include "DatabaseBackup.h"

#include "AppPaths.h"
#include "Journal.h"
#include "RunRecords.h"
#include "ServerBackup.h"
#include "TDm.h"

#include <QFileInfo>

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
    // Left alone when already open, so `work` may have reconnected by itself.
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
        // Reconnected before rethrowing, so the caller's handler already finds an open connection.
        reopen(dm);
        throw;
    }
    reopen(dm);
}

void journalArchive(fb::Attachment &db, data::JournalKind kind, const QString &archive, const QString &operatorName,
                    const QString &more)
{
    // The archive stands whatever happens here: a failure costs the entry only, and says so in the log.
    try {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        data::JournalChanges changes;
        // Only the bare name is recorded: "/mnt/usb/a.zip" becomes "a.zip".
        changes.value(QStringLiteral("파일"), QFileInfo(archive).fileName());
        if (!more.isEmpty())
            changes.text(more);
        data::appendJournal(tr, {kind, {}, {}, changes.toString()}, operatorName);
        scope.commit();
    } catch (const core::AppError &e) {
        qWarning("archive not journaled: %s", qPrintable(e.message()));
    }
}

QString backupDatabase(TDm &dm, const AppPaths &paths, const QString &folder, const QString &password,
                       const ArchiveProgress &progress, const QDateTime &now)
{
    QString archive;
    // Only the embedded file has to be let go of first; a server reads its own database.
    if (serverDatabase())
        archive = writeBackupArchive(paths, folder, password, progress, now);
    else
        whileDisconnected(dm, [&] { archive = writeBackupArchive(paths, folder, password, progress, now); });
    if (dm.connected())
        journalArchive(dm.Database(), data::JournalKind::Backup, archive, core::logInInfo().FUserName, {});
    return archive;
}

} // namespace maintenance
