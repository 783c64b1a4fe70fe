/*
 * Runs a Python FTP or FTPS server as a child process with a temporary home folder, and makes
 * certificates for it with openssl. useTls() and throttle() only store values that start() turns
 * into script arguments, so a later call changes nothing in a running server. The server reports
 * its port on standard output and its log on standard error. The certificate functions are static
 * and need no server.
 */
#include "LocalFtpServer.h"

#include <QDir>

LocalFtpServer::LocalFtpServer(QString user, QString password, QStringList refused)
    : m_user(std::move(user))
    , m_password(std::move(password))
    , m_refused(std::move(refused))
{
}

LocalFtpServer::~LocalFtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel(); // the server ends when its input closes
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool LocalFtpServer::start()
{
    // A certificate file set by useTls() is what selects the FTPS script.
    const QString script = m_tls.isEmpty() ? QStringLiteral(KELVO_FTP_SERVER_SCRIPT) : QStringLiteral(KELVO_FTPS_SERVER_SCRIPT);
    QStringList args {script, "--user", m_user, "--password", m_password, "--home", m_home.path()};
    for (const QString &command : m_refused)
        args << "--refuse" << command;
    if (!m_tls.isEmpty())
        args << "--tls" << m_tls;
    if (m_throttle > 0)
        args << "--throttle" << QString::number(m_throttle);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return false;
    // The first output line is the port. Each new piece of output allows another ten seconds.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    bool ok = false;
    // Text that is not a number leaves ok false, and start() then fails.
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    return ok && m_port != 0;
}

QString LocalFtpServer::makeCertificate(const QString &folder, const QString &name)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".pem"));
    QProcess openssl;
    // The key goes to name.pem and the certificate to name.pem.crt, as openssl would overwrite a
    // shared file.
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                              "/CN=" + name, "-keyout", file, "-out", file + ".crt"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return {};
    QFile key(file), certificate(file + ".crt");
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::Append))
        return {};
    // Appended after the key, so that the one PEM file serves as both.
    key.write(certificate.readAll());
    return file;
}

// Takes what follows the first equals sign; empty when openssl fails.
QString LocalFtpServer::fingerprint(const QString &pemFile)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"x509", "-noout", "-fingerprint", "-sha256", "-in", pemFile});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return {};
    // "sha256 Fingerprint=AB:CD:…"
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char('='), 1).trimmed();
}

QStringList LocalFtpServer::files() const
{
    return QDir(m_home.path()).entryList(QDir::Files);
}

QString LocalFtpServer::log()
{
    // Reading empties the process's buffer, so the text is gathered in m_log and each call returns
    // the whole log.
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}
