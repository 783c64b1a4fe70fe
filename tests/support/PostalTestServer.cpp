/*
 * Starts the postal server script as a child process and talks to it through its pipes. The first
 * output line is the port, read in the constructor; later lines report requests, which requests()
 * collects when asked.
 */
#include "PostalTestServer.h"

PostalTestServer::PostalTestServer()
{
    m_server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KELVO_POSTAL_SERVER_SCRIPT)});
    if (!m_server.waitForStarted(10000))
        qFatal("the postal test server did not start");
    while (!m_server.canReadLine())
        if (!m_server.waitForReadyRead(10000))
            qFatal("the postal test server did not say its port: %s", m_server.readAllStandardError().constData());
    m_port = m_server.readLine().trimmed().toInt();
}

PostalTestServer::~PostalTestServer()
{
    m_server.closeWriteChannel(); // the server ends when its input closes
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

QString PostalTestServer::host() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList PostalTestServer::requests()
{
    while (m_server.canReadLine()) {
        const QByteArray line = m_server.readLine().trimmed();
        // Only the target is kept: "GET /a?b=1" is stored as "/a?b=1". Earlier targets stay in
        // m_requests, so each call returns the whole list.
        if (line.startsWith("GET "))
            m_requests << QString::fromUtf8(line.mid(4));
    }
    return m_requests;
}
