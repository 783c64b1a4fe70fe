/*
 * Checks the run that takes back bonus points once they are older than the shop's lapse period,
 * against a database created afresh for each test. Sales and deposits are posted through Ledger on
 * fixed past days, then the run is called with a chosen day, so no result depends on today's date.
 * Each lapse is a ledger row that uses up points, and the customer's stored balance must move with
 * it. That is why most tests compare the run's result, the balance and the lapse rows, and several
 * end with the ledger check. The lapse period has to be set before a run, since lapsing is off in
 * a new database.
 */
#include "CarriedOver.h"
#include "Customers.h"
#include "DailyRun.h"
#include "GradeChanges.h"
#include "Ledger.h"
#include "LedgerCheck.h"
#include "LedgerWalk.h"
#include "PointLapseRun.h"
#include "PointLapseTables.h"
#include "ShopRules.h"
#include "ShopRulesTable.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using core::Currency;
using namespace sales;

namespace {

// Passed both to the ledger and to the runs; the lapse rows must carry it in SDAMDANG.
const QString kOperator = QStringLiteral("점원");

// The rules are read first and stored with both the old and the new state, so the lapse period is
// the only difference between the two. Zero months means that nothing lapses.
void setLapseMonths(fb::Attachment &db, int months)
{
    fb::Transaction tr(db);
    const ShopRules before = loadShopRules(tr);
    ShopRules after = before;
    after.lapseMonths = months;
    storeShopRules(tr, before, after, QStringLiteral("관리자"));
}

// A sale earning `points` (and spending `used`) on the day.
int sale(Ledger &ledger, int custNo, const QDate &day, qint64 points, qint64 used = 0)
{
    TCustInfo cust;
    cust.CustNo = custNo;
    TPayInfo pay;
    pay.CashPay = Currency::fromWhole(10000);
    // The sale total is cash plus points used, so nothing is left owing: with 150 points used it
    // is 10,150, paid by 10,000 in cash and 150 in points.
    pay.Salepay = pay.CashPay + Currency::fromWhole(used);
    pay.UsePoint = Currency::fromWhole(used);
    pay.BonusPoint = Currency::fromWhole(points);
    return ledger.InsertSales(cust, pay, day, QStringLiteral("상품"), {}, false, false);
}

// A deposit credits one point per won, so it sits in the same balance as earned points. The lapse
// run has to tell the two apart by the ledger rows.
void deposit(Ledger &ledger, int custNo, const QDate &day, qint64 amount)
{
    TCustInfo cust;
    cust.CustNo = custNo;
    TPayInfo pay;
    pay.CashPay = Currency::fromWhole(amount);
    pay.BonusPoint = pay.CashPay;
    ledger.InsertPrepaid(cust, pay, day, {}, false);
}

// Reads the balance stored with the customer, deposits included, not a sum over the ledger;
// agreement between the two is left to checkLedger.
qint64 points(fb::Attachment &db, int custNo)
{
    return sql::scalar(db, "SELECT BONUSPOINT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {custNo})
        .value<Currency>()
        .roundedWhole();
}

// Counts over all customers, so a test with several of them sees a stray row for any one.
int lapseRows(fb::Attachment &db)
{
    return sql::scalar(db, "SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '소멸'").toInt();
}

// Expects year-month-day; any other text gives an invalid date rather than an error.
QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

} // namespace

// Each test starts from an empty database and adds its own customers, so ids, balances and
// recorded runs never carry over.
class TestPointLapseRun : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after the folder, so it is destroyed first and the connection closes before the
    // folder goes.
    std::unique_ptr<fb::Attachment> m_db;

private slots:
    // Qt Test calls this before each test. The old file has to go before the database is created
    // again, and the tables are added over the new connection.
    void init()
    {
        QFile::remove(m_folder.paths().databaseFile());
        m_folder.createDatabase();
        m_db = m_folder.attach();
        data::addShopRules(*m_db);
        data::addCarriedOver(*m_db);
        data::addPointLapseTables(*m_db);
    }
    // Closes the connection after each test, also after a failed one, so that the next init can
    // remove the file.
    void cleanup() { m_db.reset(); }

    // The lapse period is left as a new database has it. Points almost twelve years old must then
    // survive both kinds of run.
    void withLapsingOffNothingIsPosted()
    {
        const int c = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, c, day("2015-01-10"), 500);
        const LapseRunResult run = expirePoints(*m_db, day("2027-01-01"), kOperator);
        QCOMPARE(run.customers, 0);
        // With lapsing off this call returns no result at all, while expirePoints returns one that
        // counts 0 customers.
        QVERIFY(!expirePointsIfDue(*m_db, day("2027-01-01"), kOperator));
        QCOMPARE(lapseRows(*m_db), 0);
        QCOMPARE(points(*m_db, c), 500);
        fb::Transaction tr(*m_db);
        fb::TransactionScope scope(tr);
        QCOMPARE(soonLapsing(tr, 0, c, day("2027-01-01")).points, Currency());
    }

    // Covers a spent award, one not yet due and a deposit in a single run, then a repeated run and
    // a deleted lapse. The oldest points count as spent first, and an award lapses on the very day
    // its period ends.
    void aRunPostsOneLapseRowPerCustomerOnce()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("가")}});
        const int b = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("나")}});
        const int c = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("다")}});
        Ledger ledger(*m_db, kOperator);
        // Customer a earns 100 and 200 and spends 150: the 100 from January and 50 from February
        // go first, so 150 of February's points remain to lapse.
        sale(ledger, a, day("2025-01-10"), 100);
        sale(ledger, a, day("2025-02-10"), 200);
        sale(ledger, a, day("2025-03-01"), 0, 150); // spends the January points and half of February's
        sale(ledger, b, day("2025-06-01"), 300); // not yet due
        // Over six years old by the day of the run, yet it must stay; only the 40 points from the
        // sale lapse for this customer.
        deposit(ledger, c, day("2020-01-01"), 5000);
        sale(ledger, c, day("2024-12-01"), 40);

        // Exactly twelve months after the February sale, which tests that the last day counts as
        // due.
        const LapseRunResult run = expirePoints(*m_db, day("2026-02-10"), kOperator);
        QCOMPARE(run.customers, 2);
        // 150 from customer a and 40 from customer c; b's 300 points are not due before June.
        QCOMPARE(run.points, Currency::fromWhole(190));
        QCOMPARE(run.busy, 0);
        QCOMPARE(points(*m_db, a), 0);
        QCOMPARE(points(*m_db, b), 300);
        QCOMPARE(points(*m_db, c), 5000);

        // Sorted by customer, so the first row belongs to a and the second to c, in the order they
        // were added.
        const QList<QVariantMap> rows = sql::rows(*m_db,
                                                  "SELECT SCUSTIDNO, SDATETIME, SSALEPAY, SCASHPAY, SCARDPAY, "
                                                  "SETCPAY, SMIPAY, SBONUSPOINT, SUSEPOINT, SBIGO, SDAMDANG "
                                                  "FROM TB_SALES WHERE SGJONG = '소멸' ORDER BY SCUSTIDNO");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["SCUSTIDNO"].toInt(), a);
        QCOMPARE(rows[0]["SUSEPOINT"].value<Currency>(), Currency::fromWhole(150));
        QCOMPARE(rows[1]["SUSEPOINT"].value<Currency>(), Currency::fromWhole(40));
        for (const QVariantMap &r : rows) {
            QCOMPARE(r["SDATETIME"].toDateTime().date(), day("2026-02-10"));
            // A lapse moves points only. The money columns, the receivable and the points earned
            // must all be zero, or the totals would shift with it.
            for (const char *zero : {"SSALEPAY", "SCASHPAY", "SCARDPAY", "SETCPAY", "SMIPAY", "SBONUSPOINT"})
                QCOMPARE(r[zero].value<Currency>(), Currency());
            QCOMPARE(r["SBIGO"].toString(), lapseMemo(day("2026-02-10"), 12));
            QCOMPARE(r["SDAMDANG"].toString(), kOperator);
        }
        // A lapse is no order.
        QVERIFY(sql::scalar(*m_db, "SELECT LASTORDER FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {a}).toDate()
                < day("2026-02-10"));

        // The first run's rows count as points used, so the same awards are not taken a second
        // time.
        QCOMPARE(expirePoints(*m_db, day("2026-02-10"), kOperator).customers, 0);
        QCOMPARE(lapseRows(*m_db), 2);
        QVERIFY(sales::checkLedger(*m_db).clean());

        // Deleting the lapse gives the points back.
        const int lapse
            = sql::scalar(*m_db, "SELECT SALESIDNO FROM TB_SALES WHERE SGJONG = '소멸' AND SCUSTIDNO = ?", {a}).toInt();
        // Only the id is filled in to name the row to delete. The balance goes from 0 back to 150.
        LedgerRow row;
        row.SalesIdno = lapse;
        ledger.DeleteSales(row);
        QCOMPARE(points(*m_db, a), 150);
        QVERIFY(sales::checkLedger(*m_db).clean());
        // Another run that day takes them again; the day's record counts every row its runs posted.
        QCOMPARE(expirePoints(*m_db, day("2026-02-10"), kOperator).customers, 1);
        // The three runs of the day posted 2, 0 and 1 rows, and they share one record with the
        // sum. The deleted lapse still counts, because the record tells what was posted, not what
        // remains.
        QCOMPARE(sql::scalar(*m_db, "SELECT LIST(RUNDAY || ' ' || POSTED) FROM TB_LAPSERUNS").toString(),
                 QStringLiteral("2026-02-10 3"));
    }

    // A customer whose record is being changed elsewhere must not stop the run: it is counted as
    // busy and skipped, and the others are still handled.
    void aHeldCustomerIsLeftToTheNextRun()
    {
        setLapseMonths(*m_db, 6);
        const int a = sql::addCustomer(*m_db, {});
        const int b = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, a, day("2025-01-10"), 100);
        sale(ledger, b, day("2025-01-10"), 70);

        // A second connection is needed because the lock has to belong to a transaction other than
        // the run's.
        auto other = m_folder.attach();
        {
            fb::Transaction held(*other);
            fb::TransactionScope scope(held);
            // Setting the name to itself changes nothing, but the uncommitted update keeps the
            // record locked until the block ends.
            fb::Statement st(held,
                             QStringLiteral("UPDATE TB_CUSTOMER SET CUSTNAME = CUSTNAME WHERE CUSTOMERIDNO = :C"));
            st.bind("C", a);
            st.execute();
            const LapseRunResult run = expirePoints(*m_db, day("2025-08-01"), kOperator);
            // Six months after 2025-01-10 is 2025-07-10, so both customers are due. Only b's 70
            // points are taken, and a keeps 100.
            QCOMPARE(run.customers, 1);
            QCOMPARE(run.busy, 1);
            QCOMPARE(points(*m_db, a), 100);
            QCOMPARE(points(*m_db, b), 0);
        }
        // The block has ended and the record is free again, so the next day's run takes the 100
        // points left behind.
        const LapseRunResult next = expirePoints(*m_db, day("2025-08-02"), kOperator);
        QCOMPARE(next.customers, 1);
        QCOMPARE(next.busy, 0);
        QCOMPARE(points(*m_db, a), 0);
    }

    // A lapse row is never reworked when older sales change. It goes on counting as points used
    // and so reduces what a later run may take.
    void anEditAfterALapseChangesOnlyLaterRuns()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        const int first = sale(ledger, a, day("2025-01-10"), 100);
        sale(ledger, a, day("2025-02-10"), 200);
        // Only the January award is a year old on this day, so 100 of the 300 points lapse and 200
        // remain.
        QCOMPARE(expirePoints(*m_db, day("2026-01-10"), kOperator).points, Currency::fromWhole(100));

        // The lapsed award is deleted afterwards: its lapse row stands and the next lapse is smaller.
        LedgerRow row;
        row.SalesIdno = first;
        ledger.DeleteSales(row);
        // The balance falls from 200 to 100, because deleting the sale takes its 100 points back
        // while the lapse row stays.
        QCOMPARE(points(*m_db, a), 100);
        QCOMPARE(sql::scalar(*m_db, "SELECT SUM(SUSEPOINT) FROM TB_SALES WHERE SGJONG = '소멸'").value<Currency>(),
                 Currency::fromWhole(100));
        // February's 200 points are due now, but the earlier lapse of 100 is set against them,
        // which leaves 100 and not 200.
        QCOMPARE(expirePoints(*m_db, day("2026-02-10"), kOperator).points, Currency::fromWhole(100));
        QCOMPARE(points(*m_db, a), 0);
        QVERIFY(sales::checkLedger(*m_db).clean());
    }

    // Here the day's record decides whether the run takes place: a second call on the same day
    // gives no result, and a later day runs again.
    void theRunOfTheFirstStartComesOnceADay()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, a, day("2025-01-10"), 100);
        sale(ledger, a, day("2025-02-10"), 100);
        // January's award became due on the 10th, and the run ten days later still picks it up;
        // the shop need not start on the exact day.
        const auto first = expirePointsIfDue(*m_db, day("2026-01-20"), kOperator);
        QVERIFY(first);
        QCOMPARE(first->customers, 1);
        QVERIFY(!expirePointsIfDue(*m_db, day("2026-01-20"), kOperator));
        const auto next = expirePointsIfDue(*m_db, day("2026-02-20"), kOperator);
        QVERIFY(next);
        QCOMPARE(next->customers, 1);
        // One record for each of the two days; the refused call in between adds none.
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_LAPSERUNS").toInt(), 2);
    }

    // The log-in's run goes on its own connection and thread: the day's lapses, then the month's
    // grades when the rules review monthly; it says when it is done, and what it changed.
    void theFirstStartsRunPostsBesideTheCounter()
    {
        // One customer is set up for each half of the run: a has points to lapse, b has sales that
        // call for a higher grade.
        setLapseMonths(*m_db, 12);
        data::addGradeChanges(*m_db);
        sql::exec(*m_db, "UPDATE TB_SHOPRULES SET REVIEWMONTHLY = 1");
        const int a = sql::addCustomer(*m_db, {});
        const int b = sql::addCustomer(*m_db, {{"GROUPNAME", QStringLiteral("실버")}});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, a, day("2025-01-10"), 100);
        TCustInfo big;
        big.CustNo = b;
        TPayInfo spent;
        // Paid in full and without points, so b owes nothing and has nothing to lapse. The
        // 3,000,000 won lift this silver customer to VVIP.
        spent.Salepay = spent.CashPay = Currency::fromWhole(3000000);
        ledger.InsertSales(big, spent, day("2025-12-01"), QStringLiteral("상품"), {}, false, false);
        const QDateTime now(day("2026-01-20"), QTime(9, 0));
        DailyRun run(m_folder.paths());
        // Connected before the start, so the signal cannot be missed.
        QSignalSpy finished(&run, &DailyRun::finished);
        run.start(now, kOperator);
        // Waiting runs the event loop, which a signal from another thread needs to be delivered;
        // it gives up after 30 seconds.
        QVERIFY(finished.wait(30000));
        // The first number is the customers with lapsed points, the second the changed grades.
        QCOMPARE(finished.first(), QVariantList({1, 1}));
        QCOMPARE(lapseRows(*m_db), 1);
        QCOMPARE(points(*m_db, a), 0);
        QCOMPARE(sql::scalar(*m_db, "SELECT GROUPNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {b}).toString(),
                 QStringLiteral("VVIP"));
        // The day's lapses and the month's grades are already done, so nothing changes, but the
        // signal must still come.
        run.start(now, kOperator);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.last(), QVariantList({0, 0}));
    }

    // A program ending mid-run stops before the next customer and leaves the day unrecorded.
    void aStoppedRunIsNotRecorded()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, a, day("2025-01-10"), 100);
        // Set before the call, so the run stops ahead of its first customer. The result exists and
        // is marked as stopped, unlike the empty one for a run that is not due.
        const std::atomic<bool> stop {true};
        const auto stopped = expirePointsIfDue(*m_db, day("2026-01-20"), kOperator, &stop);
        QVERIFY(stopped && stopped->stopped);
        QCOMPARE(lapseRows(*m_db), 0);
        // Still due on the same day, because the stopped run left no record; this time the 100
        // points lapse.
        const auto next = expirePointsIfDue(*m_db, day("2026-01-20"), kOperator);
        QVERIFY(next);
        QCOMPARE(next->customers, 1);
    }

    // The three awards fall due on 2026-01-10, 2026-01-25 and 2026-03-01. Nothing is posted here;
    // both calls only look ahead.
    void soonLapsingPointsOfOneCustomer()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        sale(ledger, a, day("2025-01-10"), 100);
        sale(ledger, a, day("2025-01-25"), 50);
        sale(ledger, a, day("2025-03-01"), 80);
        fb::Transaction tr(*m_db);
        fb::TransactionScope scope(tr);
        const SoonLapsing soon = soonLapsing(tr, 12, a, day("2025-12-26"));
        // The 100 and the 50 are near enough to be announced, while the 80 due in March are not.
        // The day given is the earliest of them.
        QCOMPARE(soon.points, Currency::fromWhole(150));
        QCOMPARE(soon.day, day("2026-01-10"));
        // The range starts after the first due day, so only 50 + 80 = 130 count for the period and
        // its first day is 2026-01-25.
        const QList<LapsingCustomer> list
            = lapsingCustomers(tr, 12, day("2025-12-26"), day("2026-01-20"), day("2026-03-31"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].points, Currency::fromWhole(130));
        QCOMPARE(list[0].day, day("2026-01-25"));
    }

    // Balances brought from the old program: points lapse from their award day, the deposit never.
    void openingBalancesLapseByTheirAwardDay()
    {
        setLapseMonths(*m_db, 12);
        const int a = sql::addCustomer(*m_db, {});
        const int b = sql::addCustomer(*m_db, {});
        Ledger ledger(*m_db, kOperator);
        OpeningBalances old;
        old.points = Currency::fromWhole(300);
        // Four months before the balances are entered. The age of the points runs from this day,
        // so they are due on 2026-02-01.
        old.pointsAwarded = day("2025-02-01");
        old.deposit = Currency::fromWhole(5000);
        ledger.InsertOpeningBalances(a, old, day("2025-06-01"), QStringLiteral("old.csv"));
        // Without an award day the points age from the day they were entered, 2025-06-01, and are
        // due a year later.
        OpeningBalances undated;
        undated.points = Currency::fromWhole(80);
        ledger.InsertOpeningBalances(b, undated, day("2025-06-01"), QStringLiteral("old.csv"));

        QCOMPARE(expirePoints(*m_db, day("2026-02-01"), kOperator).points, Currency::fromWhole(300));
        // The 300 points are gone and the deposit of 5,000 from the same entry remains.
        QCOMPARE(points(*m_db, a), 5000);
        QCOMPARE(points(*m_db, b), 80);
        QCOMPARE(expirePoints(*m_db, day("2026-06-01"), kOperator).points, Currency::fromWhole(80));
        QCOMPARE(points(*m_db, a), 5000);
        QCOMPARE(points(*m_db, b), 0);
        QVERIFY(sales::checkLedger(*m_db).clean());
    }

    // The check knows what a lapse row may hold.
    void theCheckFindsALapseRowWithOtherAmounts()
    {
        const int a = sql::addCustomer(*m_db, {});
        // Written by plain SQL, past the ledger code, to get a lapse row that also changes the
        // receivable by 20.
        sql::exec(*m_db,
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SUSEPOINT, SBONUSPOINT, SMIPAY) "
                  "VALUES (900, ?, '소멸', '2026-01-10 09:00:00', 50, 0, 20)",
                  {a});
        // The customer's totals are made to agree with that row, 50 points down and 20 owed. The
        // comparison of totals then finds nothing, and only the check on lapse rows can report it.
        sql::exec(*m_db, "UPDATE TB_CUSTOMER SET BONUSPOINT = -50, MISUPAY = 20 WHERE CUSTOMERIDNO = ?", {a});
        LedgerCheck check = sales::checkLedger(*m_db);
        QVERIFY(check.mismatches.isEmpty());
        QCOMPARE(check.lapseRows.size(), 1);
        QVERIFY2(check.lapseRows.first().startsWith(QStringLiteral("원장 900 (소멸 2026-01-10 09:00:00)")),
                 qPrintable(check.lapseRows.first()));
        QVERIFY(!check.clean());
        QVERIFY(sales::describe(check).last().endsWith(QStringLiteral("잘못된 소멸 내역 1건")));
        // Row and customer are corrected together; changing only one of them would leave a
        // mismatch in the receivable.
        sql::exec(*m_db, "UPDATE TB_SALES SET SMIPAY = 0 WHERE SALESIDNO = 900");
        sql::exec(*m_db, "UPDATE TB_CUSTOMER SET MISUPAY = 0 WHERE CUSTOMERIDNO = ?", {a});
        QVERIFY(sales::checkLedger(*m_db).clean());
    }

    // Random postings, edits and deletions, two lapse runs in between: the totals still equal the ledger.
    void randomPostingsAndTwoRunsKeepTheLedger()
    {
        // A short period, so that the first run finds points to take.
        setLapseMonths(*m_db, 3);
        LedgerWalk::addCustomers(*m_db, 8);
        LedgerWalk walk(8, 20270103);
        Ledger ledger(*m_db, kOperator);
        // The steps before the first run give it something to lapse; those after it can change or
        // delete sales whose points have already lapsed.
        for (int step = 0; step < 400; ++step)
            walk.step(ledger, *m_db);
        const LapseRunResult first = expirePoints(*m_db, day("2024-07-01"), kOperator);
        // Makes sure the first run did take points, otherwise the rest would prove nothing about
        // lapses.
        QVERIFY(first.customers > 0);
        for (int step = 0; step < 400; ++step)
            walk.step(ledger, *m_db);
        expirePoints(*m_db, day("2025-03-01"), kOperator);
        // A repeat on the same day must find nothing even after random edits.
        QCOMPARE(expirePoints(*m_db, day("2025-03-01"), kOperator).customers, 0);
        const LedgerCheck check = sales::checkLedger(*m_db);
        QVERIFY2(check.clean(), qPrintable(sales::describe(check).join('\n')));
        // A second comparison, separate from checkLedger, so the result does not rest on one
        // calculation.
        const QString wrong = ledgerDisagreements(*m_db);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // A lapse always takes points: no row may be posted for zero or for a negative amount.
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '소멸' AND SUSEPOINT <= 0").toInt(),
                 0);
    }
};

// No window is opened, so an application without a GUI is enough; it still provides the event loop
// that waiting for DailyRun needs.
QTEST_GUILESS_MAIN(TestPointLapseRun)
#include "tst_pointlapserun.moc"
