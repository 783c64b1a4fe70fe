#include "CustomerDatabase.h"
#include "CustomerImport.h"
#include "CustomerSearch.h"
#include "Dataset.h"
#include "ImportTable.h"
#include "IniFile.h"
#include "PhoneDigits.h"
#include "TDm.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QTest>

using core::IniFile;
using data::Dataset;
using namespace customers;

// The telephone search served by the telephone digits against the plain LIKE statement over every
// customer: the same customers in the same order, whatever the stored numbers look like and however
// they were written.
class TestPhoneDigits : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;

    TDm &dm() { return m_db.dm(); }
    fb::Attachment &db() { return m_db.db(); }

    int add(const QVariant &homeTel, const QVariant &hp, int dormancy = 0)
    {
        return m_db.insertCustomer({{"HOMETEL", homeTel}, {"HP", hp}, {"DORMANCY", dormancy}});
    }

    static QList<int> run(fb::Attachment &db, const SearchStatement &search)
    {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        fb::Statement st(tr, search.sql);
        st.bind(QStringLiteral("PATTERN"), search.pattern);
        st.execute();
        QList<int> ids;
        while (st.next())
            ids << st.value(QStringLiteral("CUSTOMERIDNO")).toInt();
        st.close();
        scope.commit();
        return ids;
    }

    // Every digit text of 4 to 11 digits that some stored number holds (dashes out), and a few that
    // none holds: each gives what the LIKE over all customers gives, and is answered from the digits.
    void compareEverySearch()
    {
        QStringList texts {"0000", "9876543", "12345678901", "4321"};
        for (const QVariantMap &row : sql::rows(db(), "SELECT HOMETEL, HP FROM TB_CUSTOMER")) {
            for (const char *column : {"HOMETEL", "HP"}) {
                const QString s = row.value(column).toString().remove('-');
                for (int from = 0; from < s.size(); ++from)
                    for (int n = 4; n <= 11 && from + n <= s.size(); ++n)
                        texts << s.mid(from, n);
            }
        }
        texts.removeDuplicates();
        int answered = 0;
        for (const QString &text : texts) {
            const SearchStatement served = searchStatement(db(), ByTelephone, text);
            const QList<int> expected = run(db(), searchStatement(ByTelephone, text));
            QCOMPARE(run(db(), served), expected);
            if (served.sql != searchStatement(ByTelephone, text).sql)
                ++answered;
        }
        // Texts holding a blank or a letter have no digits row to use; all the others have.
        int digitTexts = 0;
        for (const QString &text : texts)
            digitTexts += std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        QCOMPARE(answered, digitTexts);
        QVERIFY(data::checkPhoneDigits(db()).clean());
    }

private slots:
    void init()
    {
        m_db.start();
        add("02-123-1234", "010-1234-5678");
        add("031-555-1234", QVariant());
        add(QVariant(), "01098761234");
        add("02-999-1234", "010-9999-1234", 1); // dormant
        add("", "");
        add("12-34", "12 34"); // "1234" is in the first without its dash, not in the second
        add("010 1234 5678", "0101234-5678");
        add("０１０-１２３４-５６７８", "1234x5678"); // wide digits are no digits here
        add("123", "010-123-4567-8");
    }
    void cleanup() { m_db.stop(); }

    void runsOfANumber_data()
    {
        QTest::addColumn<QString>("homeTel");
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QList<int>>("runs");
        QTest::newRow("dashes taken out") << "02-12-345" << "" << QList<int> {212, 1234, 2123, 2345};
        QTest::newRow("a blank breaks a run") << "1234 5678" << "" << QList<int> {1234, 5678};
        QTest::newRow("leading zeros, both numbers, each once") << "0123" << "01234" << QList<int> {123, 1234};
        QTest::newRow("short and empty") << "123" << "" << QList<int> {};
        QTest::newRow("wide digits") << "１２３４５" << "" << QList<int> {};
    }
    void runsOfANumber()
    {
        QFETCH(QString, homeTel);
        QFETCH(QString, hp);
        QFETCH(QList<int>, runs);
        QCOMPARE(data::phoneDigitRuns(homeTel, hp), runs);
    }

    void searchesAgreeWithTheScan()
    {
        // The main cases by hand, so the comparison cannot agree on nothing.
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "1234")), (QList<int> {1, 2, 3, 6, 7, 8, 9}));
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "010-1234")), (QList<int> {1, 7, 9}));
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "9999")), QList<int> {}); // the dormant one only
        compareEverySearch();
    }

    // A text the digits cannot answer, or too common to be worth them, still gives the scan's rows.
    void otherTextsScan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "123";
        QTest::newRow("a wildcard") << "12%4";
        QTest::newRow("a blank") << "12 34";
        QTest::newRow("empty") << "";
    }
    void otherTextsScan()
    {
        QFETCH(QString, text);
        const SearchStatement served = searchStatement(db(), ByTelephone, text);
        QCOMPARE(served.sql, searchStatement(ByTelephone, text).sql);
        QCOMPARE(run(db(), served), run(db(), searchStatement(ByTelephone, text)));
    }

    void editsKeepTheDigits()
    {
        // Through the program's customer dataset, and directly as another counter would.
        Dataset &customers = dm().dtCustomer();
        customers.reopen();
        QVERIFY(customers.first());
        customers.edit();
        customers.setValue("HP", "010-5555-4444");
        customers.post();
        customers.edit();
        customers.setValue("HOMETEL", QVariant());
        customers.post();
        customers.append();
        customers.setValue("CUSTNAME", QStringLiteral("새고객"));
        customers.setValue("GROUPNAME", QStringLiteral("실버"));
        customers.setValue("HP", "010-4444-1212");
        customers.post();
        const int added = customers.value("CUSTOMERIDNO").toInt();
        sql::exec(db(), "UPDATE TB_CUSTOMER SET HOMETEL = '02-777-8888' WHERE HP = '01098761234'");
        sql::exec(db(), "UPDATE TB_CUSTOMER SET HP = NULL WHERE HP = '12 34'");
        sql::exec(db(), "UPDATE TB_CUSTOMER SET DORMANCY = 0 WHERE DORMANCY = 1");
        sql::exec(db(), "DELETE FROM TB_CUSTOMER WHERE HOMETEL = '031-555-1234'");
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "5555")), QList<int> {1});
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "4444")), (QList<int> {1, added}));
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "7778888")), QList<int> {3});
        compareEverySearch();
    }

    void importKeepsTheDigits()
    {
        const QByteArray csv = "고객성명,자택전화,이동전화\r\n가,02-345-6789,010-2222-3333\r\n나,,01022223334\r\n"
                               "다,0313456789,\r\n";
        ImportTable table = readCsv(csv);
        CustomerImport import(db(), table, 7, QDate(2026, 5, 1));
        ImportSettings settings;
        settings.columns = ImportSettings::load(IniFile(m_db.file("none.ini")), table.rows.value(0)).columns;
        import.setSettings(settings);
        QVERIFY(import.run([] { return qint64(0); }).ok);
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "2222333")).size(), 2);
        QCOMPARE(run(db(), searchStatement(db(), ByTelephone, "3456789")).size(), 2);
        compareEverySearch();
    }

    // A database made before the digits (or restored from such an archive) gets them at connect,
    // filled; the check names a customer whose rows were changed behind the program's back.
    void madeAtConnectAndChecked()
    {
        sql::exec(db(), QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(data::kPhoneDigitsTrigger)));
        sql::exec(db(), QStringLiteral("DROP TABLE %1").arg(QLatin1String(data::kPhoneDigitsTable)));
        QVERIFY(!data::checkPhoneDigits(db()).kept);
        QCOMPARE(searchStatement(db(), ByTelephone, "1234").sql, searchStatement(ByTelephone, "1234").sql);
        QVERIFY(dm().ConnectDatabase());
        QVERIFY(data::checkPhoneDigits(db()).kept);
        compareEverySearch();

        sql::exec(db(), QStringLiteral("DELETE FROM %1 WHERE CUSTOMERIDNO = 2").arg(QLatin1String(data::kPhoneDigitsTable)));
        sql::exec(db(), QStringLiteral("INSERT INTO %1 (RUN, CUSTOMERIDNO) VALUES (42, 5)").arg(QLatin1String(data::kPhoneDigitsTable)));
        sql::exec(db(), QStringLiteral("INSERT INTO %1 (RUN, CUSTOMERIDNO) VALUES (42, 999)").arg(QLatin1String(data::kPhoneDigitsTable)));
        const data::PhoneDigitsCheck check = data::checkPhoneDigits(db());
        QCOMPARE(check.disagreeing, (QList<int> {2, 5, 999}));
        QCOMPARE(data::describe(check).last(), QStringLiteral("전화번호 검색표가 다른 고객 3명"));
    }
};

QTEST_MAIN(TestPhoneDigits)
#include "tst_phonedigits.moc"
