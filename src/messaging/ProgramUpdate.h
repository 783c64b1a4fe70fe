#pragma once

#include "FileDownload.h"

#include <QObject>
#include <optional>

class QNetworkAccessManager;

// The program's own update from the maker's update server. The server publishes, for a program file
// "<name>", the information file "/update/<name>.inf" and the file itself with its digest,
// "/upfile/<name>" and "/upfile/<name>.sha256". The information file is INI text:
//
//     [Update]
//     Version=4
//
// A newer version is one whose number is greater than the program's own.
class ProgramUpdate : public QObject
{
    Q_OBJECT

public:
    static constexpr int kOwnVersion = 3;

    ProgramUpdate(const QString &server, const QString &programFile, QObject *parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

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
    void installFailed();

private:
    bool keepBackupCopy() const;

    QString m_server;
    QString m_programFile;
    std::chrono::milliseconds m_timeout = https::kDefaultTimeout;
    QNetworkAccessManager *m_manager;
};

// "kelvopnt" and "KELVOPNT.EXE" both give "kelvopnt.inf".
QString updateInfoFileName(const QString &programFileName);
// The version an information file names, if it names one.
std::optional<int> updateInfoVersion(const QByteArray &text);
