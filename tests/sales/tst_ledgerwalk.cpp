/*
 * Runs long series of postings, edits and deletions against a test database, then asks the check
 * functions whether the stored totals still fit the ledger rows. LedgerWalk supplies the steps,
 * and each Ledger carries them out over the connection it was built with. Two of the tests then
 * damage rows with plain SQL, to prove that the check reports a disagreement and does not merely
 * stay silent. Each test creates its own database, so they do not depend on one another's rows.
 */
#include "CarriedOver.h"
#include "LedgerCheck.h"
#include "LedgerWalk.h"
#include "SalesDaySums.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QTest>

using namespace sales;

// Thousands of postings, edits and deletions from two counters on one database, some made from copies
// that the other counter has since changed: afterwards every customer's totals equal the sums over its
// ledger rows.
class TestLedgerWalk : public QObject
{
    Q_OBJECT

    TestFolder m_folder;

private slots:
    void totalsAlwaysEqualTheLedger()
    {
        m_folder.createDatabase();
        auto counterA = m_folder.attach();
        auto counterB = m_folder.attach();
        LedgerWalk::addCustomers(*counterA, 6);

        // The 6 must match the number of customers added just above. The generator for choosing a
        // counter has a fixed seed, so the two counters take turns in the same order on every run.
        LedgerWalk walk(6, 20261215);
        QRandomGenerator pick(7);
        Ledger ledgers[] = {Ledger(*counterA, QStringLiteral("점원")), Ledger(*counterB, QStringLiteral("점원"))};
        // bounded(2) gives 0 or 1, so each step goes through one of the two connections.
        for (int step = 0; step < 2000; ++step)
            walk.step(ledgers[pick.bounded(2)], *counterA);

        // Guards the test itself: if the walk had never met a refused stale copy, equal totals
        // would say nothing about that case. The row count below does the same for a ledger left
        // nearly empty.
        QVERIFY2(walk.refusedCopies() > 0, "no stale copy was ever acted on");
        QVERIFY(sql::scalar(*counterA, "SELECT COUNT(*) FROM TB_SALES").toInt() > 100);
        // An empty string means agreement; otherwise the text becomes the failure message.
        const QString wrong = ledgerDisagreements(*counterB);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(orphanRows(*counterA), 0);
    }

    // The kept sums per day and kind, filled at connect from rows already there and then moved by
    // both counters, agree with the ledger; the check command finds a sum that does not.
    void daySumsAlwaysEqualTheLedger()
    {
        TestFolder folder;
        folder.createDatabase();
        auto counterA = folder.attach();
        LedgerWalk::addCustomers(*counterA, 6);
        LedgerWalk walk(6, 20270103);
        Ledger before(*counterA, QStringLiteral("점원"));
        // These steps run before the day sums exist, which gives addSalesDaySums existing rows to
        // fill them from.
        for (int step = 0; step < 200; ++step)
            walk.step(before, *counterA);
        data::addSalesDaySums(*counterA);
        auto counterB = folder.attach();
        data::addSalesDaySums(*counterB); // present already: changes nothing

        QRandomGenerator pick(11);
        Ledger ledgers[] = {Ledger(*counterA, QStringLiteral("점원")), Ledger(*counterB, QStringLiteral("점원"))};
        for (int step = 0; step < 1500; ++step)
            walk.step(ledgers[pick.bounded(2)], *counterA);

        // Ensures that the kept sums are spread over at least three slots before they are compared
        // with the ledger.
        QVERIFY(sql::scalar(*counterA, "SELECT COUNT(DISTINCT SLOT) FROM TB_SALES_DAYSUM").toInt() >= 3);
        LedgerCheck check = checkLedger(*counterB);
        QVERIFY2(check.clean(), qPrintable(describe(check).join('\n')));
        QCOMPARE(describe(check).last(), QStringLiteral("원장과 고객 합계가 모두 일치합니다."));

        // Raises the cash sum of the earliest day by 1 behind the ledger's back. The earlier
        // result was taken before this, so the check has to run again.
        sql::exec(*counterA, "UPDATE TB_SALES_DAYSUM SET SCASHPAY = SCASHPAY + 1 WHERE SDAY = "
                             "(SELECT MIN(SDAY) FROM TB_SALES_DAYSUM)");
        check = checkLedger(*counterB);
        QCOMPARE(check.daySums.size(), 1);
        QVERIFY2(check.daySums[0].contains("SCASHPAY"), qPrintable(check.daySums[0]));
        QVERIFY(describe(check).last().endsWith(QStringLiteral("원장과 다른 일별 합계 1건")));
    }

    // Carried-over balances posted and deleted among the walk's postings keep the totals equal to the
    // ledger; a carried-over record that does not fit its row is found.
    void carriedOverRowsAgreeWithTheLedger()
    {
        TestFolder folder;
        folder.createDatabase();
        auto db = folder.attach();
        data::addCarriedOver(*db);
        LedgerWalk::addCustomers(*db, 6);
        LedgerWalk walk(6, 20270104);
        Ledger ledger(*db, QStringLiteral("점원"));
        QRandomGenerator pick(13);
        QList<int> carried;
        // Multiples of 10 try to carry balances over. The deletion branch gets only the multiples
        // of 25 that are not multiples of 10: 25, 75 and so on to 575, at most 12 deletions. The
        // other steps are ordinary walk steps.
        for (int step = 0; step < 600; ++step) {
            if (step % 10 == 0) {
                OpeningBalances b;
                b.points = core::Currency::fromWhole(pick.bounded(3) * 1000);
                b.receivable = core::Currency::fromWhole(pick.bounded(2) * 700);
                b.deposit = core::Currency::fromWhole(pick.bounded(2) * 5000);
                // All three amounts can come out as 0, and such a step posts nothing. The day
                // stays inside January: the last such step, 590, gives 1 + 19 = 20.
                if (!b.isEmpty())
                    carried << ledger.InsertOpeningBalances(1 + pick.bounded(6), b, QDate(2024, 1, 1 + step / 30),
                                                            QStringLiteral("직접 입력"));
            } else if (step % 25 == 0 && !carried.isEmpty()) {
                // takeAt also drops the id from the list, so carried holds just the rows that
                // should still exist. The count of TB_CARRIEDOVER below relies on that.
                const int id = carried.takeAt(pick.bounded(int(carried.size())));
                const QVariantMap row = sql::rows(*db, "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {id}).value(0);
                LedgerRow shown;
                shown.SalesIdno = id;
                shown.CustNo = row.value("SCUSTIDNO").toInt();
                shown.kind = row.value("SGJONG").toString();
                ledger.DeleteSales(shown);
            } else {
                walk.step(ledger, *db);
            }
        }
        QVERIFY(carried.size() > 20);
        LedgerCheck check = checkLedger(*db);
        QVERIFY2(check.clean(), qPrintable(describe(check).join('\n')));
        QCOMPARE(sql::scalar(*db, "SELECT COUNT(*) FROM TB_CARRIEDOVER").toInt(), int(carried.size()));

        // Two separate faults are planted: a carried-over row that is not of balance R gets a
        // receivable of 1, and an ordinary sale gets a carried-over record. Each must show up as
        // its own entry.
        sql::exec(*db,
                  "UPDATE TB_SALES SET SMIPAY = 1 WHERE SALESIDNO = (SELECT MIN(SALESIDNO) FROM TB_CARRIEDOVER "
                  "WHERE BALANCE <> 'R')");
        sql::exec(*db,
                  "INSERT INTO TB_CARRIEDOVER (SALESIDNO, BALANCE) SELECT MIN(SALESIDNO), 'P' FROM TB_SALES "
                  "WHERE SGJONG = '판매'");
        check = checkLedger(*db);
        QCOMPARE(check.carriedOver.size(), 2);
        QVERIFY2(check.carriedOver.join('\n').contains(QStringLiteral("이월 내역이 아닌 원장 (판매)")),
                 qPrintable(check.carriedOver.join('\n')));
        QVERIFY2(check.carriedOver.join('\n').contains(QStringLiteral("미수 1 - 이월한 잔액과 맞지 않음")),
                 qPrintable(check.carriedOver.join('\n')));
        QVERIFY(describe(check).last().endsWith(QStringLiteral("맞지 않는 이월 기록 2건")));
    }
};

QTEST_GUILESS_MAIN(TestLedgerWalk)
#include "tst_ledgerwalk.moc"
