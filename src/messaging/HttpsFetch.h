#pragma once

#include <QUrl>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

// Requests to the maker's servers: HTTPS only, certificates checked as the system's TLS settings say,
// and a time limit on every transfer.
namespace https {

inline constexpr std::chrono::milliseconds kDefaultTimeout(15000);

// The server's base address followed by a path; a trailing "/" of the server is dropped.
QUrl serverUrl(const QString &server, const QString &path);

// Starts a GET of the address; nullptr when it is not an HTTPS address. The transfer is abandoned
// after `timeout` without data.
QNetworkReply *get(QNetworkAccessManager &manager, const QUrl &url, std::chrono::milliseconds timeout);

// True when the reply ended well with status 200.
bool succeeded(QNetworkReply *reply);

} // namespace https
