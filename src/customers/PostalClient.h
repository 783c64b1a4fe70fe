#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <chrono>

// One GET request at a time to the postal service, without blocking the event loop, ended after a time
// limit. The request target goes out byte for byte as given (a URL class would rewrite the service's
// lower-case percent-encoding); the answer is read to its end (HTTP/1.0, no keep-alive).
class PostalClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit {10000};

    explicit PostalClient(QObject *parent = nullptr);
    ~PostalClient() override;

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    bool isBusy() const { return m_socket != nullptr; }

    // `host` is the service's address: "https://name", "http://name:port" or a bare name (HTTPS).
    // False when a request is running already or the address is not usable (failed() says why).
    bool get(const QString &host, const QByteArray &target);
    // Drops the running request, if any; neither signal follows.
    void cancel();

signals:
    // The answer's body, status 200.
    void finished(const QByteArray &body);
    // Why there is no answer, for the operator (never the request itself, which holds the key).
    void failed(const QString &message);

private:
    void onDisconnected();
    void fail(const QString &message);

    QPointer<QSslSocket> m_socket;
    QByteArray m_received;
    QTimer m_limit;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};
