#pragma once

#include "Client.h"

#include <QHashFunctions>
#include <functional>
#include <memory>
#include <unordered_map>

namespace Firebird {
class IAttachment;
class FbException;
} // namespace Firebird

namespace fb {

struct Prepared;

// One connection. Every failing call on it, or on its transactions and statements, becomes an Error;
// an Error that says the connection is gone also goes to the lost-connection handler first.
// The embedded engine checks no password: whoever may write the file may open it under any name. Left
// to itself it takes the desktop user's name, so what one user of the shop PC made at connect (tables
// kept beside the schema) would be closed to the next user and to the nightly job's account. Every
// embedded connection and service is this one user of the file.
inline constexpr char kEmbeddedUser[] = "SYSDBA";

class Attachment
{
public:
    struct CreateOptions
    {
        int pageSize = 8192;
        QString charset = QStringLiteral("UTF8");
    };

    // location: a file path or "host/port:path". The connection character set is UTF8; no user name,
    // password or role is sent.
    static std::unique_ptr<Attachment> create(const QString &location, const CreateOptions &options);
    static std::unique_ptr<Attachment> attach(const QString &location);
    // A database file of unknown origin, opened by the embedded engine as SYSDBA (which takes no
    // password there) so that its database-level triggers may be, and are, left out: nothing it carries
    // runs on connecting or disconnecting.
    static std::unique_ptr<Attachment> attachWithoutTriggers(const QString &file);
    // Switches the database's synchronous writes on or off for good (a setting kept in the file). Off
    // is for scratch databases only: a crash may then lose committed work.
    static void setForcedWrites(const QString &location, bool on);

    // Not connected until open(): an object that transactions and datasets can stay bound to across
    // a disconnect and a reconnect.
    Attachment();
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // A server account; empty for the embedded engine, which takes no credentials.
    struct Account
    {
        QString user;
        QString password;
    };

    // Connects this object (detached before) to the location. With an account, the wire to the server
    // is encrypted wherever the server allows it.
    void open(const QString &location, const Account &account = {});
    void detach();
    bool connected() const { return m_handle != nullptr; }
    Firebird::IAttachment *handle() const;

    // Told once, the first time a call finds the connection gone. It runs inside that failing call
    // (possibly deep in a data-layer operation): it should only note the loss or post it for later.
    void setLostConnectionHandler(std::function<void(const Error &)> handler) { m_onLost = std::move(handler); }
    // Reports a failed call: converts it, lets the lost-connection handler see it, throws the Error.
    [[noreturn]] void fail(const Firebird::FbException &e);

    // How many statements are kept prepared here, waiting to be asked for again (Statement::Reuse).
    int keptStatements() const;
    // Enough for every constant text the hot paths run; a statement given back beyond it is freed.
    static constexpr int kMostKept = 48;

private:
    friend class Statement;
    explicit Attachment(Firebird::IAttachment *handle);

    // Statement's side of keeping: a kept statement is out of its slot (left empty) while one Statement
    // uses it, so two at once never share a handle. The generation tells a handle of an earlier
    // connection, which is never given back.
    std::unique_ptr<Prepared> takeKept(const QString &sql, bool asWritten);
    void giveBack(const QString &sql, bool asWritten, std::unique_ptr<Prepared> prepared, quint64 generation);
    quint64 generation() const { return m_generation; }
    void freeKept() noexcept;
    // A kept statement holds the tables and indexes it uses, and the engine will not drop or change
    // one in use, not even for the connection holding it. Before a change of the schema here every
    // kept statement goes, and those in use are not given back: what they read of the schema may be
    // gone with it.
    void forgetKept() noexcept;

    struct KeptKey
    {
        QString sql;
        bool asWritten;
        bool operator==(const KeptKey &) const = default;
    };
    struct KeptKeyHash
    {
        size_t operator()(const KeptKey &key) const noexcept { return qHash(key.sql, key.asWritten ? 1 : 0); }
    };

    Firebird::IAttachment *m_handle = nullptr;
    std::unordered_map<KeptKey, std::unique_ptr<Prepared>, KeptKeyHash> m_kept;
    quint64 m_generation = 0;
    std::function<void(const Error &)> m_onLost;
    bool m_lostReported = false;
};

} // namespace fb
