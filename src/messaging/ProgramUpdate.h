#pragma once

#include "FileDownload.h"

#include <QObject>
#include <optional>

class QNetworkAccessManager;

namespace messaging {

// The program's own update from the maker's update server. The server publishes, for a program file
// "<name>", the information file "/update/<name>.inf" and the file itself with the maker's minisign
// signature, "/upfile/<name>" and "/upfile/<name>.minisig". The information file is INI text:
//
//     [Update]
//     Version=4
//
// A newer version is one whose number is greater than the program's own. The information file only
// prompts the offer: what is installed must carry the signed comment "<name> <version>" with a version
// greater than the program's own.
class ProgramUpdate : public QObject
{
    Q_OBJECT

public:
    static constexpr int kOwnVersion = 3;

    ProgramUpdate(const QString &server, const QString &programFile, QObject *parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The installation's "UpdatePublicKey"; without a usable one nothing is installed.
    void setPublicKey(const QString &publicKey) { m_publicKey = publicKey; }

    QUrl infoUrl() const;
    QUrl fileUrl() const;

    // Asks the server; answers with newerVersion or upToDate (also when the server cannot be asked).
    void check();
    // Fetches and checks the new program, keeps a copy of the running one in "backup/" of its folder,
    // then replaces it. The running program stays as it is on any failure.
    void install();

signals:
    void newerVersion(int version);
    void upToDate();
    void installed();
    void installFailed(FileDownload::Outcome outcome);

private:
    bool keepBackupCopy() const;

    QString m_server;
    QString m_programFile;
    QString m_publicKey;
    std::chrono::milliseconds m_timeout = https::kDefaultTimeout;
    QNetworkAccessManager *m_manager;
};

// "kelvopnt" and "KELVOPNT.EXE" both give "kelvopnt.inf".
QString updateInfoFileName(const QString &programFileName);
// The version an information file names, if it names one.
std::optional<int> updateInfoVersion(const QByteArray &text);

} // namespace messaging
