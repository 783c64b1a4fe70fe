/*
 * Wraps one Firebird transaction: start() builds the parameter block and stores the handle, and
 * commit() or rollback() gives it up again. Callbacks queued by afterCommit() run after either
 * kind of commit and are dropped by a rollback. TransactionScope and JoiningScope drive this from
 * a C++ scope, rolling back in their destructors whatever is still active. A Firebird exception in
 * start(), a commit or rollback() goes to the attachment's fail(), while the destructor's own
 * rollback swallows it.
 */
#include "Transaction.h"

#include "Status.h"

#include <ibase.h>
#include <utility>

using namespace Firebird;

namespace fb {

Transaction::Transaction(Attachment &attachment, Mode mode, Isolation isolation)
    : m_attachment(attachment)
    , m_mode(mode)
    , m_isolation(isolation)
{
}

Transaction::~Transaction()
{
    rollbackQuietly();
}

void Transaction::rollbackQuietly() noexcept
{
    m_afterCommit.clear();
    if (!m_handle)
        return;
    ITransaction *h = std::exchange(m_handle, nullptr);
    Status st;
    try {
        h->rollback(&st.w);
    } catch (const FbException &) {
        // The connection is gone, and the transaction with it; a destructor reports nothing.
        h->release();
    }
}

void Transaction::afterCommit(std::function<void()> action)
{
    if (!m_handle) {
        action();
        return;
    }
    m_afterCommit.push_back(std::move(action));
}

void Transaction::runCommitted()
{
    // The list is moved out before it runs, so an action that calls afterCommit() itself cannot
    // change the vector being walked.
    auto actions = std::exchange(m_afterCommit, {});
    for (auto &a : actions)
        a();
}

void Transaction::start()
{
    if (m_handle)
        throw Error(QStringLiteral("Transaction is already active"));
    Status st;
    try {
        IXpbBuilder *tpb = util()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st.w, m_mode == Mode::ReadOnly ? isc_tpb_read : isc_tpb_write);
        if (m_isolation == Isolation::Snapshot) {
            tpb->insertTag(&st.w, isc_tpb_concurrency);
        } else if (m_isolation == Isolation::TableStability) {
            tpb->insertTag(&st.w, isc_tpb_consistency);
        } else {
            // With rec_version a read takes the last committed version of a row instead of being
            // held up by a pending change.
            tpb->insertTag(&st.w, isc_tpb_read_committed);
            tpb->insertTag(&st.w, isc_tpb_rec_version);
        }
        // The default 5 gives wait plus a lock timeout of 5; 0 gives nowait.
        if (m_lockWait > 0) {
            tpb->insertTag(&st.w, isc_tpb_wait);
            tpb->insertInt(&st.w, isc_tpb_lock_timeout, m_lockWait);
        } else {
            tpb->insertTag(&st.w, isc_tpb_nowait);
        }
        try {
            m_handle
                = m_attachment.handle()->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w));
            // Reached only when the start succeeded, so a failed one leaves starts() as it was.
            ++m_starts;
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
    } catch (const FbException &e) {
        m_attachment.fail(e);
    }
}

void Transaction::ensureStarted()
{
    if (!m_handle)
        start();
}

void Transaction::commit()
{
    Status st;
    try {
        handle()->commit(&st.w);
        // Cleared only after success: a failed commit leaves the transaction active, so a scope's
        // destructor still rolls it back. A successful commit has already released the interface.
        m_handle = nullptr;
    } catch (const FbException &e) {
        m_attachment.fail(e);
    }
    runCommitted();
}

void Transaction::commitRetaining()
{
    Status st;
    try {
        // The handle stays and starts() does not change, as the same transaction context goes on.
        handle()->commitRetaining(&st.w);
    } catch (const FbException &e) {
        m_attachment.fail(e);
    }
    runCommitted();
}

void Transaction::rollback()
{
    m_afterCommit.clear();
    if (!m_handle)
        return;
    Status st;
    ITransaction *h = m_handle;
    // Dropped before the call, unlike in commit(), so active() is false even when the rollback
    // fails.
    m_handle = nullptr;
    try {
        h->rollback(&st.w);
    } catch (const FbException &e) {
        h->release();
        m_attachment.fail(e);
    }
}

ITransaction *Transaction::handle()
{
    if (!m_handle)
        throw Error(QStringLiteral("Transaction is not active"));
    return m_handle;
}

TransactionScope::~TransactionScope()
{
    if (m_tr.active()) {
        try {
            m_tr.rollback();
        } catch (const Error &) {
            // The error that ended the scope says more.
        }
    }
}

JoiningScope::JoiningScope(Transaction &tr)
    : m_tr(tr)
    , m_own(!tr.active())
{
    if (m_own)
        m_tr.start();
}

JoiningScope::~JoiningScope()
{
    if (m_own && m_tr.active()) {
        try {
            m_tr.rollback();
        } catch (const Error &) {
            // What made the work fail is what the caller hears.
        }
    }
}

void JoiningScope::commit()
{
    // In a joined transaction this does nothing: queued afterCommit() actions wait for the
    // caller's own commit.
    if (m_own)
        m_tr.commit();
}

} // namespace fb
