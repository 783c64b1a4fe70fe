#pragma once

#include "Ledger.h"

#include <QList>
#include <QRandomGenerator>

namespace fb {
class Attachment;
}

// Random postings, edits and deletions on a few customers as counters make them, some acted on from
// copies of rows that another counter has since changed or deleted.
class LedgerWalk
{
public:
    // Customers 1..count in the four grades, for a walk on a fresh database.
    static void addCustomers(fb::Attachment &db, int count);

    LedgerWalk(int customers, quint32 seed);
    // One step through this ledger; reader reads the new row back. A stale copy refused
    // (PostingRefused::RowMissing) counts in refusedCopies(); any other refusal is thrown.
    void step(sales::Ledger &ledger, fb::Attachment &reader);
    int refusedCopies() const { return m_refused; }

private:
    int m_customers;
    QRandomGenerator m_random;
    QList<sales::LedgerRow> m_shown;
    int m_refused = 0;
};

// Every customer whose totals differ from the sums over its ledger rows (in SQL of the test's own),
// one line each; empty when all agree.
QString ledgerDisagreements(fb::Attachment &db);
// Ledger rows of customers that do not exist.
int orphanRows(fb::Attachment &db);
