/*
 * Runs the lapse notices for a series of dates on a database with real ledger sales, with a
 * callback in place of the SMS sender, and checks who is handed over and how often. The sales are
 * entered once for both tests, whose order matters: the first relies on lapsing still being off,
 * the second switches it on. Within the second, each run builds on the notices that earlier runs
 * recorded, so its dates have to move forward.
 */
#include "CarriedOver.h"
#include "Customers.h"
#include "LapseNotices.h"
#include "Ledger.h"
#include "PointLapseTables.h"
#include "ShopRules.h"
#include "ShopRulesTable.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QTest>

using core::Currency;

namespace {

// Cash covers the whole sale, so nothing is left owing; the points are given outright and do not
// follow from the amount.
void sale(sales::Ledger &ledger, int custNo, const QDate &day, qint64 points)
{
    TCustInfo cust;
    cust.CustNo = custNo;
    TPayInfo pay;
    pay.CashPay = Currency::fromWhole(10000);
    pay.Salepay = pay.CashPay;
    pay.BonusPoint = Currency::fromWhole(points);
    ledger.InsertSales(cust, pay, day, QStringLiteral("상품"), {}, false, false);
}

QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

} // namespace

// Customers whose points reach a notice day are handed to the SMS sender once for that day.
class TestLapseNotices : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<fb::Attachment> m_db;
    QList<QStringList> m_handed; // the names of each hand-over
    // While false, the callback refuses the list and records no names.
    bool m_senderTakes = true;

    // The callback's answer decides what the run counts: a refused list gives 0, an accepted one
    // the number of customers told.
    int run(const QDate &today)
    {
        return reports::runLapseNotices(*m_db, today, [this](const messaging::TRecipientList &list) {
            if (!m_senderTakes)
                return false;
            QStringList names;
            for (const messaging::TRecipient &r : list.rows())
                names << r.CUSTNAME;
            m_handed << names;
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_db = m_folder.attach();
        data::addShopRules(*m_db);
        data::addCarriedOver(*m_db);
        data::addPointLapseTables(*m_db);
        sales::Ledger ledger(*m_db, QStringLiteral("점원"));
        const int a = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("가")}, {"HP", "010-1111-2222"}});
        const int b = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("나")}, {"HP", "010-3333-4444"}});
        const int c
            = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("다")}, {"HP", "010-5555-6666"}, {"DMSMS", 1}});
        sale(ledger, a, day("2025-03-01"), 100); // lapses 2026-03-01
        sale(ledger, a, day("2025-03-01"), 20);
        sale(ledger, b, day("2025-03-20"), 100); // lapses 2026-03-20
        sale(ledger, c, day("2025-03-01"), 100);
    }
    void cleanupTestCase() { m_db.reset(); }

    void withLapsingOffNobodyIsDue()
    {
        // On this day a is 59 days from lapsing, so the 0 comes from the rules and not from the
        // date.
        QCOMPARE(run(day("2026-01-01")), 0);
        QVERIFY(m_handed.isEmpty());
    }

    void eachNoticeDayHandsACustomerOverOnce()
    {
        {
            fb::Transaction tr(*m_db);
            const sales::ShopRules before = sales::loadShopRules(tr);
            sales::ShopRules after = before;
            after.lapseMonths = 12;
            sales::storeShopRules(tr, before, after, QStringLiteral("관리자"));
        }
        // 59 days before a's lapse, 78 before b's: only a has reached its first notice day.
        {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            const QList<reports::LapseNotice> due = reports::dueLapseNotices(tr, day("2026-01-01"));
            QCOMPARE(due.size(), 2); // a, and c who refuses SMS
            // Two sales of one day lapse together: 100 + 20 points.
            QCOMPARE(due[0].points, Currency::fromWhole(120));
            QCOMPARE(due[0].lapseDays, QList<QDate> {day("2026-03-01")});
            QCOMPARE(due[0].noticeDays, QList<int> {60});
        }
        m_senderTakes = false;
        QCOMPARE(run(day("2026-01-01")), 0); // not taken: nothing kept, tried again
        m_senderTakes = true;
        QCOMPARE(run(day("2026-01-01")), 1);
        QCOMPARE(run(day("2026-01-01")), 0);
        // a is at 45 days and was already told for 60; b, at 64, has not reached 60 yet.
        QCOMPARE(run(day("2026-01-15")), 0);
        QCOMPARE(run(day("2026-01-20")), 1); // b at 59 days
        QCOMPARE(run(day("2026-01-31")), 1); // a at 29 days
        QCOMPARE(run(day("2026-02-01")), 0);
        QCOMPARE(m_handed, (QList<QStringList> {{"가"}, {"나"}, {"가"}}));
        // A run that missed a day still tells once, for the nearest notice day.
        QCOMPARE(run(day("2026-03-19")), 1);
        QCOMPARE(m_handed.last(), QStringList {"나"});
        QCOMPARE(run(day("2026-03-19")), 0);
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_LAPSENOTICES WHERE NOTICEDAYS = 3").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLapseNotices)
#include "tst_lapsenotices.moc"
