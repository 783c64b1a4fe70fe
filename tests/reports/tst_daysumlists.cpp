/*
 * Changes a sales ledger by inserts, updates and deletes, then reads the same period twice, once
 * by grouping the ledger and once through openList(), and compares the rows as text. The main test
 * shares one database among its data rows, so each row removes its own sales at the end and leaves
 * the one written before the sums existed. The other two tests use databases of their own: in one
 * a second connection holds the ledger during the fill, in the other the sums are dropped and must
 * come back at connect. Each test also asks daySumDisagreements() for differences between sums and
 * ledger.
 */
#include "Currency.h"
#include "Dataset.h"
#include "DormantCustomers.h"
#include "ReportLists.h"
#include "SalesDaySums.h"
#include "TDm.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using core::Currency;
using data::Dataset;
using namespace reports;

// The day and month lists read from the kept sums give, row for row and cell for cell, what grouping
// the ledger itself gives, whatever was written to the ledger and however.
class TestDaySumLists : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared before m_tr because members are destroyed in reverse order: the transaction has to
    // go before its connection, and the connection before the folder.
    std::unique_ptr<fb::Attachment> m_db;
    std::unique_ptr<fb::Transaction> m_tr;

    // Puts the type in front of the value, so a number 5 ("int:5") and a text 5 ("QString:5")
    // count as different, and NULL differs from an empty text.
    static QString cell(const QVariant &v)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        // Handled apart because QVariant's toString() has no text for a custom type unless a
        // converter is registered.
        if (v.userType() == qMetaTypeId<Currency>())
            return v.value<Currency>().toString();
        return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
    }

    // Field names go into each row's text, so a column that is renamed or out of place shows up as
    // a difference too.
    static QStringList rowsOf(Dataset &ds)
    {
        ds.fetchAll();
        QStringList rows;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < ds.fieldCount(); ++f)
                cells << ds.field(f).name + QLatin1Char('=') + cell(ds.value(r, f));
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }

    // The list as the ledger's own grouping gives it.
    QStringList fromLedger(ListKind kind, const Period &period)
    {
        Dataset ds(*m_tr);
        ds.setSelectSql(definition(kind).sql);
        ds.setParam(QStringLiteral("SDATE"), QDateTime(period.from, QTime(0, 0)));
        // The end is given as the midnight after the last day, so a sale at 23:59:59 on that day
        // still lies before it.
        ds.setParam(QStringLiteral("EDATE"), QDateTime(period.to.addDays(1), QTime(0, 0)));
        ds.open();
        return rowsOf(ds);
    }

    QStringList fromList(ListKind kind, const Period &period)
    {
        Dataset ds(*m_tr);
        openList(ds, kind, period);
        return rowsOf(ds);
    }

    // Writes the amount as both SSALEPAY and SCASHPAY, leaves SMIPAY NULL and gives 10 points. The
    // kind is a QVariant so that a test can pass NULL.
    void sale(int id, const QDateTime &when, const QVariant &amount, const QVariant &kind = QStringLiteral("판매"),
              int customer = 1)
    {
        sql::exec(*m_db,
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SMIPAY, "
                  "SBONUSPOINT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, customer, kind, when, amount, amount, QVariant(), 10});
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_db = m_folder.attach();
        sql::exec(*m_db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (1, '실버', '가')");
        sql::exec(*m_db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (2, '실버', '나')");
        // Rows from before the sums were kept: the fill at connect takes them.
        sale(900, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), 777);
        data::addSalesDaySums(*m_db);
        m_tr = std::make_unique<fb::Transaction>(*m_db);
        fb::Transaction probe(*m_db);
        fb::TransactionScope scope(probe);
        QVERIFY(data::salesDaySumsKept(probe));
    }

    void listsEqualTheLedger_data()
    {
        // The number picks the branch in the test; 0 has no branch and leaves the six basic sales
        // as they are.
        QTest::addColumn<int>("change");
        QTest::newRow("rows at both ends of the period and of the day") << 0;
        QTest::newRow("amounts with decimals and NULLs, a kind of NULL") << 1;
        QTest::newRow("edits that move rows and amounts, and one that moves nothing") << 2;
        QTest::newRow("a day whose rows are all deleted") << 3;
        QTest::newRow("a customer deleted for good") << 4;
    }
    void listsEqualTheLedger()
    {
        QFETCH(int, change);
        const auto at = [](int m, int d, int h, int min = 0) { return QDateTime(QDate(2024, m, d), QTime(h, min)); };
        // Sales 1 and 6 fall just outside 2024, one a second before it begins and one at the
        // moment it is over. Sales 2 and 5 sit on the inner edges. The three-year period takes in
        // all four.
        sale(1, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), 100);
        sale(2, at(1, 1, 0), 1000);
        sale(3, at(1, 1, 13), 2000, QStringLiteral("입금"));
        sale(4, at(3, 15, 10), 4000, QStringLiteral("선불"), 2);
        sale(5, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 8000);
        sale(6, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), 16000);
        switch (change) {
        case 1:
            sale(7, at(2, 2, 10), QVariant()); // every amount of the day NULL but the points
            sale(8, at(2, 3, 11), QStringLiteral("1000.55"));
            // Together with the next sale this makes exactly 1000.00 for the day: 1000.55 less
            // 0.55.
            sale(9, at(2, 3, 12), QStringLiteral("-0.55"), QVariant());
            break;
        case 2:
            // Sale 3 goes from January 1 to May 5 and from 2000 to 2500 in one statement, so the
            // old day must lose the old amount and the new day gain the new one.
            sql::exec(*m_db, "UPDATE TB_SALES SET SDATETIME = ?, SSALEPAY = 2500 WHERE SALESIDNO = 3", {at(5, 5, 5)});
            sql::exec(*m_db, "UPDATE TB_SALES SET SGJONG = '입금', SMIPAY = 30 WHERE SALESIDNO = 2");
            // The edit that moves nothing: only the hour changes, from 10 to 23, and the day stays
            // March 15.
            sql::exec(*m_db, "UPDATE TB_SALES SET SBIGO = 'memo', SDATETIME = ? WHERE SALESIDNO = 4", {at(3, 15, 23)});
            // Without a date the sale belongs to no day, so December 31 has to give it up.
            sql::exec(*m_db, "UPDATE TB_SALES SET SDATETIME = NULL WHERE SALESIDNO = 5");
            break;
        case 3:
            // Sales 2 and 3 are the only ones on January 1, so the day has to vanish from the list
            // instead of staying as a row of zeros.
            sql::exec(*m_db, "DELETE FROM TB_SALES WHERE SALESIDNO IN (2, 3)");
            break;
        case 4: {
            fb::Transaction tr(*m_db);
            deleteCustomerForGood(tr, 2, QStringLiteral("관리자"));
            // Puts the customer back under the same number, as initTestCase() made it.
            sql::exec(*m_db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (2, '실버', '나')");
            break;
        }
        default:
            break;
        }
        for (const Period &period : {Period {QDate(2024, 1, 1), QDate(2024, 12, 31)}, monthOf(QDate(2024, 3, 9)),
                                     Period {QDate(2023, 1, 1), QDate(2025, 12, 31)}}) {
            for (ListKind kind : {ListKind::DailySales, ListKind::MonthlySales}) {
                const QStringList ledger = fromLedger(kind, period);
                // Only the March period may be empty; for the others, two empty lists would
                // compare equal and prove nothing.
                QVERIFY(!ledger.isEmpty() || period.from.month() == 3);
                QCOMPARE(fromList(kind, period), ledger);
            }
        }
        // A snapshot shows ledger and sums as of the same moment while the two are compared.
        fb::Transaction tr(*m_db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        QCOMPARE(data::daySumDisagreements(tr), QStringList());
        scope.commit();
        // Frees the sale numbers for the next data row.
        sql::exec(*m_db, "DELETE FROM TB_SALES WHERE SALESIDNO < 900");
    }

    // Another counter writing the ledger while the sums are to be filled puts the fill off (the reports
    // group the ledger meanwhile) instead of missing its rows; the next connect fills them.
    void aLedgerHeldElsewherePutsTheFillOff()
    {
        TestFolder folder;
        folder.createDatabase();
        auto db = folder.attach();
        auto other = folder.attach();
        // Plays the other counter: its insert stays uncommitted while the first connection tries
        // to fill the sums.
        fb::Transaction holding(*other);
        holding.start();
        fb::Statement insert(holding, QStringLiteral("INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, "
                                                     "SSALEPAY) VALUES (1, 0, '판매', '2024-05-01 10:00', 500)"));
        insert.execute();

        // The test also fails if this warning does not come, so the fill has to report that it was
        // put off.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sales day sums not added"));
        QElapsedTimer waited;
        waited.start();
        data::addSalesDaySums(*db);
        // The holder commits only further down, so the fill must give up by itself instead of
        // waiting for it.
        QVERIFY2(waited.elapsed() < 8000, qPrintable(QString::number(waited.elapsed())));
        {
            fb::Transaction tr(*db);
            fb::TransactionScope scope(tr);
            QVERIFY(!data::salesDaySumsKept(tr));
        }
        holding.commit();
        data::addSalesDaySums(*db);
        fb::Transaction tr(*db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        QVERIFY(data::salesDaySumsKept(tr));
        QCOMPARE(data::daySumDisagreements(tr), QStringList());
        // Exactly one: the sale that held up the first fill is neither missed nor counted twice.
        QCOMPARE(sql::scalar(*db, "SELECT SUM(ROWCNT) FROM TB_SALES_DAYSUM").toInt(), 1);
    }

    // A database from before the sums (an old archive restored, say) gets them at the program's connect,
    // filled from its ledger; one that has them keeps them as they are.
    void connectMakesMissingSums()
    {
        StartedDataModule started;
        // Called before a second connection takes the tables away.
        started.dm().DataModuleDestroy();
        {
            auto db = started.folder.attach();
            // The trigger goes first, since Firebird refuses to drop a table that other objects
            // still depend on.
            sql::exec(*db, QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(data::kDaySumTrigger)));
            sql::exec(*db, QStringLiteral("DROP TABLE %1").arg(QLatin1String(data::kDaySumTable)));
            // Forty sales spread over nine days and two kinds, with the cash NULL in every fourth.
            // The amounts run from 100 to 4000 and add up to 100 * 820 = 82000, the total used at
            // the end.
            for (int i = 1; i <= 40; ++i)
                sql::exec(*db,
                          "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY) "
                          "VALUES (?, 0, ?, ?, ?, ?)",
                          {i, i % 3 ? "판매" : "입금", QDateTime(QDate(2024, 1, 1 + i % 9), QTime(i % 24, 0)), i * 100,
                           i % 4 ? QVariant(i * 100) : QVariant()});
        }
        QVERIFY(started.dm().ConnectDatabase());
        fb::Attachment &db = started.dm().Database();
        QCOMPARE(sql::scalar(db, "SELECT SUM(ROWCNT) FROM TB_SALES_DAYSUM").toInt(), 40);
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        QVERIFY(data::salesDaySumsKept(tr));
        QCOMPARE(data::daySumDisagreements(tr), QStringList());
        scope.commit();

        // Spoils one sum on purpose. January 2 holds sales 1, 10, 19, 28 and 37, all of one kind.
        // A connect that filled the sums again would bring back 82000, so 82001 shows they were
        // left alone.
        sql::exec(db, "UPDATE TB_SALES_DAYSUM SET SSALEPAY = SSALEPAY + 1 WHERE SDAY = '2024-01-02'");
        QVERIFY(started.dm().ConnectDatabase());
        QCOMPARE(sql::scalar(started.dm().Database(), "SELECT SUM(SSALEPAY) FROM TB_SALES_DAYSUM").value<Currency>(),
                 Currency::fromWhole(82000 + 1));
    }
};

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestDaySumLists)
#include "tst_daysumlists.moc"

