#include "LedgerWalk.h"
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
};

QTEST_GUILESS_MAIN(TestLedgerWalk)
#include "tst_ledgerwalk.moc"
