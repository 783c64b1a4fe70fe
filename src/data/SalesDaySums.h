#pragma once

#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace data {

// The ledger's sums per day and kind, kept beside TB_SALES so that reports over a year read a few
// hundred rows instead of every posting. A trigger on TB_SALES moves them in the transaction of every
// insert, edit and deletion, whoever writes the ledger. Each connection adds into rows of its own
// (SLOT), so counters posting on the same day never wait for each other; a day's sums are the sums over
// its slots. Amount columns count their non-NULL values as well, so a day whose rows all lack a value
// sums to NULL as a SUM over the ledger does; ROWCNT counts the rows (0: the day has none left).
constexpr char kDaySumTable[] = "TB_SALES_DAYSUM";
constexpr char kDaySumTrigger[] = "TB_SALES_DAYSUM_KEEP";

// The amount columns of TB_SALES the sums hold, under the same names.
const QStringList &daySumColumns();

// At connect: makes the table and its trigger when the trigger is missing, and fills the table from
// the ledger in the transaction that creates the trigger, with the ledger held still meanwhile. A
// failure (another counter holding the ledger beyond the lock wait) leaves no trigger: the reports
// then read the ledger itself, and the next connect tries again.
void addSalesDaySums(fb::Attachment &db);

// Whether the sums are kept in this database (the trigger is there).
bool salesDaySumsKept(fb::Transaction &tr);

// "SELECT <dayExpr on SDAY> AS SDATE, SUM(...) AS <alias>, ... FROM TB_SALES_DAYSUM WHERE SDAY >= :SDATE
// AND SDAY <= :EDATE GROUP BY 1 HAVING SUM(ROWCNT) > 0": the sums per day (or month) as the ledger's
// GROUP BY gives them, with the aliases given beside each amount column.
QString daySumSelect(const QString &dayExpression, const QList<std::pair<QString, QString>> &aliases);

// The sums per day and kind as the ledger gives them and as the table holds them, where they differ:
// one text per disagreeing day and kind.
QStringList daySumDisagreements(fb::Transaction &tr);

} // namespace data
