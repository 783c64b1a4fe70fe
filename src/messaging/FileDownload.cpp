/*
 * Runs a download as a chain of network callbacks. For a program file the signature is fetched and
 * judged first, then the body is streamed piece by piece into the verifier and a temporary file,
 * and the target is replaced only after the last check. A plain file starts at the body and has no
 * verifier. Every path ends in finish, where m_done keeps the outcome from being reported twice.
 * An early refusal is reported before start returns, so receivers must connect beforehand.
 */
#include "FileDownload.h"

#include "Minisign.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>

namespace messaging {

namespace {

constexpr auto kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Enough to keep the transfer going without letting a fast server fill the memory.
constexpr qint64 kReadBuffer = 1024 * 1024;

const QString kSignatureSuffix = QStringLiteral(".minisig");

// Writing into an executable that a process runs fails here as it did where the program came from,
// without touching it. Opening for appending changes nothing.
bool usedByRunningProgram(const QString &fileName)
{
    QFile file(fileName);
    // Checked first because opening for writing would create a missing file.
    if (!file.exists())
        return false;
    // Any failure to open counts as in use, a missing write permission included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    file.close();
    return false;
}

// Gives empty bytes for a missing, unreadable or overlong file.
QByteArray shortFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > https::kMaxShortFileBytes)
        return {};
    return file.readAll();
}

} // namespace

std::optional<SignedRelease> signedRelease(const QString &trustedComment)
{
    // Nine digits at most keep the number within an int, and the first digit cannot be 0, which
    // leaves 0 free to mean that no version is known. "tool.exe 12" gives the name and 12, while
    // "tool.exe 012" is refused.
    static const QRegularExpression form(QStringLiteral("^(\\S+) ([1-9][0-9]{0,8})$"));
    const QRegularExpressionMatch match = form.match(trustedComment.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return SignedRelease {match.captured(1), match.captured(2).toInt()};
}

int installedVersion(const QString &target, const QString &publicKey, const QString &name)
{
    const std::optional<crypto::minisign::PublicKey> key = crypto::minisign::parsePublicKey(publicKey);
    QFile file(target);
    if (!key || !file.open(QIODevice::ReadOnly))
        return 0;
    crypto::minisign::Verifier verifier(*key, shortFileBytes(target + kSignatureSuffix));
    const std::optional<SignedRelease> release = signedRelease(verifier.trustedComment());
    // The name is compared before the file is read, so a signature for another program ends here.
    if (!release || release->name.compare(name, Qt::CaseInsensitive) != 0)
        return 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kReadBuffer);
        // An empty piece before the end of the file is a read error; a partly read file must not
        // count as verified.
        if (piece.isEmpty())
            return 0;
        verifier.addData(piece);
    }
    // With 0, any signed release counts as newer, since the lowest version a comment can give is
    // 1.
    return verifier.fileVerified() ? release->version : 0;
}

QString downloadFailedText()
{
    return QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다.");
}

QString noPublicKeyText()
{
    return QStringLiteral("제작사의 공개키(install.ini의 UpdatePublicKey)가\r\n"
                          "설정되어 있지 않아 프로그램 파일의 서명을\r\n확인할 수 없습니다.");
}

QString downloadOutcomeText(FileDownload::Outcome outcome)
{
    switch (outcome) {
    case FileDownload::Outcome::NoKey:
        return noPublicKeyText() + QStringLiteral("\r\n파일을 받지 않았습니다.");
    case FileDownload::Outcome::NotAuthentic:
        return QStringLiteral("받은 파일이 제작사의 서명과 맞지 않아\r\n설치하지 않았습니다. 제작사에 문의하세요.");
    case FileDownload::Outcome::NotNewer:
        return QStringLiteral("서버의 파일이 설치된 버전보다 새 버전이 아니어서\r\n설치하지 않았습니다.");
    case FileDownload::Outcome::TooLarge:
        return QStringLiteral("서버의 파일이 너무 커서\r\n받지 않았습니다.");
    default:
        return downloadFailedText();
    }
}

FileDownload::FileDownload(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

FileDownload::~FileDownload() = default;

void FileDownload::start(const QUrl &url, const QString &targetFile, Options options)
{
    m_url = url;
    m_target = targetFile;
    m_options = std::move(options);
    if (m_options.signedName.isEmpty())
        m_options.signedName = QFileInfo(targetFile).fileName();
    m_done = false;
    // Only program files need a signature; others go straight to the transfer.
    if (!m_options.programFile) {
        fetchFile();
        return;
    }
    // signatureArrived parses the same key again and uses the result unchecked, so it relies on
    // this test.
    const std::optional<crypto::minisign::PublicKey> key = crypto::minisign::parsePublicKey(m_options.publicKey);
    if (!key) {
        finish(Outcome::NoKey);
        return;
    }
    QUrl signatureUrl = url;
    // The suffix goes on the path, so a query in the address stays behind it.
    signatureUrl.setPath(url.path() + kSignatureSuffix);
    const bool started = https::fetchShort(
        *m_manager, signatureUrl, m_options.timeout, https::kMaxShortFileBytes, this,
        [this](https::Fetched fetched, const QByteArray &signature) { signatureArrived(fetched, signature); });
    // The callback never runs in this case, so the end has to be reported here.
    if (!started)
        finish(Outcome::NotHttps);
}

void FileDownload::signatureArrived(https::Fetched fetched, const QByteArray &signature)
{
    if (fetched != https::Fetched::Whole) {
        finish(fetched == https::Fetched::TooLarge ? Outcome::TooLarge : Outcome::Failed);
        return;
    }
    // The release is judged by its signed comment before a byte of the file is fetched.
    m_verifier = std::make_unique<crypto::minisign::Verifier>(*crypto::minisign::parsePublicKey(m_options.publicKey),
                                                              signature);
    const std::optional<SignedRelease> release = signedRelease(m_verifier->trustedComment());
    if (!release || release->name.compare(m_options.signedName, Qt::CaseInsensitive) != 0) {
        finish(Outcome::NotAuthentic);
        return;
    }
    // A version given in the options wins over the one the kept signature names.
    const int installed
        = m_options.installedVersion.value_or(installedVersion(m_target, m_options.publicKey, m_options.signedName));
    // An equal version is refused too: with 12 installed, 12 ends here and 13 goes on.
    if (release->version <= installed) {
        finish(Outcome::NotNewer);
        return;
    }
    // Held until replaceTarget stores it beside the new program.
    m_signature = signature;
    fetchFile();
}

void FileDownload::fetchFile()
{
    QNetworkReply *reply = https::get(*m_manager, m_url, m_options.timeout);
    if (!reply) {
        finish(Outcome::NotHttps);
        return;
    }
    m_received = 0;
    m_file = std::make_unique<QSaveFile>(m_target);
    if (!m_file->open(QIODevice::WriteOnly)) {
        reply->abort();
        reply->deleteLater();
        finish(Outcome::NotWritten);
        return;
    }
    reply->setReadBufferSize(kReadBuffer);
    // Refuses an overlong body by its declared length, before its data is taken; take still counts
    // what really arrives, because a reply may declare no length.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (https::declaresMoreThan(reply, m_options.maxBytes))
            finish(Outcome::TooLarge);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &FileDownload::progress);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fileArrived(reply); });
    m_reply = reply;
}

void FileDownload::take(QNetworkReply *reply)
{
    // finish drops the file and the verifier, so m_done is checked before each piece.
    while (!m_done && reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->read(kReadBuffer);
        m_received += piece.size();
        // Counted before writing, so the temporary file never grows past the limit.
        if (m_received > m_options.maxBytes) {
            finish(Outcome::TooLarge);
            return;
        }
        if (m_verifier)
            m_verifier->addData(piece);
        if (m_file->write(piece) != piece.size())
            finish(Outcome::NotWritten);
    }
}

void FileDownload::fileArrived(QNetworkReply *reply)
{
    reply->deleteLater();
    // Cleared first so that finish does not abort a reply that has already ended.
    m_reply = nullptr;
    if (m_done)
        return;
    if (!https::succeeded(reply)) {
        finish(Outcome::Failed);
        return;
    }
    // Data may still lie in the reply's buffer. It must reach the verifier before the signature is
    // judged, and taking it can itself end the download, hence the second check of m_done.
    take(reply);
    if (m_done)
        return;
    if (m_verifier && !m_verifier->fileVerified()) {
        finish(Outcome::NotAuthentic);
        return;
    }
    finish(replaceTarget());
}

// The order matters: beforeReplace still finds the old program in place, and the signature is
// stored only after the commit, so it never describes a program that was not written.
FileDownload::Outcome FileDownload::replaceTarget()
{
    if (m_options.refuseRunningTarget && usedByRunningProgram(m_target))
        return Outcome::NotWritten;
    if (m_options.beforeReplace && !m_options.beforeReplace())
        return Outcome::Abandoned;
    if (m_options.programFile && !m_file->setPermissions(kExecutable))
        return Outcome::NotWritten;
    if (!m_file->commit())
        return Outcome::NotWritten;
    if (m_options.programFile) {
        // The record of the installed version; without it the same version would be taken again.
        QSaveFile kept(m_target + kSignatureSuffix);
        // The program is already in place by now, so a failure here does not change the outcome.
        if (kept.open(QIODevice::WriteOnly) && kept.write(m_signature) == m_signature.size())
            kept.commit();
    }
    return Outcome::Written;
}

void FileDownload::finish(Outcome outcome)
{
    if (m_done)
        return;
    m_done = true;
    m_file.reset(); // not committed: the temporary file goes, the target stays as it was
    m_verifier.reset();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // abort emits finished at once, which would lead back into fileArrived, so the connections
        // are cut first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    emit finished(outcome);
}

} // namespace messaging
