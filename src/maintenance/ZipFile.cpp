/*
 * Wraps libzip so that its failures surface as BackupError with text for the operator. open()
 * yields an owning Handle, readEntry() streams one entry of it to a callback, and fail() throws
 * the archive's last error. All three get their wording from errorText().
 */
#include "ZipFile.h"

#include "BackupError.h"

#include <QFile>

#include <cstring>

namespace maintenance::zipfile {

QString errorText(const zip_error_t *error)
{
    const int system = zip_error_code_system(error);
    // The system's own reason is added only when libzip says the error carries an errno value, and
    // only for the cases below that append it.
    const QString cause = zip_error_system_type(error) == ZIP_ET_SYS && system != 0
        ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(system)))
        : QString();
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("압축 암호가 맞지 않습니다.");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("압축 암호가 걸린 백업 파일입니다. 압축 암호를 입력하세요.");
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        // With the traditional encryption one wrong password in 256 passes the first check and shows here.
        return QStringLiteral("백업 파일이 손상되었거나 압축 암호가 맞지 않습니다.");
    case ZIP_ER_NOZIP:
        return QStringLiteral("ZIP 압축 파일이 아닙니다.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return QStringLiteral("백업 파일이 손상되었습니다.");
    case ZIP_ER_NOENT:
        return QStringLiteral("파일이 없습니다.");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("파일을 읽을 수 없습니다.") + cause;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
        return QStringLiteral("압축 파일을 저장할 수 없습니다.") + cause;
    case ZIP_ER_MEMORY:
        return QStringLiteral("메모리가 부족합니다.");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("이 프로그램이 풀 수 없는 압축 방식입니다.");
    default:
        return QStringLiteral("압축 파일을 처리하지 못했습니다. (오류 %1)").arg(zip_error_code_zip(error)) + cause;
    }
}

Handle open(const QString &fileName, int flags)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(fileName).constData(), flags, &code);
    if (!za) {
        // A failed zip_open leaves no archive to ask for its error, so one is built from the bare
        // code and released before the throw.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = errorText(&error);
        zip_error_fini(&error);
        throw BackupError(text);
    }
    return Handle(za);
}

void fail(zip_t *za)
{
    throw BackupError(errorText(zip_get_error(za)));
}

qint64 readEntry(zip_t *za, zip_uint64_t index, const QByteArray &password,
                 const std::function<void(const char *, qint64)> &sink, qint64 limit)
{
    // An empty password is passed as null, so an encrypted entry fails as "password needed" and
    // not as "wrong password".
    zip_file_t *entry = zip_fopen_index_encrypted(za, index, 0, password.isEmpty() ? nullptr : password.constData());
    if (!entry)
        fail(za);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    zip_int64_t n;
    try {
        // Never more than the limit and one byte: libzip itself reads on past the declared size.
        while ((n = zip_fread(entry, buffer.data(),
                              zip_uint64_t(limit < 0 ? buffer.size() : qMin<qint64>(buffer.size(), limit + 1 - total))))
               > 0) {
            total += n;
            if (limit >= 0 && total > limit)
                throw BackupError(QStringLiteral("백업 파일의 내용이 적혀 있는 크기보다 커서 풀지 않았습니다. "
                                                 "손상되었거나 조작된 백업 파일입니다."));
            sink(buffer.constData(), n);
        }
    } catch (...) {
        zip_fclose(entry);
        throw;
    }
    // The text must be taken before zip_fclose(), which frees the entry together with its error.
    const QString readError = n < 0 ? errorText(zip_file_get_error(entry)) : QString();
    zip_fclose(entry);
    if (!readError.isEmpty())
        throw BackupError(readError);
    return total;
}

} // namespace maintenance::zipfile
