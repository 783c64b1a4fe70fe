#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>

// A real HTTPS server on 127.0.0.1 serving a folder of the test's, with a throw-away certificate made
// for it. The program trusts that certificate only between trust() and distrust().
class HttpsTestServer
{
public:
    HttpsTestServer();
    ~HttpsTestServer();

    QUrl url(const QString &path) const;
    // Puts a file at that path of the server (made or replaced).
    void put(const QString &path, const QByteArray &bytes);
    // Makes that path a body that never ends, declaring `declaredLength` bytes when given (> 0).
    void putEndless(const QString &path, qint64 declaredLength = 0);
    // Serves nothing again.
    void clear();
    // Adds the certificate to the program's trusted ones, until distrust() or until this server goes away.
    void trust();
    void distrust();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QSslConfiguration m_savedDefault;
    bool m_trusted = false;
};
