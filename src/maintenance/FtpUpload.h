#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace maintenance {

// Sends one file to an FTP server without blocking the thread's event loop: curl's multi interface,
// driven by socket notifiers and a timer of this thread. Passive mode over IPv4, binary transfer, TLS
// when the server offers it (certificates are checked), and 60 seconds without an answer or without
// progress abort the upload. Each upload logs in, changes to the root folder "/", stores the file and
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
    };
    Q_ENUM(Outcome)

    struct Target
    {
        QString host;
        int port = 21;
        QString user;
        QString password;
    };

    explicit FtpUpload(QObject *parent = nullptr);
    ~FtpUpload() override;

    // The outcome arrives through finished(), also when the upload cannot start.
    void start(const Target &target, const QString &localFile, const QString &remoteName);
    // Stops a running upload; finished(Aborted) follows at once.
    void abort();
    bool isRunning() const;
    // curl's explanation of the last failure (for diagnosis; the operator sees the program's own texts).
    QString errorText() const;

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
