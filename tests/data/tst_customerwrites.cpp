/*
 * Runs two connections to one customer database against each other, once on the embedded file and
 * once through a private server. In the first test, one counter holds a customer's record open
 * while the other posts a sale, and saving the record must keep that sale in the totals. In the
 * second, both sides save a card number, and a number already claimed must be refused. Each row
 * calls newDatabase first, because it makes the folder and the process-wide install settings that
 * the counters then connect with; cleanup drops both again.
 */
#include "CustomerChange.h"
#include "Customers.h"
#include "InstallSettings.h"
#include "Ledger.h"
#include "LedgerCheck.h"
#include "PrivateFbServer.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"

#include <QTest>
#include <QThread>

using core::Currency;
using core::InstallSettings;
using core::installSettings;
using core::logInInfo;
using core::setInstallSettings;
using data::Dataset;
using data::openProgramDatabase;

using namespace sales;

// Two counters' data modules on one database, the embedded file or a server: what one counter saves
// of a customer's record never takes back what the other posted meanwhile.
class TestCustomerWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateFbServer> m_server;
    // Holds the database of the current row. Null until newDatabase runs, so startedCounter must
    // not be called before it.
    std::unique_ptr<TestFolder> m_folder;

    // Builds one counter's data module with its own connection to the row's database. Failures end
    // in qFatal because QVERIFY returns without a value and so cannot be used in a function that
    // returns one.
    std::unique_ptr<TDm> startedCounter()
    {
        auto dm = std::make_unique<TDm>(m_folder->paths());
        reportThroughMessageBoxes(*dm);
        dm->setProgramEnd([](int) { qFatal("the program was ended"); });
        if (!dm->DataModuleCreate())
            qFatal("the data module did not start");
        return dm;
    }

    // A fresh database, on the server when asked.
    void newDatabase(bool onServer)
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->createDatabase();
        // Starts from the present settings so that only the three database fields change. They are
        // set for embedded rows too, where they become empty.
        InstallSettings install = installSettings();
        install.database = onServer ? m_server->location(m_folder->paths().databaseFile()) : QString();
        install.databaseUser = onServer ? QStringLiteral("SYSDBA") : QString();
        install.databasePassword = onServer ? m_server->password() : QString();
        setInstallSettings(install);
    }

private slots:
    void initTestCase()
    {
        // One server serves all rows. If it does not start, Qt Test runs none of the test
        // functions.
        m_server = std::make_unique<PrivateFbServer>();
        QVERIFY2(m_server->started(), qPrintable(m_server->error()));
        logInInfo().FUserName = QStringLiteral("마스터");
        logInInfo().FLevel = 1;
    }
    // Runs after each row, when the counters, being locals of the test function, are already gone
    // and no longer use the folder.
    void cleanup()
    {
        m_folder.reset();
        setInstallSettings(InstallSettings());
    }

    // Counter B has X's record open; counter A posts a sale of 10,000 to X; B saves its change.
    void savedRecordKeepsTheOtherCountersPosting_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("change"); // what B changes: "mobile", "dormancy" or "total"
        for (const bool onServer : {false, true}) {
            const char *where = onServer ? "server" : "embedded";
            QTest::addRow("%s, mobile number", where) << onServer << "mobile";
            QTest::addRow("%s, set dormant", where) << onServer << "dormancy";
            // The owner's deliberate correction of a total stands as typed; the other totals move.
            QTest::addRow("%s, total typed by the owner", where) << onServer << "total";
        }
    }
    void savedRecordKeepsTheOtherCountersPosting()
    {
        QFETCH(bool, onServer);
        QFETCH(QString, change);
        newDatabase(onServer);
        const auto counterA = startedCounter();
        const auto counterB = startedCounter();
        const int custNo = sql::addCustomer(counterA->Database(), {{"CUSTNAME", QStringLiteral("홍길동")},
                                                                   {"HP", QStringLiteral("010-1111-2222")}});
        TCustInfo cust;
        cust.CustNo = custNo;
        // A first sale, so that B reads totals that are not zero: 3,000 paid, 150 points, one
        // order.
        TPayInfo earlier;
        earlier.Salepay = earlier.CashPay = Currency::fromWhole(3000);
        earlier.BonusPoint = Currency::fromWhole(150);
        Ledger(counterA->Database(), QStringLiteral("점원")).InsertSales(cust, earlier, QDate(2024, 5, 1), "상품", {}, false, false);

        Dataset &recordAtB = counterB->dtCustomer();
        // Has to come after the first sale and before the second, so that B's copy is out of date
        // by exactly one sale.
        QVERIFY(counterB->reopenCustomerAndLedger());
        QVERIFY(recordAtB.locate(QStringLiteral("CUSTOMERIDNO"), custNo));
        recordAtB.edit(); // the record form opens on X

        TPayInfo sale;
        sale.Salepay = sale.CashPay = Currency::fromWhole(10000);
        sale.MiPay = Currency::fromWhole(2000);
        sale.BonusPoint = Currency::fromWhole(500);
        // B's record is already in edit state and still holds a total of 3,000. If post wrote back
        // the whole record, this sale would vanish from the totals.
        Ledger(counterA->Database(), QStringLiteral("점원")).InsertSales(cust, sale, QDate(2024, 5, 2), "상품", {}, false, false);

        if (change == "mobile") {
            recordAtB.setValue(QStringLiteral("HP"), QStringLiteral("010-3333-4444"));
        } else if (change == "dormancy") {
            // As the customer list's deletion sets a customer dormant.
            recordAtB.setValue(QStringLiteral("DORMANCY"), 1);
            recordAtB.setValue(QStringLiteral("DORMTIME"), QDateTime::currentDateTime());
            recordAtB.setValue(QStringLiteral("LOGIN"), logInInfo().FUserName);
        } else {
            // Matches neither B's old 3,000 nor the true 13,000, so the stored value shows whose
            // figure won.
            recordAtB.setValue(QStringLiteral("TOTAMOUNT"), QVariant::fromValue(Currency::fromWhole(55555)));
        }
        recordAtB.post();

        fb::Attachment &db = counterA->Database();
        // Read through A's connection, so it shows what B really committed and not what B's
        // dataset holds.
        const QVariantMap stored
            = sql::rows(db, "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {custNo}).value(0);
        const LedgerCheck check = checkLedger(db);
        QVERIFY(check.orphans.isEmpty());
        // A typed total must disagree with the ledger, which still adds up to 3,000 + 10,000 =
        // 13,000. That has to be the only mismatch, with the other totals equal to their ledger
        // sums.
        if (change == "total") {
            QCOMPARE(stored.value("TOTAMOUNT").value<Currency>(), Currency::fromWhole(55555));
            QCOMPARE(check.mismatches.size(), 1);
            const TotalsMismatch &m = check.mismatches.first();
            QCOMPARE(m.ledgerTotAmount, Currency::fromWhole(13000));
            QCOMPARE(m.misuPay, m.ledgerMisuPay);
            QCOMPARE(m.bonusPoint, m.ledgerBonusPoint);
            QCOMPARE(m.ordCnt, m.ledgerOrdCnt);
        } else {
            QVERIFY2(check.clean(), qPrintable(describe(check).join('\n')));
            QCOMPARE(stored.value("TOTAMOUNT").value<Currency>(), Currency::fromWhole(13000));
        }
        // These hold for all three changes, since B touched none of them: 2,000 unpaid from the
        // second sale, 150 + 500 = 650 points, two orders.
        QCOMPARE(stored.value("MISUPAY").value<Currency>(), Currency::fromWhole(2000));
        QCOMPARE(stored.value("BONUSPOINT").value<Currency>(), Currency::fromWhole(650));
        QCOMPARE(stored.value("ORDCNT").toInt(), 2);
        QCOMPARE(stored.value("HP").toString(),
                 change == "mobile" ? QStringLiteral("010-3333-4444") : QStringLiteral("010-1111-2222"));
        QCOMPARE(stored.value("DORMANCY").toBool(), change == "dormancy");
        // B now shows the row as stored, A's sale included (a dormant customer leaves B's list).
        if (change == "dormancy") {
            // The row has left B's open list, so its values can no longer be compared through the
            // dataset.
            QCOMPARE(recordAtB.findRow(QStringLiteral("CUSTOMERIDNO"), custNo), -1);
        } else {
            QCOMPARE(recordAtB.value(QStringLiteral("CUSTOMERIDNO")).toInt(), custNo);
            QCOMPARE(recordAtB.value(QStringLiteral("TOTAMOUNT")), stored.value("TOTAMOUNT"));
            QCOMPARE(recordAtB.value(QStringLiteral("BONUSPOINT")), stored.value("BONUSPOINT"));
        }
    }

    // Counter A saves card number 0001234 and has not committed yet when counter B saves a card
    // number: B waits for A, and is refused when the number is the same.
    void sameNewCardNumberAtTwoCounters_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("newCustomerAtB"); // else B gives the number to a customer it has
        QTest::addColumn<bool>("atOnce"); // else A committed before B saved
        QTest::addColumn<QString>("cardAtB");
        // Expected outcome: true where B's number equals the one A claims, whether or not A has
        // committed by then.
        QTest::addColumn<bool>("refused");
        for (const bool onServer : {false, true}) {
            const char *where = onServer ? "server" : "embedded";
            QTest::addRow("%s, new customer, same number at once", where) << onServer << true << true << "0001234" << true;
            QTest::addRow("%s, customer's new number, same at once", where)
                << onServer << false << true << "0001234" << true;
            QTest::addRow("%s, new customer, number saved before", where)
                << onServer << true << false << "0001234" << true;
            QTest::addRow("%s, new customer, another number at once", where)
                << onServer << true << true << "0005678" << false;
        }
    }
    void sameNewCardNumberAtTwoCounters()
    {
        QFETCH(bool, onServer);
        QFETCH(bool, newCustomerAtB);
        QFETCH(bool, atOnce);
        QFETCH(QString, cardAtB);
        QFETCH(bool, refused);
        newDatabase(onServer);
        const auto counterB = startedCounter();
        const int existing = sql::addCustomer(counterB->Database(), {{"CUSTNAME", QStringLiteral("김철수")}});
        // B's rows are read before A inserts anything, so they cannot reveal A's number. The clash
        // has to be found when B posts.
        QVERIFY(counterB->reopenCustomerAndLedger());
        Dataset &customers = counterB->dtCustomer();
        if (newCustomerAtB) {
            customers.append();
            customers.setValue(QStringLiteral("GROUPNAME"), QStringLiteral("실버"));
            customers.setValue(QStringLiteral("CUSTNAME"), QStringLiteral("이영희"));
        } else {
            QVERIFY(customers.locate(QStringLiteral("CUSTOMERIDNO"), existing));
            customers.edit();
        }
        customers.setValue(QStringLiteral("CARDNO"), cardAtB);

        // Counter A, its save written and its number claimed, commits a moment later.
        fb::Attachment counterA;
        openProgramDatabase(counterA, m_folder->paths());
        fb::Transaction saveAtA(counterA);
        // The braces end the statement before the transaction is handed to the thread that commits
        // it.
        saveAtA.start();
        {
            fb::Statement insert(saveAtA, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARDNO) "
                                          "VALUES (GEN_ID(GEN_TB_CUSTOMER_IDNO, 1), '실버', '홍길동', '0001234') "
                                          "RETURNING CUSTOMERIDNO");
            insert.execute();
            insert.next();
            // Claimed in the same transaction as the insert, so the row and its claim become
            // visible together at the commit.
            data::claimCardNumber(saveAtA, QStringLiteral("0001234"), insert.value(0));
        }
        // The commit needs its own thread because post blocks this one while it waits for A. The
        // 300 ms let post begin while A's transaction is still open.
        std::unique_ptr<QThread> commitAtA(QThread::create([&] {
            QThread::msleep(300);
            saveAtA.commit();
        }));
        commitAtA->start();
        // With the thread finished, A's number is already committed when B posts, so B has nothing
        // to wait for.
        if (!atOnce)
            QVERIFY(commitAtA->wait(5000));

        bool wasRefused = false;
        try {
            customers.post();
        } catch (const data::CardNumberTaken &e) {
            wasRefused = true;
            QCOMPARE(e.message(), QStringLiteral("입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "));
        }
        // The thread uses saveAtA by reference, so it must end before this function does. Where it
        // was already waited for, this returns at once.
        QVERIFY(commitAtA->wait(5000));
        QCOMPARE(wasRefused, refused);
        // A refused post leaves the dataset in the state it had, so the user can change the number
        // and save again. Only an accepted one returns to Browse.
        QCOMPARE(customers.state(), refused ? (newCustomerAtB ? Dataset::State::Insert : Dataset::State::Edit)
                                            : Dataset::State::Browse);
        fb::Attachment &db = counterB->Database();
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = '0001234'").toInt(), 1);
        // One row in either case: A's when B was refused, B's own when its number 0005678 was
        // accepted.
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = ?", {cardAtB}).toInt(), 1);
        // The customer B began with and A's new one make 2. An accepted new customer at B makes 3.
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM TB_CUSTOMER").toInt(), refused || !newCustomerAtB ? 2 : 3);
    }
};

// Runs with a QCoreApplication, so no display is needed. Code reached from here must not create a
// widget, which Qt answers by aborting.
QTEST_GUILESS_MAIN(TestCustomerWrites)
#include "tst_customerwrites.moc"
