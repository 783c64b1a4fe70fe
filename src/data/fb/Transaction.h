#pragma once

#include "Attachment.h"

#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace fb {

// A transaction on one attachment. One still active when its owner goes away is rolled back.
class Transaction
{
public:
    enum class Mode { ReadWrite, ReadOnly };
    // ReadCommitted: each statement sees what others have committed by then. Snapshot: every
    // statement sees the database as it was when the transaction started, for reads that must agree
    // with each other while others keep writing. TableStability: a snapshot that also keeps others
    // from writing the tables it touches until it ends, for work that must see a table standing still.
    enum class Isolation { ReadCommitted, Snapshot, TableStability };
    // How long a statement waits for a row another connection holds: a counter must not hang on it.
    static constexpr int kLockTimeoutSeconds = 5;

    explicit Transaction(Attachment &attachment, Mode mode = Mode::ReadWrite,
                         Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // How long a statement waits for a row another connection holds, from the next start on: 0 does
    // not wait (a held row fails the statement at once), for callers that wait their own way.
    void setLockWait(int seconds) { m_lockWait = seconds; }

    void start();
    // Starts the transaction unless it is running already.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    bool active() const { return m_handle != nullptr; }
    // Counts the starts: what was opened under one start (a cursor) ended with it when this differs.
    quint64 starts() const { return m_starts; }

    Attachment &attachment() const { return m_attachment; }
    Firebird::ITransaction *handle();

    // Runs once the work done so far has committed (at once when no transaction is running); a
    // rollback drops it. Memory that mirrors the database changes only when the database did.
    void afterCommit(std::function<void()> action);

private:
    void runCommitted();
    void rollbackQuietly() noexcept;

    Attachment &m_attachment;
    Mode m_mode;
    Isolation m_isolation;
    int m_lockWait = kLockTimeoutSeconds;
    Firebird::ITransaction *m_handle = nullptr;
    quint64 m_starts = 0;
    std::vector<std::function<void()>> m_afterCommit;
};

// Rolls a transaction back on scope exit unless it was committed: one business operation, all or nothing.
class TransactionScope
{
public:
    explicit TransactionScope(Transaction &tr)
        : m_tr(tr)
    {
        m_tr.start();
    }
    ~TransactionScope();
    void commit() { m_tr.commit(); }

private:
    Transaction &m_tr;
};

// Joins the transaction a caller has running, or starts one for the work when none is: commit() and
// the rollback on scope exit touch only a transaction it started, so the work belongs to the caller's
// all-or-nothing when there is one.
class JoiningScope
{
public:
    explicit JoiningScope(Transaction &tr);
    ~JoiningScope();
    JoiningScope(const JoiningScope &) = delete;
    JoiningScope &operator=(const JoiningScope &) = delete;

    void commit();
    bool ownsTransaction() const { return m_own; }

private:
    Transaction &m_tr;
    bool m_own;
};

} // namespace fb
