/*
 * Checks that the program's work can be done without a screen, at two depths. One test posts a
 * sale through Ledger inside this process and reads the sale and the customer row back with plain
 * SQL. The other copies the built program into a fresh test folder, runs it there as a child
 * process with no usable display, and judges it by its exit, its error text and the file it names.
 * Each test and each table row makes its own TestFolder and database, so nothing carries over
 * between them.
 */
#include "Ledger.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using core::Currency;

using namespace sales;

// What runs without a window runs without the widget stack: this program links only libraries that
// link no widgets (the build refuses it otherwise), and the program's commands start with no display
// and a platform plugin that does not exist.
class TestHeadless : public QObject
{
    Q_OBJECT

private slots:
    void aSaleIsPostedThroughTheLedger()
    {
        TestFolder folder;
        folder.createDatabase();
        const auto db = folder.attach();
        // The customer's totals start at zero, so after the sale they must equal the sale's own
        // amounts; counting the sale twice, or not at all, would show.
        sql::exec(*db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, "
                       "BONUSPOINT, ORDCNT) VALUES (7, '실버', '홍길동', '0007', 0, 0, 0, 0)");
        TCustInfo cust;
        cust.CustNo = 7;
        cust.CardNo = QStringLiteral("0007");
        cust.CustName = QStringLiteral("홍길동");
        TPayInfo pay;
        // The two payments add up to the sale: 20000 in cash and 10000 in MiPay make 30000. The
        // MiPay part is what MISUPAY must show below.
        pay.Salepay = Currency::fromWhole(30000);
        pay.CashPay = Currency::fromWhole(20000);
        pay.MiPay = Currency::fromWhole(10000);
        pay.BonusPoint = Currency::fromWhole(300);
        Ledger ledger(*db, QStringLiteral("김점원"));
        const int id = ledger.InsertSales(cust, pay, QDate(2024, 3, 1), QStringLiteral("커피"), {}, false, false);

        // value(0) on an empty result gives an empty map, so a sale that was not stored fails the
        // comparisons instead of crashing the test.
        const QVariantMap row = sql::rows(*db, "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {id}).value(0);
        QCOMPARE(row.value("SGJONG").toString(), kSaleKind);
        QCOMPARE(row.value("SCUSTIDNO").toInt(), 7);
        QCOMPARE(row.value("SSALEPAY").value<Currency>(), Currency::fromWhole(30000));
        QCOMPARE(row.value("SDAMDANG").toString(), QStringLiteral("김점원"));
        const QVariantMap customer = sql::rows(*db, "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 7").value(0);
        QCOMPARE(customer.value("TOTAMOUNT").value<Currency>(), Currency::fromWhole(30000));
        QCOMPARE(customer.value("MISUPAY").value<Currency>(), Currency::fromWhole(10000));
        QCOMPARE(customer.value("BONUSPOINT").value<Currency>(), Currency::fromWhole(300));
        QCOMPARE(customer.value("ORDCNT").toInt(), 1);
    }

    void commandsNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output"); // a file the command names on its output; empty: none
        QTest::newRow("check-ledger") << QStringList {"--check-ledger"} << QString();
        QTest::newRow("backup") << QStringList {"--backup", "saved"} << "zip";
        QTest::newRow("export") << QStringList {"--export", "customers", "list.csv"} << "csv";
    }
    void commandsNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        TestFolder folder;
        folder.createDatabase();
        // The copy stands in the test folder's program directory because a copied program keeps
        // its files beside itself; run from the build tree, it would not find this database.
        const QString exe = folder.paths().inProgramDir(QStringLiteral("kelvopnt"));
        QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM_FILE), exe));

        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // A program that made a QGuiApplication would abort on this.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        env.insert(QStringLiteral("KELVO_BACKUP_PASSWORD"), QStringLiteral("pw"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.root());
        p.start(exe, arguments);
        // False if the program never started or still runs after 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash; an abort over the
        // platform plugin ends here.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("platform")), qPrintable(err));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (!output.isEmpty()) {
            QCOMPARE(QFileInfo(out).suffix(), output);
            // A relative name is resolved against the folder the child ran in, not this test's
            // own; an absolute one is left as it is.
            QVERIFY(QFileInfo(QDir(folder.root()).absoluteFilePath(out)).size() > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
