/*
 * Opens archives and streams single entries through libzip, turning open and read failures into
 * BackupError so that callers need not look at return codes.
 */
#include "ZipFile.h"

#include "BackupError.h"

#include <QFile>

namespace maintenance::zipfile {

Handle open(const QString &fileName, int flags)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(fileName).constData(), flags, &code);
    if (!za) {
        zip_error_t error;
        // There is no archive to ask after a failed open, so the text is built from the code; it
        // is copied into a QString before zip_error_fini releases it.
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw BackupError(text);
    }
    return Handle(za);
}

void fail(zip_t *za)
{
    throw BackupError(QString::fromLocal8Bit(zip_strerror(za)));
}

qint64 readEntry(zip_t *za, zip_uint64_t index, const QByteArray &password,
                 const std::function<void(const char *, qint64)> &sink)
{
    zip_file_t *entry = zip_fopen_index_encrypted(za, index, 0, password.isEmpty() ? nullptr : password.constData());
    if (!entry)
        fail(za);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    zip_int64_t n;
    try {
        while ((n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
            total += n;
            sink(buffer.constData(), n);
        }
    } catch (...) {
        // The sink may throw, and no handle owns the entry, so it is closed here before the
        // exception travels on.
        zip_fclose(entry);
        throw;
    }
    // n is 0 at the end of the entry and negative after a read error; the message belongs to the
    // entry and must be copied before zip_fclose.
    const QString readError = n < 0 ? QString::fromLocal8Bit(zip_file_strerror(entry)) : QString();
    zip_fclose(entry);
    if (!readError.isEmpty())
        throw BackupError(readError);
    return total;
}

} // namespace maintenance::zipfile
