/*
 * Makes the HTTPS requests and collects short bodies in memory. Every request passes through get,
 * which refuses other addresses by returning null. A caller that streams a body handles the reply
 * itself with the helpers here, while fetchShort owns its reply and deletes it at the end.
 */
#include "HttpsFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace messaging::https {

QUrl serverUrl(const QString &server, const QString &path)
{
    QString base = server.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

QNetworkReply *get(QNetworkAccessManager &manager, const QUrl &url, std::chrono::milliseconds timeout)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return nullptr;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // Redirects are followed, but not from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    return manager.get(request);
}

bool succeeded(QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::NoError
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

bool declaresMoreThan(QNetworkReply *reply, qint64 maxBytes)
{
    // A missing or unreadable length gives false, so callers must also count the bytes they
    // receive.
    bool known = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && declared > maxBytes;
}

bool fetchShort(QNetworkAccessManager &manager, const QUrl &url, std::chrono::milliseconds timeout, qint64 maxBytes,
                QObject *context, std::function<void(Fetched, const QByteArray &)> done)
{
    QNetworkReply *reply = get(manager, url, timeout);
    if (!reply)
        return false;
    // The one byte beyond the limit is what shows that a body is too long.
    reply->setReadBufferSize(maxBytes + 1);
    struct State
    {
        QByteArray body;
        bool tooLarge = false;
    };
    // Shared by the handlers, which outlive this call.
    auto state = std::make_shared<State>();
    // abort() reports the end at once, through the finished handler below.
    const auto refuseIfTooLarge = [reply, state, maxBytes] {
        if (!state->tooLarge && (state->body.size() > maxBytes || declaresMoreThan(reply, maxBytes))) {
            // Set before abort, whose finished handler runs take again and must find the flag.
            state->tooLarge = true;
            reply->abort();
        }
    };
    const auto take = [reply, state, maxBytes, refuseIfTooLarge] {
        if (state->tooLarge || !reply->isReadable())
            return;
        // Reads only what is left of the allowance: with a limit of 4096 and 4000 bytes held, at
        // most 97.
        state->body += reply->read(maxBytes + 1 - state->body.size());
        refuseIfTooLarge();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, refuseIfTooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, context, take);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, state, take, done = std::move(done)] {
        reply->deleteLater();
        // Takes the last buffered bytes before the result is judged.
        take();
        if (state->tooLarge)
            done(Fetched::TooLarge, {});
        else if (!succeeded(reply))
            done(Fetched::Failed, {});
        else
            done(Fetched::Whole, state->body);
    });
    return true;
}

} // namespace messaging::https
