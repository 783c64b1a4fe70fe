/*
 * Finds and posts lapsed points, and answers which points will lapse soon. Ledger rows become
 * PointEntry lists, drawPoints turns each list into a state, and the callers here read the lapsed
 * or the soon lapsing points from it. Rows arrive either for one customer through the index or for
 * all holders in one scan; both paths must keep the same order, or a preview and a posting would
 * disagree. A run first collects the customers due, then posts them one by one with the amount
 * worked out again, and records the day last.
 */
#include "PointLapseRun.h"

#include "CarriedOver.h"
#include "Ledger.h"
#include "LedgerRecords.h"
#include "PointLapseTables.h"
#include "ShopRules.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

using core::Currency;

namespace sales {

namespace {

// One customer's rows in ledger order, through the customer index alone: a range on SDATETIME or an
// order the engine could take from its index would make it combine that index's million entries too.
QString entriesOfSql()
{
    // The column order is what entryOf reads by position. The left join keeps rows without a
    // carried-over record; their BALANCE and AWARDDAY come back null.
    return QStringLiteral("SELECT S.SCUSTIDNO, CAST(S.SDATETIME AS DATE), S.SGJONG, S.SBONUSPOINT, S.SUSEPOINT, "
                          "O.BALANCE, O.AWARDDAY FROM TB_SALES S LEFT JOIN %1 O ON O.SALESIDNO = S.SALESIDNO "
                          "WHERE S.SCUSTIDNO = :CUSTNO ORDER BY S.SDATETIME + 0, S.SALESIDNO + 0")
        .arg(QLatin1String(data::kCarriedOverTable));
}

// The kind is trimmed because drawPoints compares it exactly. A null or empty balance becomes 0
// and a null award day an invalid date, which drawPoints replaces with the row's own day.
PointEntry entryOf(const fb::Statement &st)
{
    PointEntry e;
    e.day = st.value(1).toDate();
    e.kind = st.value(2).toString().trimmed();
    e.bonusPoint = st.value(3).value<Currency>();
    e.usePoint = st.value(4).value<Currency>();
    const QString balance = st.value(5).toString();
    e.balance = balance.isEmpty() ? 0 : balance.at(0).toLatin1();
    e.awardDay = st.value(6).toDate();
    return e;
}

// Midnight after the day, used as an exclusive bound so that a row posted at 23:59:59 still
// belongs to the day.
QDateTime dayAfter(const QDate &day)
{
    return QDateTime(day.addDays(1), QTime(0, 0));
}

void recordRun(fb::Attachment &db, const QDate &day, int posted)
{
    try {
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        // RDB$DATABASE holds exactly one row, so the MERGE makes either one insert or one update.
        // A second run on the day adds to the count: 3 posted and then 2 leaves 5.
        fb::Statement record(tr,
                             QStringLiteral("MERGE INTO %1 R USING RDB$DATABASE ON R.RUNDAY = :RUNDAY "
                                            "WHEN MATCHED THEN UPDATE SET POSTED = R.POSTED + :POSTED, "
                                            "DONEAT = CURRENT_TIMESTAMP "
                                            "WHEN NOT MATCHED THEN INSERT (RUNDAY, POSTED, DONEAT) "
                                            "VALUES (:RUNDAY, :POSTED, CURRENT_TIMESTAMP)")
                                 .arg(QLatin1String(data::kLapseRunsTable)));
        record.bind("RUNDAY", day);
        record.bind("POSTED", posted);
        record.execute();
        scope.commit();
    } catch (const fb::Error &e) {
        // Another counter recording the same day at the same moment: the day is recorded either way.
        if (!e.isLockConflict())
            throw;
    }
}

// The row's presence alone decides; a run that posted nothing counts as made.
bool ranOn(fb::Transaction &tr, const QDate &day)
{
    fb::Statement st(
        tr, QStringLiteral("SELECT 1 FROM %1 WHERE RUNDAY = :RUNDAY").arg(QLatin1String(data::kLapseRunsTable)));
    st.bind("RUNDAY", day);
    st.execute();
    return st.next();
}

int lapseMonthsOf(fb::Attachment &db)
{
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    return loadShopRules(tr).lapseMonths;
}

} // namespace

QList<PointEntry> pointEntriesOf(fb::Transaction &tr, int custNo)
{
    fb::Statement st(tr, entriesOfSql());
    st.bind("CUSTNO", custNo);
    st.execute();
    QList<PointEntry> entries;
    while (st.next())
        entries.append(entryOf(st));
    return entries;
}

// A holder without a dated row up to `until` gets no callback. The rows of all holders stay in
// memory until the last callback returns.
void forEachCustomerPoints(fb::Transaction &tr, int lapseMonths, const QDate &until,
                           const std::function<void(int, const PointsState &)> &visit)
{
    // One plain scan of the ledger, grouped and ordered here: a join or a sort of a million rows in the
    // engine, or a walk in customer order through its index, costs several times as much.
    QHash<int, std::pair<char, QDate>> carried;
    {
        fb::Statement st(
            tr,
            QStringLiteral("SELECT SALESIDNO, BALANCE, AWARDDAY FROM %1").arg(QLatin1String(data::kCarriedOverTable)));
        st.execute();
        while (st.next()) {
            const QString balance = st.value(1).toString();
            carried.insert(st.value(0).toInt(),
                           {balance.isEmpty() ? char(0) : balance.at(0).toLatin1(), st.value(2).toDate()});
        }
    }
    // Customers without a positive balance are left out to keep the row lists small; lapsed points
    // never exceed the balance, so a run has nothing to take from them.
    QSet<int> holding;
    {
        fb::Statement st(tr, QStringLiteral("SELECT CUSTOMERIDNO FROM TB_CUSTOMER WHERE BONUSPOINT > 0"));
        st.execute();
        while (st.next())
            holding.insert(st.value(0).toInt());
    }
    // The full time is kept beside the entry because the entry has only the day, which cannot
    // order two rows of one day.
    struct Row
    {
        QDateTime when;
        int salesIdno;
        PointEntry entry;
    };
    QHash<int, std::vector<Row>> rows;
    rows.reserve(holding.size());
    const QDateTime end = dayAfter(until);
    const QString kinds[] = {kSaleKind, kInpayKind, kPrepaidKind, kCarriedOverKind, kLapseKind};
    fb::Statement st(tr,
                     QStringLiteral("SELECT SCUSTIDNO, SALESIDNO, SDATETIME, SGJONG, SBONUSPOINT, SUSEPOINT "
                                    "FROM TB_SALES"));
    st.execute();
    while (st.next()) {
        const QVariant custNo = st.value(0);
        if (custNo.isNull() || !holding.contains(custNo.toInt()))
            continue;
        const QDateTime when = st.value(2).toDateTime();
        if (!when.isValid() || when >= end)
            continue;
        Row row {when, st.value(1).toInt(), {}};
        PointEntry &e = row.entry;
        e.day = when.date();
        e.kind = st.value(3).toString().trimmed();
        for (const QString &k : kinds)
            if (k == e.kind)
                e.kind = k; // shared, not one copy per row
        e.bonusPoint = st.value(4).value<Currency>();
        e.usePoint = st.value(5).value<Currency>();
        if (const auto c = carried.constFind(row.salesIdno); c != carried.constEnd()) {
            e.balance = c->first;
            e.awardDay = c->second;
        }
        rows[custNo.toInt()].push_back(std::move(row));
    }
    // The scan is finished with before the first callback, so `visit` can use tr without this
    // cursor open.
    st.close();
    QList<int> customers = rows.keys();
    std::sort(customers.begin(), customers.end());
    QList<PointEntry> entries;
    for (const int custNo : customers) {
        std::vector<Row> &of = rows[custNo];
        std::sort(of.begin(), of.end(), [](const Row &a, const Row &b) {
            // Rows of the same moment fall back to SALESIDNO, as in entriesOfSql. The order
            // matters: a spend before an award draws on different lots than one after it.
            return a.when != b.when ? a.when < b.when : a.salesIdno < b.salesIdno;
        });
        entries.clear();
        for (const Row &r : of)
            entries.append(r.entry);
        visit(custNo, drawPoints(entries, lapseMonths, until));
    }
}

LapseRunResult expirePoints(fb::Attachment &db, const QDate &day, const QString &operatorName,
                            const std::atomic<bool> *stop)
{
    LapseRunResult result;
    const int months = lapseMonthsOf(db);
    if (months <= 0)
        return result;
    // One pass finds who has something to lapse; each of them is then read again inside the
    // posting, where nobody else can change the ledger meanwhile.
    QList<int> due;
    {
        // The pass makes three separate reads; the snapshot lets them see one state of the
        // database, so a sale posted between them cannot appear in one and be absent from another.
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        forEachCustomerPoints(tr, months, day, [&](int custNo, const PointsState &state) {
            if (state.lapsed > Currency())
                due.append(custNo);
        });
    }
    Ledger ledger(db, operatorName);
    const QString memo = lapseMemo(day, months);
    for (const int custNo : due) {
        // Rows posted so far stay, but the return skips recordRun, so expirePointsIfDue will start
        // the run again on the same day.
        if (stop && stop->load()) {
            result.stopped = true;
            return result;
        }
        Currency posted;
        try {
            // The amount is worked out in the posting's own transaction, not taken from the first
            // pass, since the customer may have spent points in between. `posted` carries it out
            // of the callback for the totals below.
            const int row = ledger.InsertLapse(
                custNo, day,
                [&](fb::Transaction &tr) {
                    posted = drawPoints(pointEntriesOf(tr, custNo), months, day).lapsed;
                    return posted;
                },
                memo);
            if (row == 0)
                continue;
        } catch (const PostingRefused &e) {
            // A busy customer is counted and passed over so that one open posting does not end the
            // run. The day is still recorded, so expirePointsIfDue does not come back for them
            // until another day.
            if (e.reason() == PostingRefused::CustomerBusy)
                ++result.busy;
            else if (e.reason() != PostingRefused::CustomerMissing) // deleted meanwhile: nothing lapses
                throw;
            continue;
        }
        ++result.customers;
        result.points += posted;
    }
    // Recorded even with no customer posted, which spares later starts of the day another scan of
    // the ledger.
    recordRun(db, day, result.customers);
    return result;
}

std::optional<LapseRunResult> expirePointsIfDue(fb::Attachment &db, const QDate &day, const QString &operatorName,
                                                const std::atomic<bool> *stop)
{
    {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        // An empty result means no run was made, unlike a run that found nothing. The block ends
        // this transaction before expirePoints opens its own.
        if (loadShopRules(tr).lapseMonths <= 0 || ranOn(tr, day))
            return std::nullopt;
    }
    return expirePoints(db, day, operatorName, stop);
}

SoonLapsing soonLapsing(fb::Transaction &tr, int lapseMonths, int custNo, const QDate &today, int days)
{
    SoonLapsing soon;
    if (lapseMonths <= 0)
        return soon;
    const PointsState state = drawPoints(pointEntriesOf(tr, custNo), lapseMonths, today);
    // The window starts tomorrow because lots due today are already in state.lapsed. With today 1
    // March and 30 days it covers 2 to 31 March.
    soon.points = state.lapsingWithin(today.addDays(1), today.addDays(days), &soon.day);
    return soon;
}

QList<LapsingCustomer> lapsingCustomers(fb::Transaction &tr, int lapseMonths, const QDate &today, const QDate &from,
                                        const QDate &to)
{
    QList<LapsingCustomer> customers;
    if (lapseMonths <= 0)
        return customers;
    forEachCustomerPoints(tr, lapseMonths, today, [&](int custNo, const PointsState &state) {
        LapsingCustomer c;
        c.custNo = custNo;
        // A window reaching into the past is cut to tomorrow: seen on 10 June, one from 1 June
        // counts from 11 June. If `to` lies before that, no lot matches and the customer is left
        // out.
        c.points = state.lapsingWithin(std::max(from, today.addDays(1)), to, &c.day);
        if (c.points > Currency())
            customers.append(c);
    });
    return customers;
}

} // namespace sales
