#include "DatabaseRestore.h"

#include "AppPaths.h"
#include "BackupError.h"
#include "DatabaseArchive.h"
#include "DatabaseBackup.h"
#include "TDm.h"
#include "ZipFile.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace maintenance {

namespace {

// The entry holding the database: the database file's bare name, in any letter case.
zip_uint64_t databaseEntry(zip_t *za, const QString &databaseFile)
{
    const QByteArray name = QFileInfo(databaseFile).fileName().toUtf8();
    const zip_int64_t index = zip_name_locate(za, name.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (index < 0)
        throw BackupError(QStringLiteral("백업 파일에 데이터베이스(%1)가 없습니다.").arg(QString::fromUtf8(name)));
    return zip_uint64_t(index);
}

// The tables the program opens at connect, so a file that passes here is one it can work on.
void checkDatabase(const QString &file)
{
    try {
        auto db = fb::Attachment::attach(file);
        fb::Transaction tr(*db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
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

void renameFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw BackupError(QStringLiteral("\"%1\" 파일을 옮길 수 없습니다. (%2)")
                              .arg(from, QString::fromLocal8Bit(std::strerror(errno))));
}

QString keptCopyName(const QString &databaseFile, const QDateTime &now)
{
    const QString base = databaseFile + QLatin1Char('.') + now.toString(QStringLiteral("yyMMdd_hhmmss"));
    QString name = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1.bak").arg(n);
    return name;
}

} // namespace

bool archiveNeedsPassword(const QString &archiveFile, const AppPaths &paths)
{
    const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_stat_t st;
    if (zip_stat_index(za.get(), databaseEntry(za.get(), paths.databaseFile()), 0, &st) < 0)
        zipfile::fail(za.get());
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

QString restoreDatabase(TDm &dm, const AppPaths &paths, const QString &archiveFile, const QString &password,
                        const QDateTime &now)
{
    const QString database = copyableDatabaseFile(paths);
    const QByteArray passwordBytes = archivePassword(password);

    QTemporaryFile unpacked(database + QStringLiteral(".restore.XXXXXX"));
    if (!unpacked.open())
        throw BackupError(unpacked.errorString());
    {
        const zipfile::Handle za = zipfile::open(archiveFile, ZIP_RDONLY | ZIP_CHECKCONS);
        zipfile::readEntry(za.get(), databaseEntry(za.get(), database), passwordBytes,
                           [&unpacked](const char *data, qint64 size) {
                               if (unpacked.write(data, size) != size)
                                   throw BackupError(unpacked.errorString());
                           });
    }
    if (!unpacked.flush())
        throw BackupError(unpacked.errorString());
    unpacked.close();
    unpacked.setPermissions(QFile(database).permissions());
    checkDatabase(unpacked.fileName());

    const QString kept = keptCopyName(database, now);
    whileDisconnected(dm, [&] {
        renameFile(database, kept);
        try {
            renameFile(unpacked.fileName(), database);
        } catch (const BackupError &) {
            renameFile(kept, database);
            throw;
        }
        unpacked.setAutoRemove(false);
    });
    return kept;
}

} // namespace maintenance
