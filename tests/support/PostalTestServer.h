#pragma once

#include <QProcess>
#include <QStringList>

// The postal address service played on 127.0.0.1 by postal_server.py (see there for its answers).
class PostalTestServer
{
public:
    // The service key the server accepts, as issued (already URL-encoded).
    static constexpr const char *kServiceKey = "TEST%2BKEY%3D%3D";

    PostalTestServer();
    ~PostalTestServer();

    // "http://127.0.0.1:<port>", the host setting that reaches it.
    QString host() const;
    // The request targets received so far, in order.
    QStringList requests();

private:
    QProcess m_server;
    int m_port = 0;
    QStringList m_requests;
};
