/*
 * Runs a database server as a child process for the life of one object. The constructor picks a
 * port and a password, hands them to the start script and blocks until the port accepts a
 * connection, the child exits or the time is up; the destructor stops the child. Callers check
 * started() before using location().
 */
#include "PrivateFbServer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

int freeLoopbackPort()
{
    // Port 0 lets the system pick an unused port; the probe closes on return, so the server can
    // bind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

PrivateFbServer::PrivateFbServer(const QString &wireCrypt)
    : m_port(freeLoopbackPort())
    , m_password(QString::number(QRandomGenerator::global()->generate64(), 36))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVO_SERVER_PASSWORD"), m_password);
    env.insert(QStringLiteral("KELVO_SERVER_WIRECRYPT"), wireCrypt);
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies does not leave its server running.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server.start(QStringLiteral(KELVO_FBSERVER_SCRIPT), {m_root.path(), QString::number(m_port)});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        // An early exit ends the wait at once, with the script's output, both channels merged, as
        // the error.
        if (m_server.state() == QProcess::NotRunning) {
            m_error = QString::fromLocal8Bit(m_server.readAll());
            return;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            m_started = true;
            return;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("no server on port %1 after 30 s: %2")
                  .arg(m_port)
                  .arg(QString::fromLocal8Bit(m_server.readAll()));
}

PrivateFbServer::~PrivateFbServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // Asks with SIGTERM first and kills only after ten seconds.
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QString PrivateFbServer::location(const QString &filePath) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(filePath);
}
