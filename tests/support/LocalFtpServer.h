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

    // Before start(): FTPS with explicit TLS required on control and data, showing the certificate of
    // that PEM file (which holds its key too); a small server of our own, which refuses nothing.
    void useTls(const QString &certificateFile) { m_tls = certificateFile; }
    // Before start(): uploads arrive at that many bytes a second at most (plain FTP only).
    void throttle(int bytesPerSecond) { m_throttle = bytesPerSecond; }
    // A self-signed certificate for CN=name and its key in one PEM file in folder, made by openssl;
    // empty when that failed.
    static QString makeCertificate(const QString &folder, const QString &name);
    // The certificate's SHA-256 fingerprint as openssl shows it ("AB:CD:…").
    static QString fingerprint(const QString &pemFile);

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
    QString m_tls;
    int m_throttle = 0;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};
