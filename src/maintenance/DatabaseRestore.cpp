/*
 * Replaces the program's database with the one held in a backup archive. restoreDatabase unpacks
 * the archive into a staging folder, converts it where needed and queries it before any current
 * data is touched. Then restoreEmbedded swaps files by renaming, or restoreOnServer has the server
 * load a backup. Both keep the old data under a stamped name, do the replacement inside
 * whileDisconnected, and try to put the old data back when it fails.
 */
#include "DatabaseRestore.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "ServerBackup.h"
#include "TDm.h"
#include "ZipFile.h"
#include "fb/Attachment.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace maintenance {

namespace {

const QString kServerBackupSuffix = QStringLiteral(".fbk");

struct DatabaseEntry
{
    zip_uint64_t index;
    bool serverBackup; // a gbak-format backup rather than a database file
};

// The entry holding the database: the embedded file's bare name, in any letter case, or else a
// server's backup.
DatabaseEntry databaseEntry(zip_t *za, const QString &databaseFile)
{
    // ZIP_FL_NODIR compares without the folder part, so an entry stored inside a folder is found
    // too. This match wins even when the archive also holds an .fbk entry.
    const QByteArray name = QFileInfo(databaseFile).fileName().toUtf8();
    const zip_int64_t index = zip_name_locate(za, name.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (index >= 0)
        return {zip_uint64_t(index), false};
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The name can be null for an entry that cannot be read; such an entry is passed over.
        const char *entry = zip_get_name(za, zip_uint64_t(i), 0);
        if (entry && QString::fromUtf8(entry).endsWith(kServerBackupSuffix, Qt::CaseInsensitive))
            return {zip_uint64_t(i), true};
    }
    throw BackupError(QStringLiteral("백업 파일에 데이터베이스(%1)가 없습니다.").arg(QString::fromUtf8(name)));
}

// The tables the program opens at connect, so a file that passes here is one it can work on.
void checkDatabase(const QString &file)
{
    try {
        auto db = fb::Attachment::attach(file);
        fb::Transaction tr(*db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        // A missing table fails when its query is run. An empty one passes, because COUNT(*) still
        // returns a row holding 0.
        for (const char *table : {"TB_CUSTOMER", "TB_SALES", "TB_POINTRATE"}) {
            fb::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            st.execute();
            st.next();
            st.close();
        }
        scope.commit();
        db->detach();
    } catch (const fb::Error &e) {
        throw BackupError(QStringLiteral("백업 파일의 데이터베이스를 열 수 없습니다. (%1)").arg(e.message()));
    }
}

// Between a database file and a gbak-format backup, with the embedded engine's own services.
void convertLocally(const QString &from, const QString &to, bool fromBackup)
{
    try {
        // The empty server name selects the engine inside this process, so the conversion also
        // works when the program's database is on a server.
        fb::ServiceManager local(QString(), {});
        if (fromBackup)
            restoreFromFile(local, from, to, false);
        else
            backupToFile(local, from, to);
    } catch (const fb::Error &e) {
        throw BackupError(QStringLiteral("백업 파일의 데이터베이스를 열 수 없습니다. (%1)").arg(e.message()));
    }
}

void renameFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw BackupError(QStringLiteral("\"%1\" 파일을 옮길 수 없습니다. (%2)")
                              .arg(from, QString::fromLocal8Bit(std::strerror(errno))));
}

QString keptCopyName(const QString &base, const QString &suffix, const QDateTime &now)
{
    const QString stamped = base + QLatin1Char('.') + now.toString(QStringLiteral("yyMMdd_hhmmss"));
    // A name already taken gets a counter from 2 up, so an earlier kept copy is not overwritten:
    // "shop.fdb.<stamp>.bak" is followed by "shop.fdb.<stamp>_2.bak".
    QString name = stamped + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stamped + QStringLiteral("_%1").arg(n) + suffix;
    return name;
}

// The archive's database, unpacked into folder and checked, in both forms that a restore may need.
struct Unpacked
{
    QString databaseFile;
    QString backupFile; // empty until asked for
};

Unpacked unpack(const QString &archiveFile, const QByteArray &password, const QString &databaseFile,
                const QString &folder)
{
    const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
    const DatabaseEntry entry = databaseEntry(za.get(), databaseFile);
    const QString file = QDir(folder).filePath(entry.serverBackup ? QStringLiteral("restore") + kServerBackupSuffix
                                                                  : QStringLiteral("restore.fdb"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw BackupError(out.errorString());
    zipfile::readEntry(za.get(), entry.index, password, [&out](const char *data, qint64 size) {
        if (out.write(data, size) != size)
            throw BackupError(out.errorString());
    });
    // Writes are buffered, so a full disk may show only at the flush. close returns nothing, and
    // without this test a truncated file could go on to the next step.
    if (!out.flush())
        throw BackupError(out.errorString());
    out.close();
    Unpacked unpacked {file, {}};
    // A server backup is turned into a database file even when a server will receive it, because
    // checkDatabase can only attach to a database file.
    if (entry.serverBackup) {
        unpacked.backupFile = file;
        unpacked.databaseFile = QDir(folder).filePath(QStringLiteral("restore.fdb"));
        convertLocally(unpacked.backupFile, unpacked.databaseFile, true);
    }
    checkDatabase(unpacked.databaseFile);
    return unpacked;
}

QString restoreEmbedded(TDm &dm, const QString &database, const Unpacked &unpacked, const QDateTime &now)
{
    // The unpacked file was created with this process's default permissions. It takes over those
    // of the current file before the swap, so whoever could open the database still can.
    QFile::setPermissions(unpacked.databaseFile, QFile(database).permissions());
    const QString kept = keptCopyName(database, QStringLiteral(".bak"), now);
    whileDisconnected(dm, [&] {
        renameFile(database, kept);
        try {
            // For a moment no file has the database's name. If the second rename fails, the first
            // is undone before the error leaves, so that whileDisconnected reconnects to the old
            // file.
            renameFile(unpacked.databaseFile, database);
        } catch (const BackupError &) {
            renameFile(kept, database);
            throw;
        }
    });
    return kept;
}

QString restoreOnServer(TDm &dm, const ServerDatabase &server, const QString &dataFolder, const QString &staging,
                        Unpacked unpacked, const QDateTime &now)
{
    // An archive of an embedded file has no gbak-format form yet. It is made before the server is
    // involved, so a failed conversion changes nothing there.
    if (unpacked.backupFile.isEmpty()) {
        unpacked.backupFile = QDir(staging).filePath(QStringLiteral("restore") + kServerBackupSuffix);
        convertLocally(unpacked.databaseFile, unpacked.backupFile, false);
    }
    // completeBaseName drops only the last extension: "/data/shop.main.fdb" gives "shop.main".
    const QString kept
        = keptCopyName(QDir(dataFolder).filePath(QFileInfo(server.path).completeBaseName()), kServerBackupSuffix, now);
    // Must succeed before the restore starts, since this copy is the only way back; if it throws,
    // the server's database has not been touched.
    backupServerDatabase(server, kept);
    whileDisconnected(dm, [&] {
        try {
            restoreServerDatabase(server, unpacked.backupFile);
        } catch (const DatabaseInUse &) {
            throw; // refused before anything was changed
        } catch (const BackupError &failed) {
            // The restore may have stopped halfway, so the kept backup is loaded over the result.
            // If that fails as well, the message gives both the first reason and the place where
            // the old data can be found.
            try {
                restoreServerDatabase(server, kept);
            } catch (const BackupError &) {
                throw BackupError(failed.message()
                                  + QStringLiteral("\r\n이전 데이터도 되돌리지 못했습니다. 이전 데이터는 \"%1\" "
                                                   "파일에 있습니다.")
                                        .arg(QDir::toNativeSeparators(kept)));
            }
            // The inner handler is finished by now, so this rethrows the first failure: the old
            // data is back, but the caller still learns why the restore did not work.
            throw;
        }
    });
    return kept;
}

} // namespace

bool archiveNeedsPassword(const QString &archiveFile, const AppPaths &paths)
{
    const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_stat_t st;
    if (zip_stat_index(za.get(), databaseEntry(za.get(), paths.databaseFile()).index, 0, &st) < 0)
        zipfile::fail(za.get());
    // Without the valid flag the method field has no meaning, and the entry then counts as
    // unprotected.
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

QString restoreDatabase(TDm &dm, const AppPaths &paths, const QString &archiveFile, const QString &password,
                        const QDateTime &now)
{
    const QString database = paths.databaseFile();
    // Converted by the same rule as when writing, so the same typed text yields the same bytes.
    const QByteArray passwordBytes = archivePassword(password);
    const QString dataFolder = QFileInfo(database).absolutePath();
    // With a server in use the embedded file's folder may not exist yet, but the staging folder
    // and the kept backup both go there.
    if (!QDir().mkpath(dataFolder))
        throw BackupError(QStringLiteral("\"%1\" 폴더를 만들 수 없습니다.").arg(dataFolder));
    // Beside the database, so that the unpacked file moves in by a rename.
    QTemporaryDir staging(dataFolder + QStringLiteral("/.restore-XXXXXX"));
    if (!staging.isValid())
        throw BackupError(staging.errorString());
    // Everything up to here works on the staging folder, which is removed with its remaining
    // contents on return or on an exception. A wrong password or a damaged archive therefore ends
    // the restore with the current database still connected.
    const Unpacked unpacked = unpack(archiveFile, passwordBytes, database, staging.path());
    if (const auto server = serverDatabase())
        return restoreOnServer(dm, *server, dataFolder, staging.path(), unpacked, now);
    return restoreEmbedded(dm, database, unpacked, now);
}

} // namespace maintenance
