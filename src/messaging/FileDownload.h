#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>

#include "HttpsFetch.h"

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one file from the maker's server into memory and writes it only when the whole of it came
// and, for a program file, its SHA-256 digest matches the one published beside it ("<file>.sha256").
// An existing file is replaced in one step; on any failure it stays as it was.
class FileDownload : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Written,
        NotHttps, // the address is not an HTTPS address
        Failed, // no connection, refused certificate, file missing, time limit passed
        NotAuthentic, // digest missing or different
        NotWritten, // the target cannot be written (also: a running program uses it)
        Abandoned, // the step before the replacement said no
    };

    struct Options
    {
        bool programFile = false; // digest checked; written executable
        bool refuseRunningTarget = true; // a target that a running program uses is left alone
        std::function<bool()> beforeReplace; // runs after every check, just before the target is written
        std::chrono::milliseconds timeout = https::kDefaultTimeout;
    };

    explicit FileDownload(QObject *parent = nullptr);

    void start(const QUrl &url, const QString &targetFile, Options options);

signals:
    void progress(qint64 received, qint64 total);
    void finished(FileDownload::Outcome outcome);

private:
    void fetchFile();
    void fileArrived(QNetworkReply *reply);
    Outcome writeTarget() const;
    void finish(Outcome outcome);

    QNetworkAccessManager *m_manager;
    QUrl m_url;
    QString m_target;
    Options m_options;
    QByteArray m_expectedDigest; // lower-case hex
    QByteArray m_data;
};

// What the operator is told when a download fails, whatever the reason.
QString downloadFailedText();

// The SHA-256 named in a published digest file ("<hex>" or "<hex>  <file name>"), lower-case; empty
// when the text names none.
QByteArray publishedDigest(const QByteArray &text);
