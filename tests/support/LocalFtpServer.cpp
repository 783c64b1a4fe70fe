/*
 * Drives a Python FTP server script as a child process. The account, the home folder and the
 * refused commands go in as arguments, and start() must succeed before port() means anything.
 * Standard output carries the port, while standard error is gathered by log().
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
    QStringList args {
        QStringLiteral(KELVO_FTP_SERVER_SCRIPT), "--user", m_user, "--password", m_password, "--home", m_home.path()};
    for (const QString &command : m_refused)
        args << "--refuse" << command;
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    bool ok = false;
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    // A first line that is no number, or that gives 0, counts as a failed start.
    return ok && m_port != 0;
}

QStringList LocalFtpServer::files() const
{
    return QDir(m_home.path()).entryList(QDir::Files);
}

QString LocalFtpServer::log()
{
    // Reading empties the process's buffer, so the text is added to m_log and each call returns
    // the whole log.
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}
