/*
 * Checks that what one database connection commits appears in another counter's main window
 * without any action there. Counter B is a TDm with a TFrmMain on it, and counter A is a second
 * connection that writes. init() places B on the customer, but B listens only once a test calls
 * listenForOtherCounters(), so a sale can fall before or after that moment. The server lives for
 * the whole class, while folder, database, data module and window are rebuilt for each test.
 */
#include "Customers.h"
#include "InstallSettings.h"
#include "Ledger.h"
#include "PrivateFbServer.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TFrmMain.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QTest>

using core::Currency;
using core::InstallSettings;
using core::installSettings;
using core::logInInfo;
using core::setInstallSettings;
using data::Dataset;

using namespace sales;

// Two counters on one database server: what one commits about a customer, the other shows by itself.
class TestOtherCounters : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateFbServer> m_server;
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TDm> m_counterB;
    std::unique_ptr<TFrmMain> m_window;
    // Given by addCustomer() in init(); both counters use it to address the same customer.
    int m_custNo = 0;

    fb::Attachment::Account account() const { return {QStringLiteral("SYSDBA"), m_server->password()}; }

    // Expects the install settings to name the test's server already, which init() sees to.
    // Failures use qFatal because QVERIFY returns without a value and cannot stand in a function
    // that returns one.
    std::unique_ptr<TDm> startedCounter()
    {
        auto dm = std::make_unique<TDm>(m_folder->paths());
        reportThroughMessageBoxes(*dm);
        dm->setProgramEnd([](int) { qFatal("the program was ended"); });
        if (!dm->DataModuleCreate())
            qFatal("no connection to the test's server");
        return dm;
    }

    // The connection is local and gone when the function returns, so counter B can learn of the
    // sale only through the server.
    void sellAtCounterA()
    {
        fb::Attachment counterA;
        counterA.open(installSettings().database, account());
        TCustInfo cust;
        cust.CustNo = m_custNo;
        TPayInfo pay;
        pay.Salepay = pay.CashPay = Currency::fromWhole(12000);
        pay.BonusPoint = Currency::fromWhole(600);
        Ledger(counterA, QStringLiteral("점원")).InsertSales(cust, pay, QDate::currentDate(), QStringLiteral("상품"), {}, false, false);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PrivateFbServer>();
        QVERIFY2(m_server->started(), qPrintable(m_server->error()));
        logInInfo().FLogined = true;
        logInInfo().FUserName = QStringLiteral("마스터");
        logInInfo().FLevel = 1;
    }

    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->createDatabase();
        InstallSettings install = installSettings();
        // The location goes through the server instead of naming the plain file, so that several
        // connections can work on the same database at once.
        install.database = m_server->location(m_folder->paths().databaseFile());
        install.databaseUser = account().user;
        install.databasePassword = account().password;
        setInstallSettings(install);
        {
            // The block closes this connection before counter B starts.
            fb::Attachment db;
            db.open(install.database, account());
            m_custNo = sql::addCustomer(db, {{"CUSTNAME", QStringLiteral("홍길동")}});
        }
        m_counterB = startedCounter();
        m_window = std::make_unique<TFrmMain>(*m_counterB, m_folder->paths());
        m_window->ApplyUserRights(true);
        // The tests read value() from the current row, so B has to stand on this customer from the
        // beginning.
        QVERIFY(m_counterB->dtCustomer().locate(QStringLiteral("CUSTOMERIDNO"), m_custNo));
    }

    void cleanup()
    {
        // The reverse of the order in init(): the window works on the data module, and the data
        // module has the database in the folder open.
        m_window.reset();
        m_counterB.reset();
        m_folder.reset();
    }

    // A sale at counter A: counter B, showing that customer, shows the new totals and ledger row
    // within a second, without anybody touching it; also a sale made before counter B listened (while
    // its operator logged in).
    void aSaleShowsAtTheOtherCounter_data()
    {
        QTest::addColumn<bool>("beforeListening");
        QTest::newRow("while listening") << false;
        QTest::newRow("before listening") << true;
    }
    void aSaleShowsAtTheOtherCounter()
    {
        QFETCH(bool, beforeListening);
        if (beforeListening)
            sellAtCounterA();
        m_window->listenForOtherCounters();
        if (!beforeListening)
            sellAtCounterA();

        const Dataset &customers = m_counterB->dtCustomer();
        // The macro runs the event loop while it polls, which lets the news arrive. The checks
        // after it are made once, so the points and the ledger row must be there as soon as the
        // total is.
        QTRY_COMPARE_WITH_TIMEOUT(customers.value("TOTAMOUNT").value<Currency>(), Currency::fromWhole(12000), 1000);
        QCOMPARE(customers.value("BONUSPOINT").value<Currency>(), Currency::fromWhole(600));
        QCOMPARE(customers.value("CUSTOMERIDNO").toInt(), m_custNo);
        QCOMPARE(m_counterB->dtSales().rowCount(), 1);
        QCOMPARE(m_counterB->dtSales().value("SSALEPAY").value<Currency>(), Currency::fromWhole(12000));
    }

    // The customer's record edited at counter A reaches counter B the same way.
    void aRecordEditShowsAtTheOtherCounter()
    {
        m_window->listenForOtherCounters();
        // Here counter A is a full data module, so the change goes through edit(), setValue() and
        // post() of its dataset instead of plain SQL.
        const std::unique_ptr<TDm> counterA = startedCounter();
        Dataset &customers = counterA->dtCustomer();
        QVERIFY(customers.locate(QStringLiteral("CUSTOMERIDNO"), m_custNo));
        customers.edit();
        customers.setValue(QStringLiteral("CUSTNAME"), QStringLiteral("홍길순"));
        customers.post();

        QTRY_COMPARE_WITH_TIMEOUT(m_counterB->dtCustomer().value("CUSTNAME").toString(), QStringLiteral("홍길순"),
                                  1000);
    }
};

QTEST_MAIN(TestOtherCounters)
#include "tst_othercounters.moc"
