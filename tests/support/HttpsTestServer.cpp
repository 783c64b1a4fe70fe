/*
 * Runs a Python HTTPS server as a child process over the www folder of a temporary directory. The
 * constructor makes the certificate, starts the server and reads its port, so url() can be used at
 * once. put(), putEndless() and clear() only change files under www; certificate and key lie
 * beside it and survive clear(). trust() and distrust() switch the default SSL configuration of
 * the whole test program.
 */
#include "HttpsTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program that cannot start also makes waitForFinished() return false.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAll().constData());
}

} // namespace

HttpsTestServer::HttpsTestServer()
{
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QDir(m_dir.path()).mkpath(QStringLiteral("www"));
    // The address stands in subjectAltName because url() names the host by its IP address, which
    // the client checks there. -nodes leaves the key without a passphrase.
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1")});
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(KELVO_HTTPS_SERVER_SCRIPT), m_dir.filePath(QStringLiteral("www")), cert, key});
    if (!m_server.waitForStarted(10000))
        qFatal("the HTTPS test server did not start");
    // canReadLine() waits for the line's end, so a port that arrives in two pieces is not cut
    // short.
    while (!m_server.canReadLine())
        if (!m_server.waitForReadyRead(10000))
            qFatal("the HTTPS test server did not say its port: %s", m_server.readAllStandardError().constData());
    m_port = m_server.readLine().trimmed().toInt();
}

HttpsTestServer::~HttpsTestServer()
{
    // The default configuration outlives this object and would otherwise go on trusting the
    // certificate.
    distrust();
    m_server.closeWriteChannel(); // the server ends when its input closes
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

QUrl HttpsTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void HttpsTestServer::put(const QString &path, const QByteArray &bytes)
{
    const QString file = m_dir.filePath(QStringLiteral("www") + path);
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file));
}

void HttpsTestServer::putEndless(const QString &path, qint64 declaredLength)
{
    // The marker file's content is the declared length as decimal text: "/big" with 5000 writes
    // "/big.endless" holding "5000".
    put(path + QStringLiteral(".endless"), declaredLength > 0 ? QByteArray::number(declaredLength) : QByteArray());
}

void HttpsTestServer::clear()
{
    QDir www(m_dir.filePath(QStringLiteral("www")));
    // This removes www itself too, so the folder is made again.
    www.removeRecursively();
    www.mkpath(QStringLiteral("."));
}

void HttpsTestServer::distrust()
{
    // Without a preceding trust() the saved configuration was never filled and must not become the
    // default.
    if (m_trusted)
        QSslConfiguration::setDefaultConfiguration(m_savedDefault);
    m_trusted = false;
}

void HttpsTestServer::trust()
{
    // Saved on the first call only; a repeated trust() would otherwise save a configuration that
    // already holds the certificate.
    if (!m_trusted)
        m_savedDefault = QSslConfiguration::defaultConfiguration();
    m_trusted = true;
    QSslConfiguration conf = m_savedDefault;
    conf.addCaCertificates(QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("cert.pem"))));
    QSslConfiguration::setDefaultConfiguration(conf);
}
