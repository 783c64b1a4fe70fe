/*
 * Runs the built program as a separate process in a test folder and checks its exit code, its
 * output and the files and rows it leaves. A test fills the folder's database over its own
 * attachment, closes that, calls run() and, where the data matters, attaches again to look. The
 * attachment has to be gone first because an embedded database file is open to one process at a
 * time. The exit codes tested are 0 for success, 1 for a finding or a refused argument, and 2 for
 * an unknown option or a database that cannot be opened.
 */
#include "IniFile.h"
#include "Journal.h"
#include "PhoneDigits.h"
#include "PrivateFbServer.h"
#include "SalesDaySums.h"
#include "ShopRulesTable.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using core::Currency;
using core::IniFile;

// The program's work without a window, run as a shop owner or a scheduled job runs it.
class TestCommandLine : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Puts a copy of the program into the folder's program directory on the first call and reuses
    // it on later ones, so each test runs against its own folder's files. Ends the whole test run
    // at once if the copy or the start fails or the program takes longer than 60 seconds.
    static Run run(const TestFolder &folder, const QStringList &args)
    {
        const QString exe = folder.paths().inProgramDir(QStringLiteral("kelvopnt"));
        if (!QFile::exists(exe) && !QFile::copy(QStringLiteral(KELVO_PROGRAM_FILE), exe))
            qFatal("cannot copy the program");
        QProcess p;
        p.start(exe, args);
        if (!p.waitForFinished(60000))
            qFatal("the program did not end");
        // A crash gives -1 instead of the platform's value, so it cannot pass for one of the
        // expected codes 0, 1 and 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void helpListsTheOptions()
    {
        TestFolder folder;
        const Run r = run(folder, {"--help"});
        QCOMPARE(r.exitCode, 0);
        for (const char *option : {"--check-ledger", "--check-journal", "--journal", "--backup", "--export",
                                   "--review-grades", "--apply", "--expire-points", "--lapse-notices", "--help",
                                   "customers", "receivables", "birthdays", "sales", "daily-sales", "monthly-sales",
                                   "dormant"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
        // An option that does not exist ends with 2, unlike a known option with a bad value, which
        // ends with 1 in the tests below.
        QCOMPARE(run(folder, {"--no-such-option"}).exitCode, 2);
    }

    void exportWritesAListOrSaysWhyNot()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            // The inner scope closes this attachment before the program is started, or the program
            // would find the file in use.
            auto db = folder.attach();
            sql::exec(
                *db,
                "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, MISUPAY) VALUES (1, '실버', '가', 1500)");
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY) "
                      "VALUES (1, 1, '판매', '2024-02-29 23:59:00', 1500)");
        }
        const QString csv = folder.root() + QStringLiteral("/owing.csv");
        Run r = run(folder, {"--export", "receivables", csv});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), csv);
        QVERIFY(QString::fromUtf8(fileBytes(csv)).contains(QStringLiteral("합계,,")));
        // The file name's ending picks the format: .csv gives text, .xls a binary workbook, and
        // .pdf is refused below.
        const QString xls = folder.root() + QStringLiteral("/months.xls");
        r = run(folder, {"--export", "monthly-sales", xls, "--from", "2024-01-01", "--to", "2024-02-29"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(fileBytes(xls).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))); // a compound file
        r = run(folder, {"--export", "goods", csv});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("알 수 없는 목록")));
        QCOMPARE(run(folder, {"--export", "sales", folder.root() + "/a.pdf"}).exitCode, 1);
    }

    // isql run on the database file, as somebody with the file would change the journal behind the
    // program's back: the check names the first entry whose link broke, the ledger check says so too.
    void checkJournalNamesWhatWasChangedBehindItsBack_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("named");
        // Each row spoils one of the four entries numbered 1 to 4. A changed content or operator
        // no longer fits the entry's link, while a deleted entry is named as missing by its own
        // number.
        QTest::newRow("changed") << "UPDATE TB_JOURNAL SET CHANGES = '적립P 0' WHERE SEQ = 2;" << "2번 항목의 연결";
        QTest::newRow("deleted") << "DELETE FROM TB_JOURNAL WHERE SEQ = 3;" << "3번 항목이 없습니다";
        QTest::newRow("operator changed") << "UPDATE TB_JOURNAL SET OPNAME = '사장' WHERE SEQ = 4;" << "4번 항목의 연결";
    }
    void checkJournalNamesWhatWasChangedBehindItsBack()
    {
        QFETCH(QString, statement);
        QFETCH(QString, named);
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            data::addJournal(*db);
            // Four entries, each committed in a transaction of its own, so there are entries
            // before and after SEQ 2 and 3, and SEQ 4 is the last one.
            for (int i = 0; i < 4; ++i) {
                fb::Transaction tr(*db);
                fb::TransactionScope scope(tr);
                data::appendJournal(tr, {data::JournalKind::LogIn, {}, {}, QString::number(i)}, QStringLiteral("점원"));
                scope.commit();
            }
        }
        // The untouched journal has to pass first; only then does the finding after the change
        // come from the statement.
        Run r = run(folder, {"--check-journal"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("변경 내역의 연결이 모두 맞습니다."));

        QProcess isql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes isql use the Firebird set-up that the folder's paths name, rather than a
        // system-wide one.
        env.insert(QStringLiteral("FIREBIRD"), folder.paths().firebirdRoot());
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        // -ch UTF8 matches the bytes written below, so the Korean text in the statements reaches
        // the database intact.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                               folder.paths().databaseFile()});
        QVERIFY(isql.waitForStarted());
        // isql reads the script from standard input. QUIT rolls back what is not yet committed, so
        // COMMIT has to come before it; closing the channel afterwards gives isql an end of file
        // as well.
        isql.write((statement + QStringLiteral("\nCOMMIT;\nQUIT;\n")).toUtf8());
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        const QString said = QString::fromUtf8(isql.readAll());
        // isql goes on after a failed statement, so a good exit code alone does not prove the
        // change was made; its output is searched too.
        QVERIFY2(isql.exitCode() == 0 && !said.contains(QLatin1String("Statement failed")), qPrintable(said));

        r = run(folder, {"--check-journal"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(named), qPrintable(r.out));
        r = run(folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(named), qPrintable(r.out));
    }

    // The journal written for a scheduled job: the period's entries of one customer, newest first.
    void journalWritesTheListOfACustomer()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            data::addJournal(*db);
            // Entries 1 and 3 belong to customer 7 and entry 2 to customer 8, so the filtered list
            // must hold 3 and then 1.
            for (int custNo : {7, 8, 7}) {
                fb::Transaction tr(*db);
                fb::TransactionScope scope(tr);
                data::appendJournal(tr, {data::JournalKind::CustomerChange, custNo, {},
                                         QStringLiteral("CUSTNAME 고객%1").arg(custNo)},
                                    QStringLiteral("점원"));
                scope.commit();
            }
        }
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString csv = folder.root() + QStringLiteral("/journal.csv");
        Run r = run(folder, {"--journal", csv, "--from", today, "--to", today, "--customer", "7"});
        QCOMPARE(r.exitCode, 0);
        // Lines end in CR LF; dropping empty parts removes the piece after the last line end.
        const QStringList lines = QString::fromUtf8(fileBytes(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // titles and two entries
        QVERIFY2(lines[0].contains(QStringLiteral("변경 내용")) && lines[0].contains(QStringLiteral("작업자")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("3,")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("1,")) && lines[2].contains(QStringLiteral("고객 정보 변경")),
                 qPrintable(lines[2]));
        // A period starting tomorrow has no entries: still a success, and the file is written anew
        // with only the title line.
        r = run(folder, {"--journal", csv, "--from", QDate::currentDate().addDays(1).toString(Qt::ISODate), "--to",
                         QDate::currentDate().addDays(1).toString(Qt::ISODate)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(fileBytes(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);
        // A customer that is no number and a file ending that is not supported are both refused
        // with 1.
        QCOMPARE(run(folder, {"--journal", csv, "--customer", "x"}).exitCode, 1);
        QCOMPARE(run(folder, {"--journal", folder.root() + "/a.pdf"}).exitCode, 1);
    }

    void checkLedgerReportsDisagreementsAndChangesNothing()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            // 1 agrees with its ledger (a sale of 1000.50 counts as 1001), 2 does not, and a row of
            // customer 9, who does not exist. A sale of nobody (customer 0) is no finding.
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                      "ORDCNT) VALUES (1, '실버', '가', 1001, 0, 50, 1)");
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                      "ORDCNT) VALUES (2, '골드', '나', 5000, 300, 0, 2)");
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SSALEPAY, SBONUSPOINT) "
                      "VALUES (1, 1, '판매', 1000.50, 50)");
            sql::exec(*db, "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SSALEPAY) VALUES (2, 2, '판매', 4000)");
            sql::exec(*db, "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SSALEPAY) VALUES (3, 9, '판매', 10)");
            sql::exec(*db, "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SSALEPAY) VALUES (4, 0, '판매', 10)");
            // A total that is no number disagrees even with an empty ledger; a row naming nobody is an orphan.
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                      "ORDCNT) VALUES (3, '실버', '다', 0, NULL, 0, 0)");
            sql::exec(*db, "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SSALEPAY) VALUES (5, NULL, '판매', 10)");
        }
        const Run r = run(folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two customers, two ledger rows without a customer and the summary; the sale of customer
        // 0 gets no line.
        QCOMPARE(lines.size(), 5);
        // Only the fields that differ are listed. Customer 2 has one sale of 4000 with nothing
        // unpaid, against a stored 5000, 300 and 2 orders; its BONUSPOINT of 0 agrees and is left
        // out.
        QCOMPARE(lines[0],
                 QStringLiteral("고객 2 (나): TOTAMOUNT 5000 (원장 4000), MISUPAY 300 (원장 0), ORDCNT 2 (원장 1)"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("고객 3 (다)")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("원장 3 (판매 "))
                     && lines[2].endsWith(QStringLiteral("없는 고객 9의 내역")),
                 qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith(QStringLiteral("원장 5 (판매 ")) && lines[3].endsWith(QStringLiteral("없는 고객 (없음)의 내역")),
                 qPrintable(lines[3]));
        QCOMPARE(lines[4], QStringLiteral("일치하지 않는 고객 2명, 고객이 없는 원장 2건"));
        // Looks at the data again: the check must have reported 5000 against 4000 without writing
        // the ledger's value or deleting the orphans.
        auto db = folder.attach();
        QCOMPARE(sql::scalar(*db, "SELECT TOTAMOUNT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2").value<Currency>(),
                 Currency::fromWhole(5000));
        QCOMPARE(sql::scalar(*db, "SELECT COUNT(*) FROM TB_SALES").toInt(), 5);

        // Settles each finding by hand. Sale 4 of customer 0 stays, which shows that it does not
        // spoil a clean result.
        sql::exec(*db, "UPDATE TB_CUSTOMER SET TOTAMOUNT = 4000, MISUPAY = 0, ORDCNT = 1 WHERE CUSTOMERIDNO = 2");
        sql::exec(*db, "UPDATE TB_CUSTOMER SET MISUPAY = 0 WHERE CUSTOMERIDNO = 3");
        sql::exec(*db, "DELETE FROM TB_SALES WHERE SALESIDNO IN (3, 5)");
        db.reset();
        const Run clean = run(folder, {"--check-ledger"});
        QCOMPARE(clean.exitCode, 0);
        QCOMPARE(clean.out.trimmed(), QStringLiteral("원장과 고객 합계가 모두 일치합니다."));
    }

    // Where the telephone digits are kept, the check compares them with the numbers too.
    void checkLedgerReportsTelephoneDigitsThatDisagree()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            // Comes before the inserts: plain SQL then has to keep the digits table filled, as the
            // first check confirms.
            data::addPhoneDigits(*db);
            sql::exec(*db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP) VALUES (1, '실버', '가', "
                           "'010-1234-5678')");
            sql::exec(*db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP) VALUES (2, '실버', '나', "
                           "'010-8765-4321')");
        }
        const Run clean = run(folder, {"--check-ledger"});
        QCOMPARE(clean.exitCode, 0);
        QCOMPARE(clean.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList {QStringLiteral("원장과 고객 합계가 모두 일치합니다."),
                               QStringLiteral("전화번호 검색표가 고객의 전화번호와 모두 일치합니다.")}));
        {
            auto db = folder.attach();
            // 4321 is the end of customer 2's number, so one of that customer's digit rows goes
            // missing while the number itself stays.
            sql::exec(*db, QStringLiteral("DELETE FROM %1 WHERE CUSTOMERIDNO = 2 AND RUN = 4321")
                               .arg(QLatin1String(data::kPhoneDigitsTable)));
        }
        const Run r = run(folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1),
                 (QStringList {QStringLiteral("고객 2: 전화번호 검색표가 고객의 전화번호와 다릅니다"),
                               QStringLiteral("전화번호 검색표가 다른 고객 1명")}));
    }

    // The check's parts read side by side, each on a connection of its own: a finding of each is still
    // named, in the same order as ever.
    void checkLedgerNamesAFindingOfEveryPart()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            data::addPhoneDigits(*db);
            data::addSalesDaySums(*db);
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                      "ORDCNT) VALUES (1, '실버', '가', '010-1234-5678', 900, 0, 0, 1)");
            // This one sale is the ledger of 1000 that the customer's stored 900 and the altered
            // day sum are measured against.
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY) "
                      "VALUES (1, 1, '판매', '2024-03-01 10:00:00', 1000)");
            // Raises the day's sum from 1000 to 1005 without touching the sale.
            sql::exec(*db, QStringLiteral("UPDATE %1 SET SSALEPAY = SSALEPAY + 5").arg(QLatin1String(data::kDaySumTable)));
            sql::exec(*db, QStringLiteral("DELETE FROM %1 WHERE CUSTOMERIDNO = 1 AND RUN = 5678")
                               .arg(QLatin1String(data::kPhoneDigitsTable)));
        }
        const Run r = run(folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 1);
        // The order is fixed however the parts finish: customers, day sums, the summary of both,
        // then the telephone digits with a count of their own.
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList {QStringLiteral("고객 1 (가): TOTAMOUNT 900 (원장 1000)"),
                               QStringLiteral("일별 합계 2024-03-01 판매: SSALEPAY 1005 (원장 1000)"),
                               QStringLiteral("일치하지 않는 고객 1명, 고객이 없는 원장 0건, 원장과 다른 일별 합계 1건"),
                               QStringLiteral("고객 1: 전화번호 검색표가 고객의 전화번호와 다릅니다"),
                               QStringLiteral("전화번호 검색표가 다른 고객 1명")}));
    }

    // A database on a server: each command logs in with install.ini's account, as the program does,
    // and a wrong password is said in Korean.
    void commandsLogInToAServerDatabase()
    {
        PrivateFbServer server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        TestFolder folder;
        folder.createDatabase();
        {
            // Filled through the folder's own attachment; install.ini names the server only
            // afterwards, so the program is the one to log in there.
            auto db = folder.attach();
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, MISUPAY, ORDCNT) "
                      "VALUES (1, '실버', '가', 1500, 1500, 1)");
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SMIPAY) "
                      "VALUES (1, 1, '판매', '2024-02-29 23:59:00', 1500, 1500)");
        }
        IniFile install(folder.paths().installFileName());
        // From here on run() reaches the same file through the server, because the program reads
        // the location and account from install.ini.
        install.writeString("Install", "Database", server.location(folder.paths().databaseFile()));
        install.writeString("Install", "DatabaseUser", "SYSDBA");
        install.writeString("Install", "DatabasePassword", server.password());

        Run r = run(folder, {"--check-ledger"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("원장과 고객 합계가 모두 일치합니다."));
        const QString csv = folder.root() + QStringLiteral("/owing.csv");
        r = run(folder, {"--export", "receivables", csv});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QString::fromUtf8(fileBytes(csv)).contains(QStringLiteral("가")));
        // The backup prints the path of the file it wrote, which is how the test finds it.
        r = run(folder, {"--backup", folder.root() + QStringLiteral("/backups")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(r.out.trimmed()).isFile());

        {
            auto db = folder.attach();
            data::addShopRules(*db);
            sql::exec(*db, "UPDATE TB_SHOPRULES SET LAPSEMONTHS = 12");
            sql::exec(*db, "UPDATE TB_SALES SET SBONUSPOINT = 30 WHERE SALESIDNO = 1");
            sql::exec(*db, "UPDATE TB_CUSTOMER SET BONUSPOINT = 30 WHERE CUSTOMERIDNO = 1");
            // Sale 1 was inserted with its number written out, so the sequence is moved past it
            // before the program numbers a new row.
            sql::exec(*db, "ALTER SEQUENCE GEN_TB_SALES_IDNO RESTART WITH 10");
        }
        // Twelve months after the sale of 2024-02-29 are over on 2025-03-01, so its points are
        // due; the 1 printed is the number of rows posted.
        r = run(folder, {"--expire-points", "--date", "2025-03-01"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("1"));

        // The wrong password contains the right one, so the search for server.password() below
        // finds either of them in the error text.
        install.writeString("Install", "DatabasePassword", server.password() + "x");
        for (const QStringList &args : {QStringList {"--check-ledger"}, QStringList {"--export", "receivables", csv}}) {
            r = run(folder, args);
            QVERIFY(r.exitCode != 0);
            QVERIFY2(r.err.contains(QStringLiteral("서버가 계정을 받아들이지 않습니다")), qPrintable(r.err));
            QVERIFY2(!r.err.contains(server.password()), qPrintable(r.err));
        }
    }

    // The review prints what would change and changes nothing; with --apply it changes exactly that.
    void reviewGradesPrintsThenApplies()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, BONUSPOINT) VALUES "
                      "(1, '실버', '홍길동', 500)");
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, BONUSPOINT) VALUES "
                      "(2, '골드', '김영희', 0)");
            // Dated today at midnight, as the review is given no date: the sale falls into its
            // period whenever the test runs.
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY) VALUES "
                      "(1, 1, '판매', ?, 1234567)",
                      {QDateTime(QDate::currentDate(), QTime(0, 0))});
        }
        Run r = run(folder, {"--review-grades"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Compared whole, line ends included. Only customer 1 is named; customer 2 keeps 골드 with
        // no purchases.
        QCOMPARE(r.out, QStringLiteral("고객 1 (홍길동): 실버 → VIP, 구매금액 1,234,567원\n등급이 바뀔 고객 1명\n"));
        // The attachment is a temporary that ends with the comparison, so it does not block the
        // --apply run.
        QCOMPARE(sql::scalar(*folder.attach(), "SELECT GROUPNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").toString(),
                 "실버");

        r = run(folder, {"--review-grades", "--apply"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        auto db = folder.attach();
        QVERIFY2(r.out.endsWith(QStringLiteral("등급을 바꾼 고객 1명\n")), qPrintable(r.out));
        QCOMPARE(sql::scalar(*db, "SELECT LIST(GROUPNAME) FROM TB_CUSTOMER").toString(), "VIP,골드");
        // The change is recorded with 명령줄 as the one who made it, then the old grade and the new
        // one.
        QCOMPARE(
            sql::scalar(*db, "SELECT CHANGEDBY || ' ' || OLDGRADE || ' ' || NEWGRADE FROM TB_GRADECHANGES").toString(),
            "명령줄 실버 VIP");
        // A new grade leaves the collected points alone: still 500.
        QCOMPARE(sql::scalar(*db, "SELECT BONUSPOINT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").value<Currency>(),
                 Currency::fromWhole(500));
        QCOMPARE(run(folder, {"--review-grades", "--now"}).exitCode, 2);
    }

    // Off by default: nothing lapses. On: one row per customer, a second run the same day posts none.
    void expirePointsPostsTheLapsesOfTheDay()
    {
        TestFolder folder;
        folder.createDatabase();
        {
            auto db = folder.attach();
            // The totals match the one sale below: 1000 bought, 70 points, one order. The ledger
            // check at the end relies on that.
            sql::exec(*db,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, BONUSPOINT, ORDCNT, TOTAMOUNT, "
                      "MISUPAY) VALUES (1, '실버', '가', 70, 1, 1000, 0)");
            sql::exec(*db,
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SBONUSPOINT, "
                      "SUSEPOINT, SMIPAY) VALUES (1, 1, '판매', '2024-02-29 12:00:00', 1000, 70, 0, 0)");
            sql::exec(*db, "ALTER SEQUENCE GEN_TB_SALES_IDNO RESTART WITH 10");
        }
        Run r = run(folder, {"--expire-points", "--date", "2026-01-01"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("0"));
        // Month 13 is no date: refused with 1, and the count below shows that nothing was posted.
        QCOMPARE(run(folder, {"--expire-points", "--date", "2026-13-01"}).exitCode, 1);
        {
            auto db = folder.attach();
            QCOMPARE(sql::scalar(*db, "SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '소멸'").toInt(), 0);
            sql::exec(*db, "UPDATE TB_SHOPRULES SET LAPSEMONTHS = 12");
        }
        // The sale is 22 months old against a limit of 12, so one row takes the 70 points off.
        r = run(folder, {"--expire-points", "--date", "2026-01-01"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("1"));
        // The points are gone by now, so the same date finds nothing left to lapse.
        QCOMPARE(run(folder, {"--expire-points", "--date", "2026-01-01"}).out.trimmed(), QStringLiteral("0"));
        auto db = folder.attach();
        QCOMPARE(sql::scalar(*db, "SELECT BONUSPOINT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").value<Currency>(),
                 Currency());
        db.reset();
        // The posted row must account for the drop from 70 to 0, or the ledger and the customer's
        // total would disagree here.
        QCOMPARE(run(folder, {"--check-ledger"}).exitCode, 0);
    }

    void checkLedgerWithoutADatabase()
    {
        TestFolder folder;
        // No createDatabase() call, so there is nothing to check: 2, which keeps this apart from
        // the 1 for a finding.
        const Run r = run(folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!folder.paths().databaseFileExists()); // none made
    }

    // The embedded file is open in a running program: said so, nothing else happens.
    void checkLedgerWhileTheProgramHoldsTheDatabase()
    {
        // Holds the embedded file open in this process, so the started program is the second one
        // to ask for it.
        StartedDataModule running;
        const Run r = run(running.folder, {"--check-ledger"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(running.folder.paths().databaseFile()), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
