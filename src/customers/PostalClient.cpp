/*
 * Sends a hand-written HTTP request over a plain or TLS socket and reports the outcome by signal.
 * get opens the socket and starts the time limit, the request goes out once the connection stands,
 * and the answer gathers in m_received until the disconnect, when onDisconnected judges it.
 * m_socket doubles as the busy flag, and cancel clears it before finished or fail's signal goes
 * out.
 */
#include "PostalClient.h"

#include <QSslSocket>
#include <QUrl>

PostalClient::PostalClient(QObject *parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        // Rounds up to whole seconds: 1500 ms is reported as 2.
        const auto seconds = (m_timeLimit.count() + 999) / 1000;
        fail(QStringLiteral("우편번호 서비스가 %1초 안에 응답하지 않았습니다.").arg(seconds));
    });
}

PostalClient::~PostalClient()
{
    // The socket is a child that the QObject base would delete only after the members are gone, so
    // its handlers are cut off here.
    cancel();
}

bool PostalClient::get(const QString &host, const QByteArray &target)
{
    if (isBusy())
        return false;
    QString address = host.trimmed();
    // Without a scheme a bare name would parse as a path and leave the host empty.
    if (!address.isEmpty() && !address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address);
    const bool tls = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!tls && url.scheme() != QLatin1String("http"))) {
        emit failed(QStringLiteral("우편번호 서비스의 주소가 설정되어 있지 않습니다."));
        return false;
    }
    const int port = url.port(tls ? 443 : 80);
    QByteArray hostHeader = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() != -1)
        hostHeader += ':' + QByteArray::number(port);
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/'))
        path.chop(1);
    const QByteArray request = "GET " + path + target + " HTTP/1.0\r\nHost: " + hostHeader
        + "\r\nContent-Type: application/json\r\nAccept: */*\r\nConnection: close\r\n\r\n";

    m_received.clear();
    m_socket = new QSslSocket(this);
    connect(m_socket, tls ? &QSslSocket::encrypted : &QSslSocket::connected, this,
            [this, request] { m_socket->write(request); });
    connect(m_socket, &QSslSocket::readyRead, this, [this] { m_received += m_socket->readAll(); });
    connect(m_socket, &QSslSocket::disconnected, this, &PostalClient::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing after its answer is how the answer ends.
        if (error != QAbstractSocket::RemoteHostClosedError)
            fail(QStringLiteral("우편번호 서비스에 연결할 수 없습니다.\n") + m_socket->errorString());
    });
    m_limit.start(m_timeLimit);
    if (tls)
        m_socket->connectToHostEncrypted(url.host(), quint16(port));
    else
        m_socket->connectToHost(url.host(), quint16(port));
    return true;
}

void PostalClient::onDisconnected()
{
    if (!m_socket)
        return;
    m_received += m_socket->readAll();
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    // A line such as "HTTP/1.0 200 OK" splits so that element 1 is the status code.
    const QList<QByteArray> status = m_received.left(m_received.indexOf("\r\n")).split(' ');
    if (headEnd < 0 || status.size() < 2 || !status[0].startsWith("HTTP/")) {
        fail(QStringLiteral("우편번호 서비스의 응답이 없습니다."));
        return;
    }
    if (status[1] != "200") {
        fail(QStringLiteral("우편번호 서비스 오류: HTTP ") + QString::fromLatin1(status.mid(1).join(' ')));
        return;
    }
    // Copied before cancel empties m_received. As cancel comes before the signal, a slot may start
    // the next get at once.
    const QByteArray body = m_received.mid(headEnd + 4);
    cancel();
    emit finished(body);
}

void PostalClient::fail(const QString &message)
{
    // No request is running any more, so a second error or a late timeout stays silent.
    if (!m_socket)
        return;
    cancel();
    emit failed(message);
}

void PostalClient::cancel()
{
    m_limit.stop();
    if (QSslSocket *socket = m_socket) {
        // The pointer is cleared and the handlers removed before abort, which can emit
        // disconnected and would otherwise re-enter onDisconnected. deleteLater is needed because
        // this may run inside one of the socket's own signals.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_received.clear();
}
