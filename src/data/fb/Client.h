#pragma once

#include "AppError.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace Firebird {
class IMaster;
class IUtil;
class FbException;
} // namespace Firebird

namespace fb {

// A database error with Firebird's own message text (what message boxes show).
class Error : public core::AppError
{
public:
    Error(QString message, std::vector<std::intptr_t> codes = {}, int osError = 0);

    const std::vector<std::intptr_t> &codes() const { return m_codes; }
    // The system's error number the engine passed on (errno), 0 when none.
    int osError() const { return m_osError; }
    bool hasCode(std::intptr_t code) const;
    // The attachment is gone (server shut down, network lost, attachment killed).
    bool isConnectionLost() const;
    // Another transaction holds the row (the lock wait ran out, or a conflicting update).
    bool isLockConflict() const;
    // The lock wait ran out: the row stayed held the whole time (one kind of lock conflict).
    bool isLockWaitTimedOut() const;
    // A value did not fit its column or an integer sum overflowed.
    bool isNumericOverflow() const;
    // The row was deleted by another transaction that committed while this one waited for it. Such an
    // error carries the program's own text (rowGoneText()), never the engine's English.
    bool isRowGone() const { return m_rowGone; }
    // Why a server could not be reached: the account was refused, nobody answered, or there is no
    // such database there.
    bool isLoginRefused() const;
    bool isServerUnreachable() const;
    bool isMissingDatabase() const;
    // The system refused the engine a file or folder (the database, its folder, the lock folder).
    bool isAccessDenied() const;
    // Another process, of this or another user, has the database file open.
    bool isDatabaseInUse() const;
    // A server refused to restore over a database somebody is attached to.
    bool isRestoreTargetInUse() const;
    // The server does not offer the wire encryption this program requires.
    bool isWireCryptRefused() const;

private:
    friend Error toError(const Firebird::FbException &e);
    std::vector<std::intptr_t> m_codes;
    int m_osError = 0;
    bool m_rowGone = false;
};

// What the operator is told when a row to change or delete was deleted or changed by somebody else.
QString rowGoneText();

// Holds one reference to a Firebird interface and gives it back on every path. release() frees what
// it stands for (a statement, cursor, blob), quietly.
template <typename T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p)
        : m_p(p)
    {
    }
    ~Ref() { reset(); }
    Ref(Ref &&o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    Ref &operator=(Ref &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Hands the reference over; the caller gives it back.
    T *take() { return std::exchange(m_p, nullptr); }
    void reset(T *p = nullptr)
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }

private:
    T *m_p = nullptr;
};

// Firebird's configuration root for this process. Must be set before the first database call;
// later calls have no effect on an already loaded client.
void setRoot(const QString &rootDir);

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns a Firebird exception into an Error.
Error toError(const Firebird::FbException &e);

} // namespace fb
