/*
 * Downloads a file into memory and puts it in place only after all checks have passed. For a
 * program file, start first fetches the published digest and its reply triggers fetchFile; other
 * files go there directly. fileArrived compares the digest and writeTarget replaces the target.
 * Every path ends in finish, which emits finished once. The buffer and the expected digest are
 * members, so one object carries one transfer at a time.
 */
#include "FileDownload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSaveFile>

namespace {

constexpr auto kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Writing into an executable that a process runs fails here as it did where the program came from,
// without touching it. Opening for appending changes nothing.
bool usedByRunningProgram(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    // Appending keeps the content intact, so this open is a mere test. It also fails for a target
    // without write permission, which is reported as in use too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    file.close();
    return false;
}

} // namespace

QString downloadFailedText()
{
    return QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다.");
}

QByteArray publishedDigest(const QByteArray &text)
{
    // simplified() turns tabs, line ends and double blanks into single blanks, so the first word
    // is the digest with or without a file name after it.
    const QByteArray first = text.simplified().split(' ').value(0).toLower();
    // SHA-256 has 32 bytes, which makes 64 hex digits; a shorter or longer word, such as one from
    // an error page, gives an empty result.
    if (first.size() != 64)
        return {};
    for (char c : first)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return first;
}

FileDownload::FileDownload(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

void FileDownload::start(const QUrl &url, const QString &targetFile, Options options)
{
    m_url = url;
    m_target = targetFile;
    m_options = std::move(options);
    m_data.clear();
    m_expectedDigest.clear();
    if (!m_options.programFile) {
        fetchFile();
        return;
    }
    QUrl digestUrl = url;
    digestUrl.setPath(url.path() + QStringLiteral(".sha256"));
    QNetworkReply *reply = https::get(*m_manager, digestUrl, m_options.timeout);
    if (!reply) {
        // This emits finished before start returns, so the receiver must be connected before
        // calling start.
        finish(Outcome::NotHttps);
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (!https::succeeded(reply)) {
            finish(Outcome::Failed);
            return;
        }
        m_expectedDigest = publishedDigest(reply->readAll());
        // Without a usable digest the program file is not even requested.
        if (m_expectedDigest.isEmpty())
            finish(Outcome::NotAuthentic);
        else
            fetchFile();
    });
}

void FileDownload::fetchFile()
{
    QNetworkReply *reply = https::get(*m_manager, m_url, m_options.timeout);
    if (!reply) {
        finish(Outcome::NotHttps);
        return;
    }
    connect(reply, &QNetworkReply::downloadProgress, this, &FileDownload::progress);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { m_data += reply->readAll(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fileArrived(reply); });
}

void FileDownload::fileArrived(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!https::succeeded(reply)) {
        finish(Outcome::Failed);
        return;
    }
    // Takes what arrived after the last readyRead; the digest and the written file need every
    // byte.
    m_data += reply->readAll();
    // toHex gives lower-case digits, which is why publishedDigest lowers its result as well.
    if (m_options.programFile
        && QCryptographicHash::hash(m_data, QCryptographicHash::Sha256).toHex() != m_expectedDigest) {
        finish(Outcome::NotAuthentic);
        return;
    }
    finish(writeTarget());
}

FileDownload::Outcome FileDownload::writeTarget() const
{
    if (m_options.refuseRunningTarget && usedByRunningProgram(m_target))
        return Outcome::NotWritten;
    // Runs after the digest check, so a download that was refused earlier never triggers the
    // caller's step.
    if (m_options.beforeReplace && !m_options.beforeReplace())
        return Outcome::Abandoned;
    QSaveFile file(m_target);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_data) != m_data.size())
        return Outcome::NotWritten;
    // Set on the temporary file before commit, so the program is already executable when it
    // appears under its final name.
    if (m_options.programFile && !file.setPermissions(kExecutable))
        return Outcome::NotWritten;
    return file.commit() ? Outcome::Written : Outcome::NotWritten;
}

void FileDownload::finish(Outcome outcome)
{
    // Frees the buffer before receivers run; one of them may start the next download at once.
    m_data.clear();
    emit finished(outcome);
}
