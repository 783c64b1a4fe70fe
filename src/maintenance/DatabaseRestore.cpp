/*
 * Puts the database from a backup archive in place of the current one, as an embedded file or on a
 * server. restoreDatabase() unpacks into a staging folder while the current database is still in
 * use, then restoreEmbedded() or restoreOnServer() keeps a copy of the current data, has
 * checkedDatabase() open and check the candidate, and swaps it in. The order is the protection:
 * nothing from the archive is opened before the kept copy exists, and a BackupError after that
 * point leads back to the kept data. The journal entry is written last, into the restored
 * database.
 */
#include "DatabaseRestore.h"

#include "DatabaseBackup.h"
#include "Journal.h"
#include "RunRecords.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "ServerBackup.h"
#include "TDm.h"
#include "CandidateDatabase.h"
#include "ZipFile.h"
#include "fb/Attachment.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

using core::AppPaths;

namespace maintenance {

namespace {

const QString kServerBackupSuffix = QStringLiteral(".fbk");

struct DatabaseEntry
{
    // Counts only within the zip handle it was looked up in; each opening of the archive looks it
    // up again.
    zip_uint64_t index;
    bool serverBackup; // a gbak-format backup rather than a database file
};

// The entry holding the database: the embedded file's bare name, in any letter case, or else a
// server's backup.
DatabaseEntry databaseEntry(zip_t *za, const QString &databaseFile)
{
    const QByteArray name = QFileInfo(databaseFile).fileName().toUtf8();
    // ZIP_FL_NODIR ignores folders inside the archive: for "/data/shop.fdb" an entry
    // "old/SHOP.FDB" matches. This name is tried first, so it wins over a server backup in the
    // same archive.
    const zip_int64_t index = zip_name_locate(za, name.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (index >= 0)
        return {zip_uint64_t(index), false};
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // With several server backups the first in archive order is taken.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *entry = zip_get_name(za, zip_uint64_t(i), 0);
        if (entry && QString::fromUtf8(entry).endsWith(kServerBackupSuffix, Qt::CaseInsensitive))
            return {zip_uint64_t(i), true};
    }
    throw BackupError(QStringLiteral("백업 파일에 데이터베이스(%1)가 없습니다.").arg(QString::fromUtf8(name)));
}

} // namespace

void checkUnpackedSize(qint64 declared, qint64 available)
{
    if (declared > kMaxUnpackedBytes)
        throw BackupError(QStringLiteral("백업 파일의 데이터베이스가 %1 GiB를 넘는다고 적혀 있어 풀지 않았습니다. "
                                         "손상되었거나 조작된 백업 파일입니다.")
                              .arg(kMaxUnpackedBytes >> 30));
    // The message rounds the free space down and the need up, so the two numbers always differ: 10
    // MiB free against 10 MiB and one byte reads as 10 and 11.
    if (declared > available)
        throw BackupError(QStringLiteral("데이터 폴더의 빈 공간(%1 MiB)이 백업 파일의 데이터베이스(%2 MiB)를 "
                                         "풀기에 모자랍니다. 공간을 비운 뒤 다시 하세요.")
                              .arg(available >> 20)
                              .arg((declared + (1 << 20) - 1) >> 20));
}

namespace {

// Between a database file and a gbak-format backup, with the embedded engine's own services.
void convertLocally(const QString &from, const QString &to, bool fromBackup)
{
    // Engine errors become BackupError here because the callers' rollbacks catch that type alone.
    try {
        fb::ServiceManager local(QString(), {});
        if (fromBackup)
            restoreFromFile(local, from, to, false);
        else
            backupToFile(local, from, to);
    } catch (const fb::Error &e) {
        throw BackupError(QStringLiteral("백업 파일의 데이터베이스를 열 수 없습니다. (%1)").arg(e.message()));
    }
}

// A plain rename, which works only within one file system and on POSIX replaces an existing target
// silently. Callers therefore pass a target name that is free or has just been vacated.
void renameFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw BackupError(QStringLiteral("\"%1\" 파일을 옮길 수 없습니다. (%2)")
                              .arg(from, QString::fromLocal8Bit(std::strerror(errno))));
}

// For "shop.fdb" and ".bak" this gives "shop.fdb.STAMP.bak", and if that exists
// "shop.fdb.STAMP_2.bak", then "_3", so an earlier kept copy is not overwritten by a second
// restore within the same second.
QString keptCopyName(const QString &base, const QString &suffix, const QDateTime &now)
{
    const QString stamped = base + QLatin1Char('.') + now.toString(QStringLiteral("yyMMdd_hhmmss"));
    QString name = stamped + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stamped + QStringLiteral("_%1").arg(n) + suffix;
    return name;
}

// The archive's database, unpacked into folder: written only, nothing of it opened yet.
struct Unpacked
{
    QString file;
    bool serverBackup = false;
};

Unpacked unpack(const QString &archiveFile, const QByteArray &password, const QString &databaseFile,
                const QString &folder)
{
    const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
    const DatabaseEntry entry = databaseEntry(za.get(), databaseFile);
    zip_stat_t st;
    if (zip_stat_index(za.get(), entry.index, 0, &st) < 0)
        zipfile::fail(za.get());
    // libzip marks which fields it could fill in; without a size neither the limit check nor the
    // bound on reading would mean anything.
    if (!(st.valid & ZIP_STAT_SIZE))
        throw BackupError(QStringLiteral("백업 파일에 데이터베이스의 크기가 적혀 있지 않습니다."));
    // The size is an unsigned 64-bit number taken from the archive. It is clamped before the cast,
    // because a value above the qint64 maximum would turn negative and pass both checks.
    checkUnpackedSize(qint64(qMin<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max())),
                      QStorageInfo(folder).bytesAvailable());
    const QString file = QDir(folder).filePath(entry.serverBackup ? QStringLiteral("restore") + kServerBackupSuffix
                                                                  : QStringLiteral("restore.fdb"));
    QFile out(file);
    // Owner-only from the moment of creation, since the data lies here unencrypted even when the
    // archive had a password.
    if (!out.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw BackupError(out.errorString());
    zipfile::readEntry(
        za.get(), entry.index, password,
        [&out](const char *data, qint64 size) {
            if (out.write(data, size) != size)
                throw BackupError(out.errorString());
        },
        qint64(st.size));
    // QFile buffers its writes, so a full disk may show up only here; close() returns nothing that
    // could be checked.
    if (!out.flush())
        throw BackupError(out.errorString());
    out.close();
    return {file, entry.serverBackup};
}

// The database file of an unpacked archive, checked: made from the server's backup first when the
// archive holds one.
QString checkedDatabase(const Unpacked &unpacked, const QString &folder, const AppPaths &paths)
{
    QString database = unpacked.file;
    // The unpacked backup is named restore.fbk, which leaves restore.fdb free in the same folder
    // for the converted file.
    if (unpacked.serverBackup) {
        database = QDir(folder).filePath(QStringLiteral("restore.fdb"));
        convertLocally(unpacked.file, database, true);
    }
    checkCandidateDatabase(database, paths);
    return database;
}

QString restoreEmbedded(TDm &dm, const AppPaths &paths, const QString &staging, const Unpacked &unpacked,
                        const QDateTime &now)
{
    const QString database = paths.databaseFile();
    const QString kept = keptCopyName(database, QStringLiteral(".bak"), now);
    whileDisconnected(dm, [&] {
        // The current file goes aside before anything of the archive's database is opened, so nothing
        // it might run can reach the current data under its usual name.
        renameFile(database, kept);
        // The rename above stays outside the try: if it fails, nothing has moved and there is
        // nothing to put back.
        try {
            const QString candidate = checkedDatabase(unpacked, staging, paths);
            // The staged file was created with narrower permissions, so it takes over those of the
            // file it replaces. They are read from the kept copy because the usual name is vacant
            // at this point.
            QFile::setPermissions(candidate, QFile(kept).permissions());
            renameFile(candidate, database);
        } catch (const BackupError &) {
            // The name is still free here: moving the candidate in is the last step of the try, so
            // any failure means it did not arrive.
            renameFile(kept, database);
            throw;
        }
    });
    return kept;
}

QString restoreOnServer(TDm &dm, const AppPaths &paths, const ServerDatabase &server, const QString &dataFolder,
                        const QString &staging, const Unpacked &unpacked, const QDateTime &now)
{
    // The server's file name is used, but in the local data folder: "/srv/shop.v2.fdb" is kept as
    // "shop.v2.STAMP.fbk" there.
    const QString kept
        = keptCopyName(QDir(dataFolder).filePath(QFileInfo(server.path).completeBaseName()), kServerBackupSuffix, now);
    // Kept before the archive's database is opened, as for the embedded file.
    backupServerDatabase(server, kept);
    QString backupFile = unpacked.file;
    try {
        const QString candidate = checkedDatabase(unpacked, staging, paths);
        // The server restores only from a backup, so a database file is converted into one. An
        // archive that already holds a backup is sent as it came; the database made from it served
        // for the check alone.
        if (!unpacked.serverBackup) {
            backupFile = QDir(staging).filePath(QStringLiteral("restore") + kServerBackupSuffix);
            convertLocally(candidate, backupFile, false);
        }
    } catch (const BackupError &) {
        QFile::remove(kept); // the server's database was not touched
        throw;
    }
    // The program's own connection counts as a user of the database too, so it is closed before
    // the server replaces it.
    whileDisconnected(dm, [&] {
        try {
            restoreServerDatabase(server, backupFile);
        } catch (const DatabaseInUse &) {
            throw; // refused before anything was changed
        } catch (const BackupError &failed) {
            // The failed restore may have left the server's database half replaced, so the kept
            // backup is restored over it. If that fails too, both facts go into one message
            // together with the path of the file holding the old data.
            try {
                restoreServerDatabase(server, kept);
            } catch (const BackupError &) {
                throw BackupError(failed.message()
                                  + QStringLiteral("\r\n이전 데이터도 되돌리지 못했습니다. 이전 데이터는 \"%1\" "
                                                   "파일에 있습니다.")
                                        .arg(QDir::toNativeSeparators(kept)));
            }
            throw;
        }
    });
    return kept;
}

} // namespace

bool archiveNeedsPassword(const QString &archiveFile, const AppPaths &paths)
{
    // Only the archive's directory is read, so no password is needed to find out.
    const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_stat_t st;
    if (zip_stat_index(za.get(), databaseEntry(za.get(), paths.databaseFile()).index, 0, &st) < 0)
        zipfile::fail(za.get());
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

QString restoreDatabase(TDm &dm, const AppPaths &paths, const QString &archiveFile, const QString &password,
                        const QDateTime &now)
{
    const QString database = paths.databaseFile();
    const QByteArray passwordBytes = archivePassword(password);
    const QString dataFolder = QFileInfo(database).absolutePath();
    if (!QDir().mkpath(dataFolder))
        throw BackupError(QStringLiteral("\"%1\" 폴더를 만들 수 없습니다.").arg(dataFolder));
    // Beside the database, so that the unpacked file moves in by a rename.
    QTemporaryDir staging(dataFolder + QStringLiteral("/.restore-XXXXXX"));
    // The folder and whatever is left in it are deleted when this function returns or throws; by
    // then an embedded candidate has been renamed out of it.
    if (!staging.isValid())
        throw BackupError(staging.errorString());
    // Done while the connection is still open and the current database untouched, so a damaged
    // archive, a wrong password or a full disk ends the restore without consequences.
    const Unpacked unpacked = unpack(archiveFile, passwordBytes, database, staging.path());
    // The replaced database's last entry, so that the restored journal shows how much it lost.
    QDateTime replacedLast;
    // Read now, because the current journal is out of reach after the swap. The transaction ends
    // within this block, before the connection is closed. A failure costs only this detail of the
    // entry, not the restore.
    if (dm.connected()) {
        try {
            fb::Transaction tr(dm.Database(), fb::Transaction::Mode::ReadOnly);
            fb::TransactionScope scope(tr);
            replacedLast = data::lastJournalTime(tr);
        } catch (const core::AppError &e) {
            qWarning("journal of the replaced database not read: %s", qPrintable(e.message()));
        }
    }
    const auto server = serverDatabase();
    const QString kept = server ? restoreOnServer(dm, paths, *server, dataFolder, staging.path(), unpacked, now)
                                : restoreEmbedded(dm, paths, staging.path(), unpacked, now);
    // The connection now leads to the restored database, so the entry lands in its journal, not in
    // the replaced one's.
    if (dm.connected())
        journalArchive(dm.Database(), data::JournalKind::Restore, archiveFile, core::logInInfo().FUserName,
                       data::JournalChanges()
                           .value(QStringLiteral("바뀐 DB의 마지막 항목"), replacedLast)
                           .toString());
    return kept;
}

} // namespace maintenance
