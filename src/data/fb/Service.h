#pragma once

#include "Attachment.h"

#include <QString>
#include <functional>

namespace Firebird {
class IService;
class IXpbBuilder;
} // namespace Firebird

namespace fb {

// A database location split into the server that holds the database ("host/port"; empty for a file
// of the embedded engine) and the database's path as that server names it.
struct ServerPath
{
    QString server;
    QString path;
};
ServerPath splitLocation(const QString &location);

// Firebird's services manager, of a server or of the embedded engine: backups in gbak's format
// streamed over the connection, and restores fed back the same way, so that no file of the server's
// has to be reachable from here.
class ServiceManager
{
public:
    // Throws fb::Error when the server cannot be reached or refuses the account.
    ServiceManager(const QString &server, const Attachment::Account &account);
    ~ServiceManager();
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    // Streams a backup of the database at path to sink, piece by piece, while the database stays in
    // use. Throws fb::Error, or whatever sink throws.
    void backup(const QString &path, const std::function<void(const char *data, qint64 size)> &sink);
    // Creates the database at path from a backup that source hands out piece by piece (it returns the
    // number of bytes it put into the buffer, 0 at the end). With replace, a database already there is
    // replaced; the server refuses while anybody is connected to it. Throws fb::Error, or whatever
    // source throws.
    void restore(const QString &path, bool replace, const std::function<qint64(char *buffer, qint64 max)> &source);

private:
    void start(const std::function<void(Firebird::IXpbBuilder *spb)> &fill);

    Firebird::IService *m_service = nullptr;
};

} // namespace fb
