#pragma once

#include "Currency.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

namespace fb {
class Attachment;
}

namespace sales {

// A customer whose totals are not what its ledger rows add up to: TOTAMOUNT the sum of SSALEPAY
// rounded to whole won, MISUPAY the sum of SMIPAY, BONUSPOINT the sum of SBONUSPOINT - SUSEPOINT,
// ORDCNT the number of sales.
struct TotalsMismatch
{
    int custNo = 0;
    QString name;
    core::Currency totAmount, ledgerTotAmount;
    core::Currency misuPay, ledgerMisuPay;
    core::Currency bonusPoint, ledgerBonusPoint;
    qint64 ordCnt = 0, ledgerOrdCnt = 0;
};

// A ledger row whose customer does not exist (rows of customer 0, "no customer", are sales rung up for
// nobody and are fine).
struct OrphanRow
{
    int salesIdno = 0;
    QVariant custNo; // null when the row names none
    QString kind;
    QDateTime dateTime;
};

struct LedgerCheck
{
    QList<TotalsMismatch> mismatches;
    QList<OrphanRow> orphans;
    // The kept sums per day and kind that are not what the ledger's rows of that day and kind add up
    // to, one text each (none where the database keeps no such sums).
    QStringList daySums;
    // Carried-over rows ("이월") whose record of the balance they hold does not fit them, one text each:
    // a record of no carried-over row, or amounts in another column than its balance's.
    QStringList carriedOver;
    // "소멸" rows that carry anything but their lapsed points (SUSEPOINT above 0, every other amount 0),
    // one text each.
    QStringList lapseRows;
    bool clean() const
    {
        return mismatches.isEmpty() && orphans.isEmpty() && daySums.isEmpty() && carriedOver.isEmpty()
            && lapseRows.isEmpty();
    }
};

// Reads, changes nothing. Everything is read from one snapshot of the database, so counters that post
// meanwhile cause no false findings.
LedgerCheck checkLedger(fb::Attachment &db);

// The report for the shop owner, one line per finding and a last line with the count.
QStringList describe(const LedgerCheck &check);

} // namespace sales
