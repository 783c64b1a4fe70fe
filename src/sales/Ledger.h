#pragma once

#include "AppError.h"
#include "LedgerRecords.h"

#include <QList>

#include <functional>

namespace fb {
class Attachment;
class Transaction;
}

namespace sales {

// The balances a customer brings from another program, in whole won and points.
struct OpeningBalances
{
    core::Currency points;
    QDate pointsAwarded; // the old program's award day of the points; null: the posting's day
    core::Currency receivable;
    core::Currency deposit;

    bool isEmpty() const
    {
        return points == core::Currency() && receivable == core::Currency() && deposit == core::Currency();
    }
};

// The first balance that cannot be taken, as the Korean text the forms show; empty when all can.
// day is the posting's day: points cannot have been awarded after it.
QString openingBalancesFault(const OpeningBalances &balances, const QDate &day);
// The journal's account of opening balances and the rows that hold them.
QString openingBalancesText(const OpeningBalances &balances, const QList<int> &rows);

// A posting the ledger does not take; nothing was stored. The text is for the operator.
class PostingRefused : public core::AppError
{
public:
    // CustomerBusy: another counter kept the customer's row locked beyond the wait, or kept changing it.
    enum Reason { RowMissing, CustomerMissing, AmountOutOfRange, CustomerBusy };
    explicit PostingRefused(Reason reason);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Postings to the customer ledger. Each one is a transaction of its own: the ledger row, the customer's
// totals and, for a sale, the goods-list entry are stored together or not at all. Totals change by
// increments inside the statement, so a customer row changed since the form opened stays consistent with
// its ledger. Every change of a total is the difference of the values as written into (or as stored in)
// the ledger row, each rounded to whole won first, so the totals stay equal to the sums over the rows.
// A refusal throws an AppError (fb::Error with the database's text, or PostingRefused); nothing is
// stored then and the records passed in are left as they were. A posting that would take a row's
// amounts or any of the customer's totals beyond Currency's range is refused as AmountOutOfRange.
//
// An edit that changes no amount keeps the row's points; the Update functions return the points the
// row holds afterwards. When an edit moves, or a deletion removes, the row dated on the customer's
// LASTORDER, LASTORDER becomes the date of the latest row left (REGDATE when none is).
//
// date is the chosen date (the time of day is the clock's at posting), newCardIn says that the card
// terminal holds a newly issued card. Every row this ledger writes or edits is named with operatorName,
// the operator the postings are made under.
class Ledger
{
public:
    Ledger(fb::Attachment &attachment, QString operatorName);

    // A posting that finds the customer's row held by another counter waits for it up to the lock
    // wait. On the application's thread the wait runs the event loop (painting and timers, no input)
    // and tells the notice true when it starts and false when it ends, so the window can show it.
    void setWaitNotice(std::function<void(bool waiting)> notice) { m_waitNotice = std::move(notice); }

    // The Insert functions return the new row's SALESIDNO.
    int InsertSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &goodsName,
                    const QString &memo, bool addGoodsCode, bool newCardIn);
    core::Currency UpdateSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                               const QString &goodsName, const QString &memo, bool newCardIn);
    int InsertInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                    bool newCardIn);
    core::Currency UpdateInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                               bool newCardIn);
    int InsertPrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                      bool newCardIn);
    core::Currency UpdatePrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                                 bool newCardIn);

    // Posts a "소멸" row of the points lapsed(tr) returns, read in the posting's own transaction once
    // the customer's row is held; nothing when they are none. Returns the new row's SALESIDNO, or 0.
    // A customer another counter holds is refused at once (CustomerBusy), not waited for.
    int InsertLapse(int custNo, const QDate &date, const std::function<core::Currency(fb::Transaction &)> &lapsed,
                    const QString &memo);

    // Deletes the row and takes its stored amounts back from its customer's totals.
    void DeleteSales(const LedgerRow &row);

    // Opening balances: one "이월" row per balance that is not zero, dated `day`, named with memo (the
    // source), each with the carried-over row saying which balance it holds; BONUSPOINT takes the
    // points and the deposit, MISUPAY the receivable. No sale is invented: TOTAMOUNT, ORDCNT and
    // LASTORDER stay. Refuses negative or fractional balances (openingBalancesFault). The first form
    // joins the caller's transaction (an import's, whose own journal entry counts them); the second is
    // a posting of its own, with its journal entry. Both return the rows written.
    QList<int> postOpeningBalances(fb::Transaction &tr, int custNo, const OpeningBalances &balances, const QDate &day,
                                   const QString &memo);
    QList<int> InsertOpeningBalances(int custNo, const OpeningBalances &balances, const QDate &day,
                                     const QString &memo);

private:
    int insertRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                  const QString &goodsName, const QString &memo, bool addGoodsCode, bool newCardIn);
    core::Currency updateRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                             const QString &goodsName, const QString &memo, bool newCardIn);

    fb::Attachment &m_attachment;
    QString m_operator;
    std::function<void(bool)> m_waitNotice;
};

} // namespace sales
