#include "LedgerCheck.h"
#include "LedgerWalk.h"
#include "SalesDaySums.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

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

        LedgerWalk walk(6, 20261215);
        QRandomGenerator pick(7);
        Ledger ledgers[] = {Ledger(*counterA, QStringLiteral("점원")), Ledger(*counterB, QStringLiteral("점원"))};
        for (int step = 0; step < 2000; ++step)
            walk.step(ledgers[pick.bounded(2)], *counterA);

        QVERIFY2(walk.refusedCopies() > 0, "no stale copy was ever acted on");
        QVERIFY(sql::scalar(*counterA, "SELECT COUNT(*) FROM TB_SALES").toInt() > 100);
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
        for (int step = 0; step < 200; ++step)
            walk.step(before, *counterA);
        data::addSalesDaySums(*counterA);
        auto counterB = folder.attach();
        data::addSalesDaySums(*counterB); // present already: changes nothing

        QRandomGenerator pick(11);
        Ledger ledgers[] = {Ledger(*counterA, QStringLiteral("점원")), Ledger(*counterB, QStringLiteral("점원"))};
        for (int step = 0; step < 1500; ++step)
            walk.step(ledgers[pick.bounded(2)], *counterA);

        QVERIFY(sql::scalar(*counterA, "SELECT COUNT(DISTINCT SLOT) FROM TB_SALES_DAYSUM").toInt() >= 3);
        LedgerCheck check = checkLedger(*counterB);
        QVERIFY2(check.clean(), qPrintable(describe(check).join('\n')));
        QCOMPARE(describe(check).last(), QStringLiteral("원장과 고객 합계가 모두 일치합니다."));

        sql::exec(*counterA, "UPDATE TB_SALES_DAYSUM SET SCASHPAY = SCASHPAY + 1 WHERE SDAY = "
                             "(SELECT MIN(SDAY) FROM TB_SALES_DAYSUM)");
        check = checkLedger(*counterB);
        QCOMPARE(check.daySums.size(), 1);
        QVERIFY2(check.daySums[0].contains("SCASHPAY"), qPrintable(check.daySums[0]));
        QVERIFY(describe(check).last().endsWith(QStringLiteral("원장과 다른 일별 합계 1건")));
    }
};

QTEST_GUILESS_MAIN(TestLedgerWalk)
#include "tst_ledgerwalk.moc"
