/*
 * Audits the customer ledger without changing it and words what it finds. Within one transaction
 * the rows' sums are gathered per customer, then taken out one by one as the customer table is
 * read: differing totals become mismatches, and the sums left over lead to rows without a
 * customer. Day sums and carried-over records are checked where the database keeps them, and lapse
 * rows last. The result is plain data, which describe turns into text without going back to the
 * database.
 */
#include "LedgerCheck.h"

#include "CarriedOver.h"
#include "LedgerRecords.h"
#include "PointLapses.h"
#include "SalesDaySums.h"
#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QHash>

#include <algorithm>

using core::Currency;

namespace sales {

namespace {

// The ledger's sums per customer in one pass over the rows, grouped by sorting: through the customer
// index the engine would fetch the million rows in customer order, each data page again and again.
// "+ 0" keeps the index out of it.
const char *const kLedgerSums
    = "SELECT SCUSTIDNO + 0 AS SCUSTIDNO, SUM(ROUND(SSALEPAY, 0)) AS T, SUM(SMIPAY) AS M, "
      "SUM(SBONUSPOINT - SUSEPOINT) AS B, SUM(CASE WHEN SGJONG = :SALE THEN 1 ELSE 0 END) AS O "
      "FROM TB_SALES GROUP BY SCUSTIDNO + 0";

// The mismatches keep this order, since they are not sorted later. checkLedger tests columns 2 to
// 5 for NULL by position but reads the amounts by name, so a change to this list must keep both in
// step.
const char *const kTotals
    = "SELECT CUSTOMERIDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO";

// The bare SCUSTIDNO leaves the customer index usable here, unlike the "+ 0" in kLedgerSums.
// addRows reads the columns by position, so their order is fixed.
const char *const kRowsOf = "SELECT SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME FROM TB_SALES WHERE SCUSTIDNO = :CUSTNO";
// A lapse takes points off and nothing else.
const char *const kOddLapses
    = "SELECT SALESIDNO, SDATETIME, SUSEPOINT FROM TB_SALES WHERE SGJONG = :LAPSE AND (COALESCE(SUSEPOINT, 0) <= 0 "
      "OR COALESCE(SSALEPAY, 0) <> 0 OR COALESCE(SCASHPAY, 0) <> 0 OR COALESCE(SCARDPAY, 0) <> 0 "
      "OR COALESCE(SETCPAY, 0) <> 0 OR COALESCE(SMIPAY, 0) <> 0 OR COALESCE(SBONUSPOINT, 0) <> 0) ORDER BY SALESIDNO";

// Needs a query of its own because "= :CUSTNO" matches no row whose SCUSTIDNO is NULL. Same column
// order as kRowsOf.
const char *const kRowsOfNobody = "SELECT SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME FROM TB_SALES WHERE SCUSTIDNO IS NULL";

// One customer's sums as kLedgerSums returns them. The defaults matter too: they are what a
// customer without ledger rows is compared with.
struct LedgerSums
{
    Currency totAmount, misuPay, bonusPoint; // a sum of nothing but NULLs counts as 0
    qint64 ordCnt = 0;
};

// Runs a statement whose parameters the caller has already bound and appends its rows to orphans.
// Closing it at the end lets the caller bind the next customer and run it again.
void addRows(fb::Statement &rows, QList<OrphanRow> &orphans)
{
    rows.execute();
    while (rows.next())
        orphans << OrphanRow {rows.value(0).toInt(), rows.value(1), rows.value(2).toString(), rows.value(3).toDateTime()};
    rows.close();
}

// Looks the column up by name, so computed sums can be read only through their aliases T, M and B.
Currency amount(const fb::Statement &st, const char *column)
{
    return st.value(QLatin1String(column)).value<Currency>();
}

QString money(const Currency &c)
{
    return c.toString();
}

// A record names a row that is no carried-over one, or a row's amounts sit outside its balance's column:
// points and deposits in SBONUSPOINT, a receivable in SMIPAY, nothing sold or spent.
const char *const kCarriedOverFaults
    = "SELECT O.SALESIDNO, O.BALANCE, S.SGJONG, S.SSALEPAY, S.SUSEPOINT, S.SBONUSPOINT, S.SMIPAY FROM %1 O "
      "LEFT JOIN TB_SALES S ON S.SALESIDNO = O.SALESIDNO WHERE S.SALESIDNO IS NULL OR S.SGJONG <> :KIND "
      "OR S.SSALEPAY <> 0 OR S.SUSEPOINT <> 0 OR (O.BALANCE = 'R' AND S.SBONUSPOINT <> 0) "
      "OR (O.BALANCE <> 'R' AND S.SMIPAY <> 0) ORDER BY O.SALESIDNO";

// Returns one text per faulty record, in SALESIDNO order. The table need not exist in every
// database, so checkLedger asks the schema before calling this.
QStringList carriedOverFaults(fb::Transaction &tr)
{
    QStringList faults;
    // A table name cannot be a bound parameter, so it is put into the text; the kind is bound as
    // usual.
    fb::Statement st(tr, QString::fromLatin1(kCarriedOverFaults).arg(QLatin1String(data::kCarriedOverTable)));
    st.bind(QStringLiteral("KIND"), kCarriedOverKind);
    st.execute();
    while (st.next()) {
        const QString id = st.value(0).toString(), balance = st.value(1).toString();
        // The query mixes two faults. A missing ledger row (NULL from the LEFT JOIN) or one of
        // another kind is reported as such; otherwise the kind is right and the amounts are at
        // fault, such as a record 'R' whose row has 500 in SBONUSPOINT.
        if (st.value(2).isNull() || st.value(2).toString() != kCarriedOverKind)
            faults << QStringLiteral("이월 기록 %1 (%2): 이월 내역이 아닌 원장%3")
                          .arg(id, balance,
                               st.value(2).isNull() ? QStringLiteral("(없음)")
                                                    : QStringLiteral(" (%1)").arg(st.value(2).toString()));
        else
            faults << QStringLiteral(
                          "원장 %1 (이월 %2): 판매 %3, 적립사용 %4, 적립 %5, 미수 %6 - 이월한 잔액과 맞지 않음")
                          .arg(id, balance, amount(st, "SSALEPAY").toString(), amount(st, "SUSEPOINT").toString(),
                               amount(st, "SBONUSPOINT").toString(), amount(st, "SMIPAY").toString());
    }
    st.close();
    return faults;
}

} // namespace

LedgerCheck checkLedger(fb::Attachment &db)
{
    LedgerCheck check;
    // One snapshot for every read: counters posting meanwhile must not show as disagreements.
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    QHash<qint64, LedgerSums> ledger;
    bool rowsOfNobody = false;
    // SSALEPAY is rounded row by row before it is summed, as the postings do: two rows of 100.4
    // give 200, while rounding their sum would give 201.
    fb::Statement sums(tr, QString::fromLatin1(kLedgerSums));
    sums.bind(QStringLiteral("SALE"), kSaleKind);
    sums.execute();
    while (sums.next()) {
        // A NULL customer would read as 0 and be dropped below with the sales rung up for nobody,
        // so it is remembered separately.
        if (sums.value(0).isNull()) {
            rowsOfNobody = true;
            continue;
        }
        ledger.insert(sums.value(0).toLongLong(),
                      LedgerSums {amount(sums, "T"), amount(sums, "M"), amount(sums, "B"), sums.value(4).toLongLong()});
    }
    sums.close();

    // NULL totals count as disagreeing: the customer's totals must be numbers.
    fb::Statement totals(tr, QString::fromLatin1(kTotals));
    totals.execute();
    while (totals.next()) {
        const qint64 id = totals.value(0).toLongLong();
        // take also removes the entry, which is what leaves only unknown customers in the hash
        // after this loop. A customer without rows gets zero sums, so its totals must all be 0.
        const LedgerSums sum = ledger.take(id);
        const bool agrees = !totals.value(2).isNull() && amount(totals, "TOTAMOUNT") == sum.totAmount
            && !totals.value(3).isNull() && amount(totals, "MISUPAY") == sum.misuPay && !totals.value(4).isNull()
            && amount(totals, "BONUSPOINT") == sum.bonusPoint && !totals.value(5).isNull()
            && totals.value(5).toLongLong() == sum.ordCnt;
        if (!agrees)
            check.mismatches << TotalsMismatch {int(id),
                                                totals.value(1).toString(),
                                                amount(totals, "TOTAMOUNT"),
                                                sum.totAmount,
                                                amount(totals, "MISUPAY"),
                                                sum.misuPay,
                                                amount(totals, "BONUSPOINT"),
                                                sum.bonusPoint,
                                                totals.value(5).toLongLong(),
                                                sum.ordCnt};
    }
    totals.close();

    // What is left of the ledger belongs to no customer; customer 0 is a sale rung up for nobody.
    ledger.remove(0);
    fb::Statement rowsOf(tr, QString::fromLatin1(kRowsOf));
    for (auto it = ledger.cbegin(); it != ledger.cend(); ++it) {
        rowsOf.bind(QStringLiteral("CUSTNO"), it.key());
        addRows(rowsOf, check.orphans);
    }
    if (rowsOfNobody) {
        fb::Statement nobody(tr, QString::fromLatin1(kRowsOfNobody));
        addRows(nobody, check.orphans);
    }
    // The hash yields customers in no fixed order and the rows without one come last, so sorting
    // by SALESIDNO makes the report repeatable.
    std::sort(check.orphans.begin(), check.orphans.end(),
              [](const OrphanRow &a, const OrphanRow &b) { return a.salesIdno < b.salesIdno; });
    if (data::salesDaySumsKept(tr))
        check.daySums = data::daySumDisagreements(tr);
    // Selecting from a table the database does not have would fail the whole check.
    if (data::schemaHas(tr, data::SchemaObject::Table, data::kCarriedOverTable))
        check.carriedOver = carriedOverFaults(tr);
    fb::Statement lapses(tr, QString::fromLatin1(kOddLapses));
    lapses.bind(QStringLiteral("LAPSE"), kLapseKind);
    lapses.execute();
    while (lapses.next())
        check.lapseRows << QStringLiteral(
                               "원장 %1 (소멸 %2): 소멸 내역에 소멸 적립금(적립사용) 말고 다른 금액이 있거나 "
                               "소멸 적립금이 0 이하입니다")
                               .arg(lapses.value(0).toInt())
                               .arg(lapses.value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    scope.commit();
    return check;
}

QStringList describe(const LedgerCheck &check)
{
    QStringList lines;
    for (const TotalsMismatch &m : check.mismatches) {
        QStringList parts;
        auto compare = [&](const char *column, const QString &total, const QString &ledger) {
            // Only the columns that differ are listed: ORDCNT 5 against 4 sales gives "ORDCNT 5
            // (원장 4)".
            if (total != ledger)
                parts << QStringLiteral("%1 %2 (원장 %3)").arg(QLatin1String(column), total, ledger);
        };
        compare("TOTAMOUNT", money(m.totAmount), money(m.ledgerTotAmount));
        compare("MISUPAY", money(m.misuPay), money(m.ledgerMisuPay));
        compare("BONUSPOINT", money(m.bonusPoint), money(m.ledgerBonusPoint));
        compare("ORDCNT", QString::number(m.ordCnt), QString::number(m.ledgerOrdCnt));
        // Name and parts go in with a single arg call, so a "%3" inside a customer's name is not
        // taken for a placeholder.
        lines << QStringLiteral("고객 %1 (%2): %3").arg(m.custNo).arg(m.name, parts.join(QStringLiteral(", ")));
    }
    for (const OrphanRow &o : check.orphans)
        lines << QStringLiteral("원장 %1 (%2 %3): 없는 고객 %4의 내역")
                     .arg(o.salesIdno)
                     .arg(o.kind, o.dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                          o.custNo.isNull() ? QStringLiteral("(없음)") : o.custNo.toString());
    lines << check.daySums << check.carriedOver << check.lapseRows;
    // The counts of customers and rows appear whenever anything is wrong, even as 0: a single bad
    // day sum gives 0명 and 0건, followed by its own count of 1건.
    QString last = check.clean() ? QStringLiteral("원장과 고객 합계가 모두 일치합니다.")
                                 : QStringLiteral("일치하지 않는 고객 %1명, 고객이 없는 원장 %2건")
                                       .arg(check.mismatches.size())
                                       .arg(check.orphans.size());
    if (!check.daySums.isEmpty())
        last += QStringLiteral(", 원장과 다른 일별 합계 %1건").arg(check.daySums.size());
    if (!check.carriedOver.isEmpty())
        last += QStringLiteral(", 맞지 않는 이월 기록 %1건").arg(check.carriedOver.size());
    if (!check.lapseRows.isEmpty())
        last += QStringLiteral(", 잘못된 소멸 내역 %1건").arg(check.lapseRows.size());
    lines << last;
    return lines;
}

} // namespace sales
