#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// Requests to the maker's servers: HTTPS only, certificates checked as the system's TLS settings say,
// and a time limit on every transfer.
namespace messaging::https {

inline constexpr std::chrono::milliseconds kDefaultTimeout(15000);

// The server's base address followed by a path; a trailing "/" of the server is dropped.
QUrl serverUrl(const QString &server, const QString &path);

// Starts a GET of the address; nullptr when it is not an HTTPS address. The transfer is abandoned
// after `timeout` without data.
QNetworkReply *get(QNetworkAccessManager &manager, const QUrl &url, std::chrono::milliseconds timeout);

// True when the reply ended well with status 200.
bool succeeded(QNetworkReply *reply);

// Information and signature files are a few lines: anything longer is not one of them.
inline constexpr qint64 kMaxShortFileBytes = 4096;

enum class Fetched { Whole, Failed, TooLarge };

// Fetches a short file, never holding more than `maxBytes` of it: a longer body (declared or sent)
// is abandoned as soon as it passes the limit. `done` runs once, in `context`, with the body when
// Whole. False (and `done` never runs) when the address is not an HTTPS address.
bool fetchShort(QNetworkAccessManager &manager, const QUrl &url, std::chrono::milliseconds timeout, qint64 maxBytes,
                QObject *context, std::function<void(Fetched, const QByteArray &)> done);

// True when the reply declares a body longer than `maxBytes`.
bool declaresMoreThan(QNetworkReply *reply, qint64 maxBytes);

} // namespace messaging::https
