#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, with one account whose home folder is a
// temporary folder. Commands named in `refused` are answered with 550.
class LocalFtpServer
{
public:
    LocalFtpServer(QString user, QString password, QStringList refused = {});
    ~LocalFtpServer();

    // False when the server did not come up (the reason is in log()).
    bool start();
    quint16 port() const { return m_port; }
    QString home() const { return m_home.path(); }
    // Names of the files that arrived.
    QStringList files() const;
    // What the server logged so far (connections, logins, commands).
    QString log();

private:
    QString m_user;
    QString m_password;
    QStringList m_refused;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};
