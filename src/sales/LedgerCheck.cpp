#include "LedgerCheck.h"

#include "Columns.h"
#include "LedgerRecords.h"
#include "SalesDaySums.h"
#include "fb/Statement.h"

using core::Currency;

namespace sales {

namespace {

// NULL totals count as disagreeing: the customer's totals must be numbers.
const char *const kMismatches
    = "SELECT C.CUSTOMERIDNO, C.CUSTNAME, C.TOTAMOUNT, C.MISUPAY, C.BONUSPOINT, C.ORDCNT, "
      "COALESCE(S.T, 0) AS LT, COALESCE(S.M, 0) AS LM, COALESCE(S.B, 0) AS LB, COALESCE(S.O, 0) AS LO "
      "FROM TB_CUSTOMER C LEFT JOIN (SELECT SCUSTIDNO, SUM(ROUND(SSALEPAY, 0)) AS T, SUM(SMIPAY) AS M, "
      "SUM(SBONUSPOINT - SUSEPOINT) AS B, SUM(CASE WHEN SGJONG = :SALE THEN 1 ELSE 0 END) AS O "
      "FROM TB_SALES GROUP BY SCUSTIDNO) S ON S.SCUSTIDNO = C.CUSTOMERIDNO "
      "WHERE C.TOTAMOUNT IS DISTINCT FROM COALESCE(S.T, 0) OR C.MISUPAY IS DISTINCT FROM COALESCE(S.M, 0) "
      "OR C.BONUSPOINT IS DISTINCT FROM COALESCE(S.B, 0) OR C.ORDCNT IS DISTINCT FROM COALESCE(S.O, 0) "
      "ORDER BY C.CUSTOMERIDNO";

const char *const kOrphans = "SELECT S.SALESIDNO, S.SCUSTIDNO, S.SGJONG, S.SDATETIME FROM TB_SALES S "
                             "WHERE S.SCUSTIDNO IS NULL OR (S.SCUSTIDNO <> 0 AND NOT EXISTS "
                             "(SELECT 1 FROM TB_CUSTOMER C WHERE C.CUSTOMERIDNO = S.SCUSTIDNO)) ORDER BY S.SALESIDNO";

Currency amount(const fb::Statement &st, const char *column)
{
    return st.value(QLatin1String(column)).value<Currency>();
}

QString money(const Currency &c)
{
    return c.toString();
}

} // namespace

LedgerCheck checkLedger(fb::Attachment &db)
{
    LedgerCheck check;
    // One snapshot for every read: counters posting meanwhile must not show as disagreements.
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    fb::Statement mismatches(tr, QString::fromLatin1(kMismatches));
    mismatches.bind(QStringLiteral("SALE"), kSaleKind);
    mismatches.execute();
    while (mismatches.next())
        check.mismatches << TotalsMismatch {mismatches.value(customers::col::kIdNo).toInt(),
                                            mismatches.value(QStringLiteral("CUSTNAME")).toString(),
                                            amount(mismatches, "TOTAMOUNT"),
                                            amount(mismatches, "LT"),
                                            amount(mismatches, "MISUPAY"),
                                            amount(mismatches, "LM"),
                                            amount(mismatches, "BONUSPOINT"),
                                            amount(mismatches, "LB"),
                                            mismatches.value(QStringLiteral("ORDCNT")).toLongLong(),
                                            mismatches.value(QStringLiteral("LO")).toLongLong()};
    fb::Statement orphans(tr, QString::fromLatin1(kOrphans));
    orphans.execute();
    while (orphans.next())
        check.orphans << OrphanRow {orphans.value(0).toInt(), orphans.value(1), orphans.value(2).toString(),
                                    orphans.value(3).toDateTime()};
    orphans.close();
    if (data::salesDaySumsKept(tr))
        check.daySums = data::daySumDisagreements(tr);
    scope.commit();
    return check;
}

QStringList describe(const LedgerCheck &check)
{
    QStringList lines;
    for (const TotalsMismatch &m : check.mismatches) {
        QStringList parts;
        auto compare = [&](const char *column, const QString &total, const QString &ledger) {
            if (total != ledger)
                parts << QStringLiteral("%1 %2 (원장 %3)").arg(QLatin1String(column), total, ledger);
        };
        compare("TOTAMOUNT", money(m.totAmount), money(m.ledgerTotAmount));
        compare("MISUPAY", money(m.misuPay), money(m.ledgerMisuPay));
        compare("BONUSPOINT", money(m.bonusPoint), money(m.ledgerBonusPoint));
        compare("ORDCNT", QString::number(m.ordCnt), QString::number(m.ledgerOrdCnt));
        lines << QStringLiteral("고객 %1 (%2): %3").arg(m.custNo).arg(m.name, parts.join(QStringLiteral(", ")));
    }
    for (const OrphanRow &o : check.orphans)
        lines << QStringLiteral("원장 %1 (%2 %3): 없는 고객 %4의 내역")
                     .arg(o.salesIdno)
                     .arg(o.kind, o.dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                          o.custNo.isNull() ? QStringLiteral("(없음)") : o.custNo.toString());
    lines << check.daySums;
    QString last = check.clean() ? QStringLiteral("원장과 고객 합계가 모두 일치합니다.")
                                 : QStringLiteral("일치하지 않는 고객 %1명, 고객이 없는 원장 %2건")
                                       .arg(check.mismatches.size())
                                       .arg(check.orphans.size());
    if (!check.daySums.isEmpty())
        last += QStringLiteral(", 원장과 다른 일별 합계 %1건").arg(check.daySums.size());
    lines << last;
    return lines;
}

} // namespace sales
