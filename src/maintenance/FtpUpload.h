#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace maintenance {

// Sends one file to an FTP server without blocking the thread's event loop: curl's multi interface,
// driven by socket notifiers and a timer of this thread. Passive mode over IPv4, binary transfer, and
// 60 seconds without an answer or without progress abort the upload. Control and data go over TLS,
// which the server must accept before the account is sent, unless the target is explicitly plain. The
// server's certificate must verify, or be exactly the one trusted by its SHA-256 fingerprint. Each upload logs in, changes to the root folder "/", stores the file and
// closes the connection, whatever happened.
class FtpUpload : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Sent, // the server confirmed the complete file
        ConnectFailed, // no connection or no login
        SendFailed, // logged in, but a later step failed
        Aborted, // abort() was called
        TlsRefused, // the server does not take TLS; nothing was sent
        CertificateUntrusted, // see presentedCertificate(); nothing was sent
    };
    Q_ENUM(Outcome)

    struct Target
    {
        QString host;
        int port = 21;
        QString user;
        QString password;
        bool plain = false; // no TLS: the account and the file go in clear
        // SHA-256 of the one certificate accepted instead of a verifying one; empty: none.
        QByteArray trustedCertificate;
    };

    // "AB:CD:…", the way certificate tools show a SHA-256 fingerprint; and back (empty if malformed).
    static QString fingerprintText(const QByteArray &sha256);
    static QByteArray fingerprintFromText(const QString &text);

    explicit FtpUpload(QObject *parent = nullptr);
    ~FtpUpload() override;

    // The outcome arrives through finished(), also when the upload cannot start.
    void start(const Target &target, const QString &localFile, const QString &remoteName);
    // Stops a running upload; finished(Aborted) follows at once.
    void abort();
    bool isRunning() const;
    // curl's explanation of the last failure (for diagnosis; the operator sees the program's own texts).
    QString errorText() const;
    // After CertificateUntrusted: the SHA-256 of the certificate the server showed.
    QByteArray presentedCertificate() const;

signals:
    void connected(); // the server answered
    void accountNeeded(); // the server asked for an account (reply 332)
    void workBegin(qint64 totalBytes);
    void work(qint64 sentBytes);
    void disconnected();
    void finished(maintenance::FtpUpload::Outcome outcome);

private:
    struct Private;
    friend struct Private;

    void drive(qintptr socket, int events);
    void afterCurl();
    void finish(Outcome outcome);
    void tearDown();

    std::unique_ptr<Private> d;
};

} // namespace maintenance
