#include "DatabaseArchive.h"

#include "BackupError.h"
#include "TextCodec.h"
#include "ZipFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The database file, open for reading under a shared lock. The Firebird engine holds an exclusive
// lock on a database file it has open, so the lock fails while a running program uses the database,
// and an engine starting meanwhile cannot open the file while it is being read.
class LockedDatabaseFile
{
public:
    // A constructor that throws gets no destructor call, so every failure after the open closes
    // the descriptor by hand.
    explicit LockedDatabaseFile(const QString &fileName)
    {
        const QByteArray name = QFile::encodeName(fileName);
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            throw BackupError(QStringLiteral("\"%1\" 파일을 열 수 없습니다. (%2)").arg(fileName, systemError(errno)));
        // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting for
        // the other program to end.
        if (::flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
            // close may overwrite errno, so the code is saved before it.
            const int code = errno;
            ::close(m_fd);
            if (code == EWOULDBLOCK)
                throw BackupError(QStringLiteral("프로그램이 데이터베이스를 사용하고 있어 복사할 수 없습니다. "
                                                 "프로그램을 종료한 뒤 다시 실행하세요."));
            throw BackupError(QStringLiteral("\"%1\" 파일을 잠글 수 없습니다. (%2)").arg(fileName, systemError(code)));
        }
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            const int code = errno;
            ::close(m_fd);
            throw BackupError(systemError(code));
        }
        m_size = st.st_size;
    }
    ~LockedDatabaseFile() { ::close(m_fd); }
    LockedDatabaseFile(const LockedDatabaseFile &) = delete;
    LockedDatabaseFile &operator=(const LockedDatabaseFile &) = delete;

    // A stream of its own for the ZIP writer; it shares the lock, which lasts while this object lives.
    FILE *stream() const
    {
        // The duplicate refers to the same open file, so it carries the lock and also shares the
        // read position, which is still at the start when the first stream is made. Closing the
        // stream closes only the duplicate; the lock stays with m_fd.
        const int fd = ::dup(m_fd);
        FILE *f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
        if (!f) {
            const int code = errno;
            if (fd >= 0)
                ::close(fd);
            throw BackupError(systemError(code));
        }
        return f;
    }
    qint64 size() const { return m_size; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

void reportCompression(zip_t *, double done, void *state)
{
    // done runs from 0 to 1, so 0.256 is reported as 26.
    const auto *report = static_cast<const std::function<void(int)> *>(state);
    (*report)(qRound(done * 100));
}

void compressInto(const QString &zipFile, const LockedDatabaseFile &database, const QByteArray &entryName,
                  const QByteArray &password, const std::function<void(int)> &progress)
{
    zipfile::Handle za = zipfile::open(zipFile, ZIP_CREATE | ZIP_TRUNCATE);
    FILE *stream = database.stream();
    zip_source_t *source = zip_source_filep(za.get(), stream, 0, -1);
    if (!source) {
        std::fclose(stream);
        zipfile::fail(za.get());
    }
    const zip_int64_t index
        = zip_file_add(za.get(), entryName.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        zipfile::fail(za.get());
    }
    // Deflate's quickest level: a database's pages shrink nearly as far with it (a few percent more
    // bytes) in a third of the time, and the shop waits for the backup with the program closed.
    if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
        zipfile::fail(za.get());
    if (!password.isEmpty()
        && zip_file_set_encryption(za.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData()) < 0)
        zipfile::fail(za.get());
    if (progress)
        zip_register_progress_callback_with_state(za.get(), 0.01, reportCompression, nullptr,
                                                  const_cast<std::function<void(int)> *>(&progress));
    if (zip_close(za.get()) < 0)
        zipfile::fail(za.get());
    (void)za.release(); // closed and freed by zip_close
}

// Reads the one entry back completely: the archive's structure, the password and the entry's CRC are
// all checked on the way.
void checkArchive(const QString &zipFile, const QByteArray &entryName, qint64 expectedSize, const QByteArray &password,
                  const std::function<void(int)> &progress)
{
    zipfile::Handle za = zipfile::open(zipFile, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_stat_t st;
    // The cheap checks come first: exactly one entry, the expected name, and the size that the
    // locked file had when it was opened.
    if (zip_get_num_entries(za.get(), 0) != 1 || zip_stat_index(za.get(), 0, 0, &st) < 0
        || QByteArray(st.name) != entryName || qint64(st.size) != expectedSize)
        throw BackupError(QStringLiteral("압축 파일을 확인하지 못했습니다."));
    const qint64 total
        = zipfile::readEntry(za.get(), 0, password, [&, read = qint64(0)](const char *, qint64 n) mutable {
              read += n;
              // Stops at 99, because 100 is reported only after the rename: with 200 bytes
              // expected, 100 bytes read give 49. The size test avoids a division by zero.
              if (progress && expectedSize > 0)
                  progress(int(read * 99 / expectedSize));
          });
    if (total != expectedSize)
        throw BackupError(QStringLiteral("압축 파일을 확인하지 못했습니다."));
}

} // namespace

QString backupArchivePath(const QString &folder, const QDateTime &time)
{
    // In the format, hh counts to 23 because no AM/PM mark is present. Names are distinct only to
    // the second, so two archives made in one folder within the same second share a name.
    return QDir::cleanPath(folder) + QLatin1Char('/') + time.toString(QStringLiteral("yyMMdd_hhmmss"))
        + QStringLiteral(".zip");
}

void ensureBackupFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // mkdir creates just the last level, so a missing parent is an error here. The process's umask
    // narrows the 0777.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        throw BackupError(QStringLiteral("\"%1\" 폴더를 만들 수 없습니다. (%2)").arg(folder, systemError(errno)));
}

QByteArray archivePassword(const QString &password)
{
    bool ok = true;
    const QByteArray bytes = core::codec::toCp949(password, &ok);
    if (!ok || bytes.contains('\0'))
        throw BackupError(QStringLiteral("압축 암호에 쓸 수 없는 문자가 있습니다."));
    return bytes;
}

void writeDatabaseArchive(const QString &databaseFile, const QString &archiveFile, const QByteArray &password,
                          const ArchiveProgress &progress)
{
    const LockedDatabaseFile database(databaseFile);
    const QByteArray entryName = QFileInfo(databaseFile).fileName().toUtf8();
    const QFileInfo target(archiveFile);
    // Placed in the target's own folder because a rename works only within one file system.
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw BackupError(temp.errorString());
    temp.close(); // only the name is wanted; it is removed again on any failure

    compressInto(temp.fileName(), database, entryName, password, progress.compression);
    checkArchive(temp.fileName(), entryName, database.size(), password, progress.saving);
    // rename() replaces an older archive of the same name in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(archiveFile).constData()) != 0)
        throw BackupError(QStringLiteral("\"%1\" 파일을 만들 수 없습니다. (%2)").arg(archiveFile, systemError(errno)));
    // After the rename the temporary name is gone, so the destructor has nothing left to remove.
    temp.setAutoRemove(false);
    if (progress.saving)
        progress.saving(100);
}

QString writeDatedArchive(const QString &databaseFile, const QString &folder, const QString &password,
                          const ArchiveProgress &progress, const QDateTime &now)
{
    // Checked before the folder is made, so a refused password leaves nothing on the disk.
    const QByteArray passwordBytes = archivePassword(password);
    ensureBackupFolder(folder);
    const QString archive = backupArchivePath(folder, now);
    writeDatabaseArchive(databaseFile, archive, passwordBytes, progress);
    return archive;
}

} // namespace maintenance
