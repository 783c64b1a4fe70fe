#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A loopback port nobody listens on (at the moment of asking).
int freeLoopbackPort();

// A Firebird server of the test's own (tools/fbserver): its own root, security database and loopback
// port, SYSDBA with a random password. Stopped when the object goes.
class PrivateFbServer
{
public:
    // wireCrypt: the server's WireCrypt setting (Disabled, Enabled, Required).
    explicit PrivateFbServer(const QString &wireCrypt = QStringLiteral("Enabled"));
    ~PrivateFbServer();

    // Whether it listens; when not, why in error().
    bool started() const { return m_started; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString password() const { return m_password; }
    // A database file as a counter names it on this server: 127.0.0.1/port:/full/path.
    QString location(const QString &filePath) const;

private:
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;
    QString m_password;
    bool m_started = false;
    QString m_error;
};
