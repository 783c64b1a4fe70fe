/*
 * Tests a database journal whose entries are chained by hash, so that a changed or deleted entry
 * can be found later. The first class gives each test a new database: postings through Ledger or
 * direct appendJournal calls write entries, raw SQL then reads or damages them, and checkJournal
 * says whether the chain still holds. The second class runs one database on a private Firebird
 * server and covers what needs several attachments or accounts: commit order, and the rights on
 * the journal table. Both lean on the head row in TB_JOURNAL_HEAD, which holds the last number
 * given out. The install settings, with the journal's secret, outlive a single test and so are
 * reset before each one of the first class.
 */
#include "Customers.h"
#include "InstallSettings.h"
#include "Journal.h"
#include "Ledger.h"
#include "PrivateFbServer.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

using core::Currency;
using data::JournalKind;

using namespace sales;

namespace {

const QString kClerk = QStringLiteral("김점원");

// The password belongs to the private server a test class has started, so it is passed in rather
// than fixed here.
fb::Attachment::Account sysdba(const QString &password)
{
    return {QStringLiteral("SYSDBA"), password};
}

// Sorted by SEQ because the tests pick entries by position: list[0] is the oldest, and the keys of
// each map are the column names.
QList<QVariantMap> entries(fb::Attachment &db)
{
    return sql::rows(db, "SELECT * FROM TB_JOURNAL ORDER BY SEQ");
}

// An empty answer means the chain is whole; otherwise the text names the broken place. The check
// runs in a transaction of its own, so it sees committed entries and none that another transaction
// still holds open.
QString check(fb::Attachment &db, const QString &secret = {})
{
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    return data::checkJournal(tr, secret);
}

// The whole sale is paid in cash, so Salepay and CashPay agree. The bonus shows up in the journal
// twice: as 적립P in CHANGES and as a number in PAWARDED.
TPayInfo cash(qint64 sale, qint64 bonus)
{
    TPayInfo pay;
    pay.Salepay = Currency::fromWhole(sale);
    pay.CashPay = Currency::fromWhole(sale);
    pay.BonusPoint = Currency::fromWhole(bonus);
    return pay;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Declared after the folder, so that it is destroyed first: the attachment must be closed
    // before the folder with its database file goes.
    std::unique_ptr<fb::Attachment> m_db;
    // The customer init() adds. With no others in the new database, a number well above it stands
    // for a customer who does not exist.
    int m_custNo = 0;

private slots:
    // Qt Test calls this before each test function and each data row, so numbering starts at 1
    // every time and a test may damage the journal as it likes.
    void init()
    {
        core::InstallSettings install = core::installSettings();
        // theSecretKeysTheChain leaves its secret in the settings. Without this, entries of later
        // tests would be keyed while check() is called with no secret, and their chains would seem
        // broken.
        install.journalSecret.clear();
        core::setInstallSettings(install);
        data::setJournalHost(QStringLiteral("계산대1"));
        m_folder = std::make_unique<TestFolder>();
        m_folder->createDatabase();
        m_db = m_folder->attach();
        data::addJournal(*m_db);
        // This insert goes past the code that writes journal entries, so the tests start with a
        // customer and an empty journal.
        m_custNo = sql::addCustomer(*m_db, {{"CUSTNAME", QStringLiteral("김영희")}});
    }
    void cleanup()
    {
        // Same order as the destructors would take: close the database, then remove its folder.
        m_db.reset();
        m_folder.reset();
    }

    // Each posting writes one entry naming its operator, counter, customer, row and every amount;
    // the edit names each amount before and after, the deletion what went.
    void ledgerPostingsWriteOneEntryEach()
    {
        Ledger ledger(*m_db, kClerk);
        TCustInfo cust;
        cust.CustNo = m_custNo;
        // The row's number is kept because the edit and the deletion below find the sale by it,
        // and the entry must carry it in SALESIDNO.
        const int row
            = ledger.InsertSales(cust, cash(10000, 500), QDate(2026, 12, 1), QStringLiteral("커피"), {}, false, false);
        QList<QVariantMap> list = entries(*m_db);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].value("KIND").toInt(), int(JournalKind::LedgerInsert));
        QCOMPARE(list[0].value("OPNAME").toString(), kClerk);
        QCOMPARE(list[0].value("HOSTNAME").toString(), QStringLiteral("계산대1"));
        QCOMPARE(list[0].value("CUSTNO").toInt(), m_custNo);
        QCOMPARE(list[0].value("SALESIDNO").toInt(), row);
        const QString inserted = list[0].value("CHANGES").toString();
        QVERIFY2(inserted.contains(QStringLiteral("판매액 10000")) && inserted.contains(QStringLiteral("적립P 500"))
                     && inserted.contains(QStringLiteral("구분 ")),
                 qPrintable(inserted));
        // The two point columns hold the change an entry made, not the new balance, so they are
        // signed.
        auto points = [](const QVariantMap &e) {
            return QStringLiteral("%1 %2").arg(e.value("PAWARDED").toLongLong()).arg(e.value("PUSED").toLongLong());
        };
        QCOMPARE(points(list[0]), QStringLiteral("500 0"));

        // From 500 points to 400 the entry must say -100, and from 10000 to 8000 the text must
        // show both amounts.
        TPayInfo edit = cash(8000, 400);
        edit.SalesIdno = row;
        edit.orgGdate = QStringLiteral("2026-12-01");
        ledger.UpdateSales(cust, edit, QDate(2026, 12, 1), QStringLiteral("커피"), QStringLiteral("메모"), false);
        list = entries(*m_db);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].value("KIND").toInt(), int(JournalKind::LedgerEdit));
        const QString edited = list[1].value("CHANGES").toString();
        // An amount that stayed the same is still listed, as 카드 0→0 shows, while for the memo the
        // entry is asked only to say that it changed.
        for (const char *part : {"판매액 10000→8000", "현금 10000→8000", "적립P 500→400", "카드 0→0", "비고 변경됨"})
            QVERIFY2(edited.contains(QString::fromUtf8(part)), qPrintable(edited));
        QCOMPARE(points(list[1]), QStringLiteral("-100 0"));

        // Only the number is filled in, so the 8000 and the 400 points expected in the entry have
        // to come from the stored row, not from the caller.
        LedgerRow stored;
        stored.SalesIdno = row;
        ledger.DeleteSales(stored);
        list = entries(*m_db);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[2].value("KIND").toInt(), int(JournalKind::LedgerDelete));
        QVERIFY2(list[2].value("CHANGES").toString().contains(QStringLiteral("판매액 8000")),
                 qPrintable(list[2].value("CHANGES").toString()));
        // The deletion takes back what the edit left. Over the three entries the points add up to
        // nothing: 500 - 100 - 400 = 0.
        QCOMPARE(points(list[2]), QStringLiteral("-400 0"));
        QCOMPARE(check(*m_db), QString());
    }

    // A posting the ledger refuses leaves no entry.
    void aRefusedPostingWritesNone()
    {
        Ledger ledger(*m_db, kClerk);
        TCustInfo nobody;
        nobody.CustNo = m_custNo + 100;
        QVERIFY_THROWS_EXCEPTION(PostingRefused, ledger.InsertInpay(nobody, cash(0, 0), QDate(2026, 12, 1), {}, false));
        LedgerRow gone;
        // No sale has been posted in this new database, so no row has this number.
        gone.SalesIdno = 999;
        QVERIFY_THROWS_EXCEPTION(PostingRefused, ledger.DeleteSales(gone));
        QCOMPARE(entries(*m_db).size(), 0);
    }

    // A statement failing after the entry takes the entry and the change with it, and the chain goes
    // on from the last entry that stood.
    void aFailureAfterTheEntryKeepsNeither()
    {
        {
            // This scope is left without a commit, which is what undoes both the customer's new
            // name and the entry.
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            fb::Statement(
                tr, QStringLiteral("UPDATE TB_CUSTOMER SET CUSTNAME = '박철수' WHERE CUSTOMERIDNO = %1").arg(m_custNo))
                .execute();
            QVERIFY(data::appendJournal(tr, {JournalKind::CustomerChange, m_custNo, {}, QStringLiteral("이름")}, kClerk)
                    > 0);
            // The head row with ID 1 is already there, so a second one is refused by the database.
            // Any failing statement would serve; it has to come after the append.
            fb::Statement failing(tr, QStringLiteral("INSERT INTO TB_JOURNAL_HEAD (ID, SEQ) VALUES (1, 0)"));
            QVERIFY_THROWS_EXCEPTION(fb::Error, failing.execute());
        }
        QCOMPARE(entries(*m_db).size(), 0);
        QCOMPARE(sql::scalar(*m_db, "SELECT CUSTNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {m_custNo}).toString(),
                 QStringLiteral("김영희"));
        {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            // The number must be 1, not 2. The counter is an ordinary row and went back with the
            // failed transaction, whereas a Firebird generator would have kept its step and left a
            // gap that looks like a deleted entry.
            QCOMPARE(data::appendJournal(tr, {JournalKind::LogIn, {}, {}, {}}, kClerk), 1);
            scope.commit();
        }
        QCOMPARE(check(*m_db), QString());
    }

    // Entries changed or deleted behind the program's back are named by the check: the first broken
    // or missing link.
    void theCheckNamesTheFirstBrokenLink_data()
    {
        // The SQL to run against five good entries, and the text the check's answer must then
        // contain.
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("named");
        QTest::newRow("changed text") << "UPDATE TB_JOURNAL SET CHANGES = '적립P 0' WHERE SEQ = 3"
                                      << "3번 항목의 연결";
        QTest::newRow("changed operator") << "UPDATE TB_JOURNAL SET OPNAME = '사장' WHERE SEQ = 2"
                                          << "2번 항목의 연결";
        // Firebird counts timestamp arithmetic in days, so this moves the entry back by one day.
        QTest::newRow("changed time") << "UPDATE TB_JOURNAL SET JTIME = JTIME - 1 WHERE SEQ = 4"
                                      << "4번 항목의 연결";
        QTest::newRow("deleted") << "DELETE FROM TB_JOURNAL WHERE SEQ = 2"
                                 << "2번 항목이 없습니다";
        // No later entry links to the last one, so its loss shows only against the number in the
        // head row, which still says 5.
        QTest::newRow("deleted last") << "DELETE FROM TB_JOURNAL WHERE SEQ = 5"
                                      << "5번 항목이 없습니다";
        QTest::newRow("changed points") << "UPDATE TB_JOURNAL SET PAWARDED = 1 WHERE SEQ = 3"
                                        << "3번 항목의 연결";
        // The replacement has the 64 characters of a SHA-256 in hex, so the check has to compare
        // the value, not just its length.
        QTest::newRow("hash rewritten") << "UPDATE TB_JOURNAL SET HASH = LPAD('', 64, '0') WHERE SEQ = 1"
                                        << "1번 항목의 연결";
        // The answer also names the next entry that is still there, which shows how wide the gap
        // is.
        QTest::newRow("deleted first") << "DELETE FROM TB_JOURNAL WHERE SEQ = 1"
                                       << "1번 항목이 없습니다 (다음 항목은 2번)";
        QTest::newRow("two changed, the first named") << "UPDATE TB_JOURNAL SET OPNAME = '사장' WHERE SEQ IN (2, 4)"
                                                      << "2번 항목의 연결";
        // EXECUTE BLOCK packs two statements into the one that sql::exec is given. The gap at 4
        // comes before the change at 5, so the gap is named.
        QTest::newRow("a gap before a change") << "EXECUTE BLOCK AS BEGIN DELETE FROM TB_JOURNAL WHERE SEQ = 4; "
                                                  "UPDATE TB_JOURNAL SET OPNAME = '사장' WHERE SEQ = 5; END"
                                               << "4번 항목이 없습니다 (다음 항목은 5번)";
        QTest::newRow("a change before a gap") << "EXECUTE BLOCK AS BEGIN DELETE FROM TB_JOURNAL WHERE SEQ = 4; "
                                                  "UPDATE TB_JOURNAL SET OPNAME = '사장' WHERE SEQ = 2; END"
                                               << "2번 항목의 연결";
    }
    void theCheckNamesTheFirstBrokenLink()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, named);
        // One transaction per entry, as in real use. The new database numbers them 1 to 5, and the
        // SQL in the data rows relies on that.
        for (int i = 0; i < 5; ++i) {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::LogIn, {}, {}, QString::number(i)}, kClerk);
            scope.commit();
        }
        // The chain must be whole before the tampering, or the message checked below could have
        // another cause.
        QCOMPARE(check(*m_db), QString());
        sql::exec(*m_db, tampering);
        const QString said = check(*m_db);
        QVERIFY2(said.contains(named), qPrintable(said));
    }

    // A head row deleted behind the program's back refuses every change (none may stand without its
    // entry), and the next connect puts it back where the entries end.
    void aMissingHeadRefusesTheChange()
    {
        Ledger ledger(*m_db, kClerk);
        TCustInfo cust;
        cust.CustNo = m_custNo;
        ledger.InsertSales(cust, cash(1000, 10), QDate(2026, 12, 1), {}, {}, false, false);
        // The entry itself stays; only the place that says where the chain ends is gone.
        sql::exec(*m_db, "DELETE FROM TB_JOURNAL_HEAD");
        try {
            ledger.InsertSales(cust, cash(2000, 20), QDate(2026, 12, 1), {}, {}, false, false);
            // QFAIL returns from the test and throws nothing, so the catch below does not swallow
            // it.
            QFAIL("posted without its entry");
        } catch (const core::AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("변경 내역")), qPrintable(e.message()));
        }
        // The first sale alone remains: the refused posting took its own row back as well.
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_SALES").toInt(), 1);
        // Stands for the next connect. The head must come back at 1, the last entry's number, so
        // that the next posting becomes entry 2 and links to entry 1.
        data::addJournal(*m_db);
        QCOMPARE(sql::scalar(*m_db, "SELECT SEQ FROM TB_JOURNAL_HEAD").toInt(), 1);
        ledger.InsertSales(cust, cash(2000, 20), QDate(2026, 12, 1), {}, {}, false, false);
        QCOMPARE(entries(*m_db).size(), 2);
        QCOMPARE(check(*m_db), QString());
    }

    // With a secret, the chain cannot be recomputed without it: the check under another secret, or
    // none, fails from the first entry.
    void theSecretKeysTheChain()
    {
        core::InstallSettings install = core::installSettings();
        // appendJournal is given no secret and takes it from these settings, whereas the check
        // gets it as an argument. That lets the same entries be checked under several secrets.
        install.journalSecret = QStringLiteral("가게의 비밀");
        core::setInstallSettings(install);
        for (int i = 0; i < 2; ++i) {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::LogOff, {}, {}, {}}, kClerk);
            scope.commit();
        }
        QCOMPARE(check(*m_db, install.journalSecret), QString());
        // Both wrong checks fail at entry 1, since every hash in this chain was made with the
        // secret.
        QVERIFY(check(*m_db, QString()).contains(QStringLiteral("1번 항목의 연결")));
        QVERIFY(check(*m_db, QStringLiteral("다른 비밀")).contains(QStringLiteral("1번 항목의 연결")));
    }

    // The chain's hash is the standard SHA-256 or HMAC-SHA-256 of the entry's fields, so that any
    // other tool can recompute it: values computed apart from this program.
    void theHashIsTheStandardOne_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("hash");
        // These values pin the order, text form and encoding of the hashed fields. If a change to
        // journalHash makes them differ, chains already stored in databases would no longer check,
        // so the code has to give way and not the values.
        QTest::newRow("plain") << QString() << "48ad913655314c5011fc1dc5d2042e3cbce2eb5c4457439fada2fac8cce6c8fa";
        QTest::newRow("keyed") << QStringLiteral("가게의 비밀")
                               << "1bc49820acac1ec4a52dff467659f0a4f1dc9a1c0a5b69d9373e897c13bf6f64";
    }
    void theHashIsTheStandardOne()
    {
        QFETCH(QString, secret);
        QFETCH(QString, hash);
        data::JournalRow row;
        row.seq = 7;
        // The milliseconds are set on purpose, so that the time is hashed from a value that has
        // them.
        row.time = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0, 123));
        row.operatorName = kClerk;
        row.host = QStringLiteral("계산대1");
        row.kind = 1;
        row.customer = 42;
        row.changes = QStringLiteral("판매액 10000→8000");
        row.pointsAwarded = 500;
        // The first argument takes the place of the previous entry's hash and has its shape: 2
        // characters repeated 32 times make 64 hex digits.
        QCOMPARE(data::journalHash(QStringLiteral("ab").repeated(32), row, secret), hash);
    }

    // An older database (a restored archive, a file from before) gets the journal at connect; one
    // that has it keeps its entries and its chain.
    void addingTheJournalTwiceKeepsIt()
    {
        {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::Backup, {}, {}, QStringLiteral("a.zip")}, kClerk);
            scope.commit();
        }
        // init() has already added the journal, so this is the second call on the same database.
        data::addJournal(*m_db);
        QCOMPARE(entries(*m_db).size(), 1);
        // A head set back to 0 would give the next entry the number 1 again, which is taken.
        QCOMPARE(sql::scalar(*m_db, "SELECT SEQ FROM TB_JOURNAL_HEAD").toInt(), 1);
        QCOMPARE(check(*m_db), QString());
    }

    // A journal made with the earlier indexes (an ascending key, a time index, the time inside the
    // customer's) takes the present ones at connect, entries and chain kept.
    void anEarlierJournalTakesThePresentIndexes()
    {
        for (int i = 0; i < 3; ++i) {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::LogIn, m_custNo, {}, QString::number(i)}, kClerk);
            scope.commit();
        }
        // Puts the earlier indexes in place. The order matters: the present key and customer index
        // must be dropped before others can be made under the same names.
        for (const char *ddl : {"ALTER TABLE TB_JOURNAL DROP CONSTRAINT PK_TB_JOURNAL", "DROP INDEX IX_TB_JOURNAL_CUST",
                                "ALTER TABLE TB_JOURNAL ADD CONSTRAINT PK_TB_JOURNAL PRIMARY KEY (SEQ)",
                                "CREATE DESCENDING INDEX IX_TB_JOURNAL_TIME ON TB_JOURNAL (JTIME, SEQ)",
                                "CREATE DESCENDING INDEX IX_TB_JOURNAL_CUST ON TB_JOURNAL (CUSTNO, JTIME, SEQ)"})
            sql::exec(*m_db, QString::fromLatin1(ddl));
        // Sums up the indexes as three numbers: the key's direction (0 ascending, 1 descending),
        // how many time indexes there are, and how many columns the customer index has. COALESCE
        // turns the null of an ascending or absent index into 0.
        const auto shape = [&] {
            return sql::scalar(*m_db,
                               "SELECT (SELECT COALESCE(MAX(RDB$INDEX_TYPE), 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME "
                               "= 'PK_TB_JOURNAL') || ' ' || (SELECT COUNT(*) FROM RDB$INDICES WHERE "
                               "RDB$INDEX_NAME = 'IX_TB_JOURNAL_TIME') || ' ' || (SELECT COUNT(*) FROM "
                               "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IX_TB_JOURNAL_CUST') FROM RDB$DATABASE")
                .toString();
        };
        // Proves that the statements above really made the earlier form: ascending key, time index
        // present, three columns for the customer.
        QCOMPARE(shape(), QStringLiteral("0 1 3"));
        // Closed first, because the assignment alone would open the new attachment while the old
        // one is still open.
        m_db.reset();
        m_db = m_folder->attach();
        data::addJournal(*m_db);
        // The key is now descending, the time index gone, and the customer index down to two
        // columns.
        QCOMPARE(shape(), QStringLiteral("1 0 2"));
        QCOMPARE(entries(*m_db).size(), 3);
        QCOMPARE(check(*m_db), QString());
    }

    // An entry's time never goes before the one's before it, though the server's clock may: the
    // entries' numbers then stand for their times.
    void timesFollowTheChainWhenTheClockGoesBack()
    {
        const QDateTime ahead = QDateTime::currentDateTime().addDays(1);
        {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::LogIn, {}, {}, {}}, kClerk);
            scope.commit();
        }
        // As if the clock had stood a day ahead for the first entry.
        sql::exec(*m_db, "UPDATE TB_JOURNAL SET JTIME = ? WHERE SEQ = 1", {ahead});
        {
            fb::Transaction tr(*m_db);
            fb::TransactionScope scope(tr);
            data::appendJournal(tr, {JournalKind::LogOff, {}, {}, {}}, kClerk);
            scope.commit();
        }
        const QList<QVariantMap> list = entries(*m_db);
        QCOMPARE(list.size(), 2);
        // The second entry takes the first one's time, a day ahead, instead of the present. The
        // chain is not checked here, since moving JTIME by hand has broken entry 1.
        QCOMPARE(list[1].value("JTIME").toDateTime(), list[0].value("JTIME").toDateTime());
    }

    // A period as a range of numbers holds exactly the entries of the period, over equal times,
    // entries deleted at the start, in the middle and at the end, and periods before, across and after
    // them all.
    void aPeriodIsTheRangeOfItsEntries()
    {
        const QDateTime base(QDate(2026, 12, 1), QTime(9, 0));
        // Minutes after the base for entries 1 to 20. They never fall, which is the rule that lets
        // a range of numbers stand for a period; the repeats test equal times.
        const QList<int> minutes {0, 0, 1, 3, 3, 3, 4, 7, 8, 8, 10, 12, 12, 13, 15, 16, 20, 20, 21, 25};
        // Written past appendJournal to choose the times freely. The empty hashes do not matter,
        // as this test never checks the chain.
        for (int i = 0; i < minutes.size(); ++i)
            sql::exec(*m_db,
                      "INSERT INTO TB_JOURNAL (SEQ, JTIME, KIND, HASH) VALUES (?, ?, 1, '')",
                      {i + 1, base.addSecs(60 * minutes[i])});
        // Takes the first of two equal times (1 and 12), the last of three (6), a run in the
        // middle (6 to 8) and both entries at the end (19 and 20).
        sql::exec(*m_db, "DELETE FROM TB_JOURNAL WHERE SEQ IN (1, 6, 7, 8, 12, 19, 20)");
        QMap<qint64, QDateTime> kept;
        for (const QVariantMap &e : entries(*m_db))
            kept.insert(e.value("SEQ").toLongLong(), e.value("JTIME").toDateTime());
        fb::Transaction tr(*m_db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        // From before the first entry to after the last, in every pairing. With to equal to from
        // the period is empty, and the range must then hold no kept entry.
        for (int from = -1; from <= 27; ++from) {
            for (int to = from; to <= 27; ++to) {
                const QDateTime f = base.addSecs(60 * from), t = base.addSecs(60 * to);
                const auto [first, last] = data::journalRange(tr, f, t);
                QList<qint64> inRange, inPeriod;
                // The contents are compared, not the bounds, because a bound may fall on a deleted
                // number. For minutes 3 to 8, entries 4 and 5 belong, so 4..5 and 4..8 are equally
                // right. QMap goes by ascending key, so both lists have the same order.
                for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
                    if (it.key() >= first && it.key() <= last)
                        inRange << it.key();
                    // The start belongs to the period and the end does not: entries 9 and 10, at
                    // minute 8, are outside 3 to 8.
                    if (it.value() >= f && it.value() < t)
                        inPeriod << it.key();
                }
                QVERIFY2(inRange == inPeriod, qPrintable(QStringLiteral("%1..%2 min: %3..%4").arg(from).arg(to).arg(first).arg(last)));
            }
        }
    }
};

// The journal on a Firebird server shared by counters.
class TestServerJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateFbServer> m_server;
    // One database for the whole class, unlike the class above, so entries and customers of one
    // test are still there in the next.
    TestFolder m_folder;
    QString m_location;

private slots:
    // Runs once before the tests. If the server did not start, Qt Test skips them all.
    void initTestCase()
    {
        m_server = std::make_unique<PrivateFbServer>();
        QVERIFY2(m_server->started(), qPrintable(m_server->error()));
        m_folder.createDatabase();
        m_location = m_server->location(m_folder.paths().databaseFile());
        fb::Attachment owner;
        owner.open(m_location, sysdba(m_server->password()));
        data::addJournal(owner);
    }

    // Two counters append at once, each holding its transaction open a while: every entry stands,
    // each with its counter's name, and the chain runs in the order the transactions committed.
    void twoCountersChainInCommitOrder()
    {
        fb::Attachment owner;
        owner.open(m_location, sysdba(m_server->password()));
        // Used below as the last number so far. Count and number agree because the numbers start
        // at 1 and nothing is deleted on this database.
        const int before = sql::scalar(owner, "SELECT COUNT(*) FROM TB_JOURNAL").toInt();

        // A takes the head first but commits only after B has asked for it: B's entry must follow A's.
        QSemaphore aAppended, bStarted, aMayCommit;
        // A QVERIFY inside a thread would only leave that thread's function, so errors are
        // collected here under the mutex and read once both threads have ended.
        QStringList failures;
        QMutex failed;
        // The host and the flag are copied into the thread, since these parameters are gone by the
        // time it runs; the semaphores and the list live in the test, which waits for both
        // threads.
        auto counter = [&](const QString &host, bool first) {
            return QThread::create([&, host, first] {
                try {
                    // Set inside the thread, because both counters run in one process and each
                    // entry must still carry its own counter's name.
                    data::setJournalHost(host);
                    fb::Attachment db;
                    db.open(m_location, sysdba(m_server->password()));
                    if (!first)
                        aAppended.acquire();
                    fb::Transaction tr(db);
                    fb::TransactionScope scope(tr);
                    if (first) {
                        data::appendJournal(tr, {JournalKind::LogIn, {}, {}, host}, kClerk);
                        aAppended.release();
                        aMayCommit.acquire();
                        // B signals just before its append, not from within it, so A holds on a
                        // little longer to let B reach the head row first.
                        QThread::msleep(200);
                    } else {
                        bStarted.release();
                        // A's open transaction holds the head, so this append has to wait for A's
                        // commit and then continue from A's entry.
                        data::appendJournal(tr, {JournalKind::LogIn, {}, {}, host}, kClerk);
                    }
                    scope.commit();
                    // Then a run of postings from both at once.
                    Ledger ledger(db, host);
                    TCustInfo cust;
                    cust.CustNo = 1;
                    for (int i = 0; i < 40; ++i)
                        ledger.InsertPrepaid(cust, cash(0, 10), QDate(2026, 12, 1), {}, false);
                } catch (const core::AppError &e) {
                    QMutexLocker lock(&failed);
                    failures << host + QStringLiteral(": ") + e.message();
                }
            });
        };
        // The threads post to customer 1, so the row must be committed before they start.
        sql::addCustomer(owner, {{"CUSTOMERIDNO", 1}});
        std::unique_ptr<QThread> a(counter(QStringLiteral("카운터A"), true));
        std::unique_ptr<QThread> b(counter(QStringLiteral("카운터B"), false));
        a->start();
        b->start();
        // B opens its transaction only after A has appended, so once this returns A's entry exists
        // and B is about to ask for the head.
        bStarted.acquire();
        aMayCommit.release();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

        const QList<QVariantMap> list
            = sql::rows(owner, "SELECT * FROM TB_JOURNAL WHERE SEQ > ? ORDER BY SEQ", {before});
        // Each counter writes 1 entry by hand and 40 through its postings: 2 * 41 = 82.
        QCOMPARE(list.size(), 82);
        QCOMPARE(list[0].value("HOSTNAME").toString(), QStringLiteral("카운터A"));
        // A goes straight on to its postings after the commit, yet B's append was already waiting
        // and must come before them.
        QCOMPARE(list[1].value("HOSTNAME").toString(), QStringLiteral("카운터B"));
        int fromB = 0;
        for (const QVariantMap &e : list)
            fromB += e.value("HOSTNAME").toString() == QStringLiteral("카운터B");
        QCOMPARE(fromB, 41);
        QCOMPARE(check(owner), QString());
    }

    // The counters' account may add entries and read them, never change or delete one.
    void theCountersAccountCannotRewriteTheJournal()
    {
        fb::Attachment owner;
        owner.open(m_location, sysdba(m_server->password()));
        sql::exec(owner, "CREATE OR ALTER USER KCOUNTER PASSWORD 'counter1'");

        fb::Attachment counter;
        counter.open(m_location, {QStringLiteral("KCOUNTER"), QStringLiteral("counter1")});
        {
            // The new account is granted nothing here, so what it may do with the journal comes
            // from the rights given to PUBLIC.
            fb::Transaction tr(counter);
            fb::TransactionScope scope(tr);
            QVERIFY(data::appendJournal(tr, {JournalKind::LogIn, {}, {}, {}}, QStringLiteral("계산원")) > 0);
            scope.commit();
        }
        QVERIFY(sql::scalar(counter, "SELECT COUNT(*) FROM TB_JOURNAL").toInt() > 0);
        // Neither statement has a WHERE clause, so if one got through it would hit every entry and
        // the final check would show it as well.
        for (const char *statement : {"UPDATE TB_JOURNAL SET CHANGES = 'x'", "DELETE FROM TB_JOURNAL"}) {
            try {
                sql::exec(counter, QString::fromLatin1(statement));
                QFAIL(statement);
            } catch (const fb::Error &e) {
                QVERIFY2(e.message().contains(QStringLiteral("no permission")), qPrintable(e.message()));
            }
        }
        QCOMPARE(check(owner), QString());
    }

    // An account without the journal's rights cannot make a change: the posting is refused in Korean
    // and nothing of it stays.
    void anAccountWithoutTheRightMakesNoChange()
    {
        fb::Attachment owner;
        owner.open(m_location, sysdba(m_server->password()));
        sql::exec(owner, "CREATE OR ALTER USER KNORIGHT PASSWORD 'noright1'");
        sql::exec(owner, "GRANT USAGE ON GENERATOR GEN_TB_SALES_IDNO TO KNORIGHT"); // as a shop sets up a counter
        // A real customer, so that the refusal can come only from the missing right.
        const int custNo = sql::addCustomer(owner, {{"CUSTNAME", QStringLiteral("권한")}});
        // This takes the right from every ordinary account on the shared database, so it has to be
        // granted again at the end of the test.
        sql::exec(owner, "REVOKE ALL ON TB_JOURNAL FROM PUBLIC");
        const int rows = sql::scalar(owner, "SELECT COUNT(*) FROM TB_SALES").toInt();
        {
            fb::Attachment counter;
            counter.open(m_location, {QStringLiteral("KNORIGHT"), QStringLiteral("noright1")});
            Ledger ledger(counter, kClerk);
            TCustInfo cust;
            cust.CustNo = custNo;
            try {
                ledger.InsertSales(cust, cash(1000, 10), QDate(2026, 12, 1), {}, {}, false, false);
                QFAIL("posted without its entry");
            } catch (const core::AppError &e) {
                // The start of the message tells this refusal from others: it must speak of the
                // missing right to record changes, not pass on Firebird's own text.
                QVERIFY2(e.message().startsWith(QStringLiteral("변경 내역을 기록할 권한이 없어")), qPrintable(e.message()));
            }
        }
        sql::exec(owner, "GRANT SELECT, INSERT ON TB_JOURNAL TO PUBLIC");
        // The count is the one taken before the attempt, so the sale was undone together with its
        // entry.
        QCOMPARE(sql::scalar(owner, "SELECT COUNT(*) FROM TB_SALES").toInt(), rows);
    }
};

// Runs both classes even if the first has failures. qExec returns nonzero when tests failed, and
// the OR keeps that from either run. The blocks destroy the first object before the second starts
// its server.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestJournal t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestServerJournal t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_journal.moc"
