/*
 * Uploads one file with curl's multi interface inside the Qt event loop. start() sets up the
 * handles; from then on curl tells onSocket() and onTimer() what to wait for, and the notifiers
 * and the timer call drive(), which lets curl work and then runs afterCurl(). The reply and
 * progress callbacks only record state, which afterCurl() turns into signals once curl has
 * returned: a slot may call abort(), and curl's handles must not be freed from inside its
 * callbacks. d->multi doubles as the running flag: tearDown() clears it, and drive() and
 * afterCurl() check it.
 */
#include "FtpUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cctype>
#include <cstdio>
#include <curl/curl.h>
#include <map>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace maintenance {

namespace {

constexpr long kTimeoutSeconds = 60;

void initCurlOnce()
{
    // A function-local static is initialised once per process, even when several threads get here
    // together.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

} // namespace

struct FtpUpload::Private
{
    FtpUpload *q = nullptr;
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    CURLU *url = nullptr;
    FILE *file = nullptr;
    QTimer timer;
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };
    // One entry per socket curl has asked about, with up to two notifiers, since Qt watches
    // reading and writing separately.
    std::map<curl_socket_t, Watch> watches;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Kept apart from errorBuffer, which curl writes to directly and which therefore has to
    // outlive the easy handle.
    QString error;

    // What curl reported during its last call; signalled once it has returned.
    bool greeted = false;
    bool loggedIn = false;
    bool greetingSignalled = false;
    bool accountAsked = false;
    qint64 total = 0;
    qint64 sent = 0;
    bool workBegun = false;
    qint64 sentSignalled = 0;

    QByteArray trusted; // the certificate accepted by its fingerprint
    QByteArray presented; // the server's, as last seen
    bool rejected = false; // the certificate decided the failure

    // Decides on the server's certificate during the TLS handshake, before the account is sent: the
    // trusted one exactly, when there is one; otherwise a certificate that verifies.
    static int verifyCertificate(X509_STORE_CTX *store, void *userp)
    {
        auto *self = static_cast<Private *>(userp);
        X509 *leaf = X509_STORE_CTX_get0_cert(store);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // Without a digest there is nothing to compare or to show, so the handshake fails and
        // `presented` stays empty; afterCurl() then does not report the certificate as untrusted.
        if (!leaf || X509_digest(leaf, EVP_sha256(), digest, &length) != 1) {
            self->rejected = true;
            return 0;
        }
        // Recorded before the decision, so a refused certificate can still be shown to the
        // operator and trusted later.
        self->presented = QByteArray(reinterpret_cast<const char *>(digest), int(length));
        if (!self->trusted.isEmpty()) {
            // A match is accepted without checking issuer or expiry, which is what lets a
            // self-signed certificate work.
            if (self->presented == self->trusted)
                return 1;
            // OpenSSL's own check does not run on this path, so the reason for the refusal has to
            // be set by hand.
            X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
            self->rejected = true;
            return 0;
        }
        const int ok = X509_verify_cert(store);
        if (ok <= 0)
            self->rejected = true;
        return ok;
    }

    static CURLcode onSslContext(CURL *, void *sslContext, void *userp)
    {
        // Replaces OpenSSL's whole chain verification for this context; verifyCertificate() must
        // therefore call X509_verify_cert() itself when no fingerprint is given.
        SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX *>(sslContext), &Private::verifyCertificate, userp);
        return CURLE_OK;
    }

    static int onSocket(CURL *, curl_socket_t s, int what, void *userp, void *)
    {
        static_cast<Private *>(userp)->watch(s, what);
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *userp)
    {
        auto *self = static_cast<Private *>(userp);
        // A negative time means curl needs no timer. Zero is a valid request and fires on the next
        // pass of the event loop.
        if (timeoutMs < 0)
            self->timer.stop();
        else
            self->timer.start(int(timeoutMs));
        return 0;
    }

    static int onProgress(void *userp, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
    {
        auto *self = static_cast<Private *>(userp);
        self->total = ultotal;
        self->sent = ulnow;
        return 0;
    }

    // Server replies tell how far the session got; nothing else of the dialogue (it holds the
    // password) is looked at or kept.
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *userp)
    {
        // The data is not null-terminated, so the length is checked before the fourth character is
        // read. A reply line starts with three digits and a space, or a hyphen when more lines
        // follow: "230 Logged in" and "230-Welcome" both count as 230.
        if (type != CURLINFO_HEADER_IN || size < 4 || (data[3] != ' ' && data[3] != '-'))
            return 0;
        auto *self = static_cast<Private *>(userp);
        const QByteArray code(data, 3);
        // Any reply counts as a greeting, whatever its code.
        self->greeted = true;
        if (code == "230")
            self->loggedIn = true;
        else if (code == "332")
            self->accountAsked = true;
        return 0;
    }

    void watch(curl_socket_t s, int what)
    {
        // Creates the entry when the socket is new. The reference stays valid while other sockets
        // come and go, as std::map does not move its elements.
        Watch &w = watches[s];
        if (what == CURL_POLL_REMOVE) {
            drop(w.read);
            drop(w.write);
            watches.erase(s);
            return;
        }
        const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        // Both are set on each call, because curl states the complete new wish: going from
        // CURL_POLL_OUT to CURL_POLL_IN must also switch the write notifier off.
        enable(w.read, s, QSocketNotifier::Read, CURL_CSELECT_IN, wantRead);
        enable(w.write, s, QSocketNotifier::Write, CURL_CSELECT_OUT, wantWrite);
    }

    void enable(QSocketNotifier *&n, curl_socket_t s, QSocketNotifier::Type type, int events, bool on)
    {
        // Created only when first wanted and afterwards just switched on and off. Without
        // switching off, a writable socket would keep waking the loop although curl has nothing to
        // send.
        if (!n && on) {
            n = new QSocketNotifier(qintptr(s), type, q);
            // The direction is captured because curl has to be told which event occurred on the
            // socket.
            QObject::connect(n, &QSocketNotifier::activated, q, [this, s, events] { q->drive(s, events); });
        }
        if (n)
            n->setEnabled(on);
    }

    // Notifiers can be dropped from inside their own signal: they go when control is back in the loop.
    static void drop(QSocketNotifier *n)
    {
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    }
};

FtpUpload::FtpUpload(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->timer.setSingleShot(true);
    // CURL_SOCKET_TIMEOUT in place of a socket tells curl that its time is up.
    connect(&d->timer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
}

FtpUpload::~FtpUpload()
{
    // Not abort(): a running upload is dropped here without any signal.
    tearDown();
}

bool FtpUpload::isRunning() const
{
    return d->multi != nullptr;
}

QString FtpUpload::errorText() const
{
    return d->error;
}

QByteArray FtpUpload::presentedCertificate() const
{
    return d->presented;
}

QString FtpUpload::fingerprintText(const QByteArray &sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

QByteArray FtpUpload::fingerprintFromText(const QString &text)
{
    // A SHA-256 digest is 32 bytes, so 64 hex digits must remain once the colons are gone; the
    // usual notation has 95 characters, 64 digits and 31 colons.
    const QByteArray hex = text.trimmed().remove(QLatin1Char(':')).toLatin1();
    if (hex.size() != 64)
        return {};
    // Checked by hand because QByteArray::fromHex() skips invalid characters and would return a
    // shorter value instead of failing.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(hex);
}

void FtpUpload::start(const Target &target, const QString &localFile, const QString &remoteName)
{
    // Comes before the reset: a running upload still reports its end, and finish() reads `greeted`
    // for that.
    abort();
    initCurlOnce();
    d->greeted = d->loggedIn = d->greetingSignalled = d->accountAsked = d->workBegun = false;
    d->total = d->sent = d->sentSignalled = 0;
    d->error.clear();
    d->errorBuffer[0] = 0;
    // A plain upload has no handshake, so a stored fingerprint plays no part in it.
    d->trusted = target.plain ? QByteArray() : target.trustedCertificate;
    d->presented.clear();
    d->rejected = false;

    auto failNow = [this](const QString &error) {
        d->error = error;
        tearDown();
        // Deferred to the event loop, so finished() does not arrive while the caller is still
        // inside start(). isRunning() is already false by then.
        QTimer::singleShot(0, this, [this] { emit finished(Outcome::ConnectFailed); });
    };

    d->file = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!d->file)
        return failNow(QStringLiteral("cannot open %1").arg(localFile));
    d->multi = curl_multi_init();
    d->easy = curl_easy_init();
    d->url = curl_url();
    if (!d->multi || !d->easy || !d->url)
        return failNow(QStringLiteral("curl could not start"));

    // The URL is put together by parts, so no value typed into the settings can change its meaning.
    // The path "/%2F/<name>" makes curl change to the root folder "/" and store <name> there.
    char *escaped = curl_easy_escape(d->easy, remoteName.toUtf8().constData(), 0);
    // Escaping also covers slashes, so the name remains a single path segment: "a b.zip" gives
    // "/%2F/a%20b.zip".
    const QByteArray path = QByteArray("/%2F/") + escaped;
    curl_free(escaped);
    if (curl_url_set(d->url, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK
        || curl_url_set(d->url, CURLUPART_HOST, target.host.toUtf8().constData(), 0) != CURLUE_OK
        || curl_url_set(d->url, CURLUPART_PORT, QByteArray::number(target.port).constData(), 0) != CURLUE_OK
        || curl_url_set(d->url, CURLUPART_PATH, path.constData(), 0) != CURLUE_OK)
        return failNow(QStringLiteral("invalid host or port"));

    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    CURL *e = d->easy;
    curl_easy_setopt(e, CURLOPT_CURLU, d->url);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(e, CURLOPT_USERNAME, user.constData()); // curl keeps its own copies
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READDATA, d->file);
    // curl reports this size back as the total in onProgress(), and afterCurl() measures
    // completeness against it.
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(QFileInfo(localFile).size()));
    curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L); // TYPE I
    if (target.plain) {
        curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    } else {
        // CURLUSESSL_ALL demands TLS for control and data alike; a server that declines ends the
        // transfer with CURLE_USE_SSL_FAILED instead of going on in clear.
        curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // A trusted fingerprint names the certificate itself; a name in it no longer matters.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, d->trusted.isEmpty() ? 2L : 0L);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Private::onSslContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, d.get());
        // A resumed session would skip the certificate check.
        curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    curl_easy_setopt(e, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
    // Together with the next line: less than one byte per second for 60 seconds counts as stalled.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, d->errorBuffer);
    // Despite its name this switches progress reports on; without it onProgress() is not called.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Private::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, d.get());
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Private::onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, d.get());

    // The multi callbacks have to be in place before the handle is added, because the first timer
    // request comes during that call.
    curl_multi_setopt(d->multi, CURLMOPT_SOCKETFUNCTION, &Private::onSocket);
    curl_multi_setopt(d->multi, CURLMOPT_SOCKETDATA, d.get());
    curl_multi_setopt(d->multi, CURLMOPT_TIMERFUNCTION, &Private::onTimer);
    curl_multi_setopt(d->multi, CURLMOPT_TIMERDATA, d.get());
    if (curl_multi_add_handle(d->multi, d->easy) != CURLM_OK)
        return failNow(QStringLiteral("curl could not start"));
    // curl asks for its first timer from inside curl_multi_add_handle; the loop takes it from there.
}

void FtpUpload::drive(qintptr socket, int events)
{
    // A notifier or timer event may still arrive after the upload has ended.
    if (!d->multi)
        return;
    int running = 0;
    curl_multi_socket_action(d->multi, curl_socket_t(socket), events, &running);
    afterCurl();
}

void FtpUpload::afterCurl()
{
    // Each signal may lead to abort(), which ends everything: check after each one.
    if (d->greeted && !d->greetingSignalled) {
        d->greetingSignalled = true;
        emit connected();
        if (!d->multi)
            return;
    }
    // Cleared before the signal, so a further 332 reply would be signalled again.
    if (d->accountAsked) {
        d->accountAsked = false;
        emit accountNeeded();
        if (!d->multi)
            return;
    }
    // The total is 0 until curl reports progress, and remains so for an empty file, which
    // therefore goes without workBegin() and work().
    if (!d->workBegun && d->loggedIn && d->total > 0) {
        d->workBegun = true;
        emit workBegin(d->total);
        if (!d->multi)
            return;
    }
    // Several progress reports within one curl call collapse into one signal carrying the latest
    // count.
    if (d->workBegun && d->sent != d->sentSignalled) {
        d->sentSignalled = d->sent;
        emit work(d->sent);
        if (!d->multi)
            return;
    }
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(d->multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        // Copied out because finish() frees the multi handle that the message belongs to.
        const CURLcode result = msg->data.result;
        // The buffer holds the specific reason when curl had one; otherwise its general text for
        // the code is used.
        if (result != CURLE_OK)
            d->error = QString::fromUtf8(d->errorBuffer[0] ? d->errorBuffer : curl_easy_strerror(result));
        // The order matters. Success needs every byte counted as well as curl's OK. The TLS and
        // certificate outcomes apply only before login; after it, whatever went wrong is
        // SendFailed.
        if (result == CURLE_OK && d->sent == d->total)
            finish(Outcome::Sent);
        else if (!d->loggedIn && result == CURLE_USE_SSL_FAILED)
            finish(Outcome::TlsRefused);
        else if (!d->loggedIn && !d->presented.isEmpty()
                 && (d->rejected || result == CURLE_PEER_FAILED_VERIFICATION))
            finish(Outcome::CertificateUntrusted);
        else
            finish(d->loggedIn ? Outcome::SendFailed : Outcome::ConnectFailed);
        return;
    }
}

void FtpUpload::abort()
{
    // Does nothing, and signals nothing, when no upload is running.
    if (isRunning())
        finish(Outcome::Aborted);
}

void FtpUpload::finish(Outcome outcome)
{
    // Freed before signalling, so a slot already sees isRunning() as false and may start the next
    // upload.
    tearDown();
    // Skipped when the server never replied, since connected() was not signalled then either.
    if (d->greeted)
        emit disconnected();
    emit finished(outcome);
}

void FtpUpload::tearDown()
{
    d->timer.stop();
    // curl wants the easy handle taken out of the multi handle before either is cleaned up.
    if (d->multi && d->easy)
        curl_multi_remove_handle(d->multi, d->easy);
    if (d->easy)
        curl_easy_cleanup(d->easy);
    if (d->multi)
        curl_multi_cleanup(d->multi);
    if (d->url)
        curl_url_cleanup(d->url);
    // Closed only after the easy handle is gone, because curl reads from this file.
    if (d->file)
        std::fclose(d->file);
    d->easy = nullptr;
    d->multi = nullptr;
    d->url = nullptr;
    d->file = nullptr;
    // Comes after the curl cleanup, which may still call onSocket() to remove sockets; only what
    // curl left behind is dropped here.
    for (auto &[socket, w] : d->watches) {
        Private::drop(w.read);
        Private::drop(w.write);
    }
    d->watches.clear();
}

} // namespace maintenance
