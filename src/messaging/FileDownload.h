#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "HttpsFetch.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace crypto::minisign {
class Verifier;
}

namespace messaging {

// Fetches one file from the maker's server, streaming it into a temporary file beside the target
// under a size limit, and replaces the target only when the whole of it came and, for a program file,
// the maker's signature vouches for it. On any failure the target stays as it was.
//
// A program file "<file>" needs its minisign signature "<file>.minisig" made with the installation's
// public key, whose trusted comment reads "<name> <version>": the name must be the expected one and
// the version greater than the installed one. The signature of a written program is kept beside it as
// "<target>.minisig"; the version it names, while it still vouches for the file there, is the installed
// version of that file.
class FileDownload : public QObject
{
    Q_OBJECT

public:
    // Far above any of the maker's files, far below what would fill a shop PC's disk.
    static constexpr qint64 kMaxFileBytes = 128LL * 1024 * 1024;

    enum class Outcome {
        Written,
        NotHttps, // the address is not an HTTPS address
        Failed, // no connection, refused certificate, file or signature missing, time limit passed
        NoKey, // a program file, and no usable public key is configured
        NotAuthentic, // the signature does not vouch for this file under this name
        NotNewer, // signed, but not newer than the installed version
        TooLarge, // the body (or the signature file) passed its limit
        NotWritten, // the target cannot be written (also: a running program uses it)
        Abandoned, // the step before the replacement said no
    };
    Q_ENUM(Outcome)

    struct Options
    {
        bool programFile = false; // signature required; written executable
        QString publicKey; // the installation's "UpdatePublicKey"
        QString signedName; // the name the signature must give; empty: the target's file name
        std::optional<int> installedVersion; // unset: from the signature kept beside the target
        bool refuseRunningTarget = true; // a target that a running program uses is left alone
        std::function<bool()> beforeReplace; // runs after every check, just before the target is written
        std::chrono::milliseconds timeout = https::kDefaultTimeout;
        qint64 maxBytes = kMaxFileBytes;
    };

    explicit FileDownload(QObject *parent = nullptr);
    ~FileDownload() override;

    void start(const QUrl &url, const QString &targetFile, Options options);

signals:
    void progress(qint64 received, qint64 total);
    void finished(FileDownload::Outcome outcome);

private:
    void signatureArrived(https::Fetched fetched, const QByteArray &signature);
    void fetchFile();
    void take(QNetworkReply *reply);
    void fileArrived(QNetworkReply *reply);
    Outcome replaceTarget();
    void finish(Outcome outcome);

    QNetworkAccessManager *m_manager;
    QUrl m_url;
    QString m_target;
    Options m_options;
    QByteArray m_signature;
    std::unique_ptr<crypto::minisign::Verifier> m_verifier;
    std::unique_ptr<QSaveFile> m_file;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_done = false;
};

// A signature's trusted comment as the maker writes it: "<file name> <version>".
struct SignedRelease
{
    QString name;
    int version = 0;
};
std::optional<SignedRelease> signedRelease(const QString &trustedComment);

// The version of the file `target` that its kept signature names, when that signature is the key's,
// names `name` and still vouches for the file; 0 otherwise.
int installedVersion(const QString &target, const QString &publicKey, const QString &name);

// What the operator is told when a download fails for want of a connection or of the file.
QString downloadFailedText();
// What the operator is told for each way a download can fail.
QString downloadOutcomeText(FileDownload::Outcome outcome);
// Why no program file is accepted: no public key is configured.
QString noPublicKeyText();

} // namespace messaging
