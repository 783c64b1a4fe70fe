#include "CustomerChange.h"
#include "Customers.h"
#include "LedgerCheck.h"
#include "LedgerWalk.h"
#include "PrivateFbServer.h"
#include "TDm.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Client.h"
#include "fb/EventListener.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

using core::AppError;
using core::Currency;
using data::databaseFailureAdvice;

using namespace sales;

namespace {

constexpr int kCustomers = 2;
constexpr int kStepsPerCounter = 500;
// Its presence makes a process a counter instead of the test run; its value carries the location
// and the seed.
const char *const kWorkerVariable = "KELVO_LEDGER_COUNTER";

fb::Attachment::Account sysdba(const QString &password)
{
    return {QStringLiteral("SYSDBA"), password};
}

// One counter of the walk, in a process of its own: "location seed" in the environment, the password
// on standard input.
int runCounter()
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(QLatin1Char(' '));
    char password[128] = {};
    if (!std::fgets(password, sizeof password, stdin))
        return 3;
    try {
        fb::Attachment db;
        db.open(args.value(0), sysdba(QString::fromUtf8(password).trimmed()));
        Ledger ledger(db, QStringLiteral("계산대"));
        LedgerWalk walk(kCustomers, args.value(1).toUInt());
        for (int step = 0; step < kStepsPerCounter; ++step)
            walk.step(ledger, db);
        std::printf("refused copies %d\n", walk.refusedCopies());
        return 0;
    } catch (const AppError &e) {
        std::printf("%s\n", qPrintable(e.message()));
        return 1;
    }
}

} // namespace

// Counters sharing one database on a Firebird server of the test's own.
class TestServerCounters : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateFbServer> m_server;
    TestFolder m_folder;

private slots:
    // Qt Test runs this once before the tests, and a failed check here keeps them from running.
    // The server must be up first because the tests reach the database through it.
    void initTestCase()
    {
        m_server = std::make_unique<PrivateFbServer>();
        QVERIFY2(m_server->started(), qPrintable(m_server->error()));
        m_folder.createDatabase();
    }

    // Two counters post, edit and delete on the same few customers at once: every posting lands and the
    // totals equal the ledger, also to the ledger check made while they post.
    void concurrentPostingsKeepTheTotals()
    {
        const QString location = m_server->location(m_folder.paths().databaseFile());
        fb::Attachment db;
        db.open(location, sysdba(m_server->password()));
        LedgerWalk::addCustomers(db, kCustomers);

        QProcess counters[2];
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kWorkerVariable, QStringLiteral("%1 %2").arg(location).arg(1000 + i));
            counters[i].setProcessEnvironment(env);
            counters[i].setProcessChannelMode(QProcess::MergedChannels);
            counters[i].start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(counters[i].waitForStarted());
            counters[i].write(m_server->password().toUtf8() + '\n');
            counters[i].closeWriteChannel();
        }
        // The ledger check, run again and again while they post, sees only committed postings whole.
        int checks = 0;
        QElapsedTimer running;
        running.start();
        while ((counters[0].state() != QProcess::NotRunning || counters[1].state() != QProcess::NotRunning)
               && running.elapsed() < 600000) {
            const LedgerCheck check = checkLedger(db);
            QVERIFY2(check.clean(), qPrintable(describe(check).join('\n')));
            ++checks;
            counters[0].waitForFinished(5);
            counters[1].waitForFinished(5);
        }
        QVERIFY(checks > 0);
        for (QProcess &counter : counters) {
            QVERIFY(counter.state() == QProcess::NotRunning || counter.waitForFinished(600000));
            const QString said = QString::fromUtf8(counter.readAll());
            QVERIFY2(counter.exitStatus() == QProcess::NormalExit && counter.exitCode() == 0, qPrintable(said));
            QVERIFY2(said.startsWith("refused copies"), qPrintable(said));
        }
        QVERIFY(sql::scalar(db, "SELECT COUNT(*) FROM TB_SALES").toInt() > 100);
        const QString wrong = ledgerDisagreements(db);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(orphanRows(db), 0);
    }

    // A posting committed at one counter reaches a counter listening for it, every time, within a
    // second; the listener's start alone is no posting.
    void aPostingReachesTheOtherCounters()
    {
        const QString location = m_server->location(m_folder.paths().databaseFile());
        fb::Attachment counterA, counterB;
        counterA.open(location, sysdba(m_server->password()));
        counterB.open(location, sysdba(m_server->password()));
        const int custNo = sql::addCustomer(counterA, {});
        fb::EventListener listener(counterB, data::kCustomerChangeEvent);
        QSignalSpy notified(&listener, &fb::EventListener::notified);
        listener.start();
        QVERIFY(!notified.wait(300));

        TCustInfo cust;
        cust.CustNo = custNo;
        TPayInfo pay;
        pay.Salepay = pay.CashPay = Currency::fromWhole(1000);
        for (int posting = 1; posting <= 2; ++posting) {
            Ledger(counterA, QStringLiteral("계산대")).InsertSales(cust, pay, QDate(2024, 5, 1), "상품", "", false, false);
            QVERIFY(notified.wait(1000));
            QCOMPARE(notified.count(), posting);
        }
    }

    // A customer row held by another counter beyond the lock wait: the posting is refused with its own
    // message, after the wait and not forever, and nothing of it is stored.
    void aHeldCustomerRefusesThePosting()
    {
        const QString location = m_server->location(m_folder.paths().databaseFile());
        fb::Attachment other, counter;
        other.open(location, sysdba(m_server->password()));
        counter.open(location, sysdba(m_server->password()));
        const int custNo = sql::addCustomer(counter, {});
        const int rowsBefore = sql::scalar(counter, "SELECT COUNT(*) FROM TB_SALES").toInt();
        fb::Transaction holding(other);
        holding.start();
        try {
            fb::Statement hold(holding,
                               QStringLiteral("UPDATE TB_CUSTOMER SET MEMO1 = 'held' WHERE CUSTOMERIDNO = :ID"));
            hold.bind("ID", custNo);
            hold.execute();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.message()));
        }

        TCustInfo cust;
        cust.CustNo = custNo;
        TPayInfo pay;
        pay.Salepay = pay.CashPay = Currency::fromWhole(1000);
        QElapsedTimer waited;
        waited.start();
        try {
            Ledger(counter, QStringLiteral("계산대")).InsertSales(cust, pay, QDate(2024, 5, 1), "상품", "", false, false);
            QFAIL("posted over a held customer row");
        } catch (const fb::Error &e) {
            QFAIL(qPrintable(e.message()));
        } catch (const PostingRefused &e) {
            QCOMPARE(e.reason(), PostingRefused::CustomerBusy);
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "다른 계산대에서 같은 고객을 처리하고 있어 처리하지 않았습니다.\r\n잠시 후 다시 하세요."));
        }
        QVERIFY(waited.elapsed() < 15000);
        holding.rollback();
        QCOMPARE(sql::scalar(counter, "SELECT COUNT(*) FROM TB_SALES").toInt(), rowsBefore);
    }

    // Each way a server connection fails is told apart, so that the operator hears the right cause.
    void connectionFailuresAreToldApart()
    {
        const QString file = m_folder.paths().databaseFile();
        fb::Attachment db;
        // Each case spoils one thing and keeps the rest valid: password, file, then port. The same
        // attachment is used throughout, so a failed open must leave it ready for another try.
        try {
            db.open(m_server->location(file), sysdba(m_server->password() + "x"));
            QFAIL("a wrong password was taken");
        } catch (const fb::Error &e) {
            QVERIFY2(e.isLoginRefused() && !e.isServerUnreachable() && !e.isMissingDatabase(), qPrintable(e.message()));
        }
        try {
            db.open(m_server->location(file + ".missing"), sysdba(m_server->password()));
            QFAIL("a missing database was opened");
        } catch (const fb::Error &e) {
            QVERIFY2(e.isMissingDatabase() && !e.isLoginRefused() && !e.isServerUnreachable(), qPrintable(e.message()));
        }
        const int closedPort = freeLoopbackPort();
        try {
            db.open(QStringLiteral("127.0.0.1/%1:%2").arg(closedPort).arg(file), sysdba(m_server->password()));
            QFAIL("a closed port answered");
        } catch (const fb::Error &e) {
            QVERIFY2(e.isServerUnreachable() && !e.isLoginRefused() && !e.isMissingDatabase(), qPrintable(e.message()));
        }
    }

    // The wire to a server is encrypted or there is no connection: a server that offers no encryption
    // is refused, and the operator is told what to set on it.
    void serverWithoutWireEncryptionIsRefused()
    {
        PrivateFbServer plain(QStringLiteral("Disabled"));
        QVERIFY2(plain.started(), qPrintable(plain.error()));
        fb::Attachment db;
        try {
            db.open(plain.location(m_folder.paths().databaseFile()), sysdba(plain.password()));
            QFAIL("connected without wire encryption");
        } catch (const fb::Error &e) {
            QVERIFY2(e.isWireCryptRefused() && !e.isLoginRefused(), qPrintable(e.message()));
            const QString advice = databaseFailureAdvice(e, m_folder.paths());
            QVERIFY2(advice.contains(QStringLiteral("WireCrypt 를 Enabled 또는 Required 로")), qPrintable(advice));
        }
    }
};

int main(int argc, char **argv)
{
    // Without this branch a child would run the whole test class and start children of its own.
    if (qEnvironmentVariableIsSet(kWorkerVariable)) {
        QCoreApplication app(argc, argv);
        return runCounter();
    }
    QCoreApplication app(argc, argv);
    TestServerCounters test;
    // QTEST_MAIN would normally supply this line, but this main is written by hand to make room
    // for the counter role.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_servercounters.moc"
