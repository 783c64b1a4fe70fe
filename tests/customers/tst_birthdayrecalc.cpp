/*
 * Checks the recalculation of each customer's birthday in the current year and of the stored age,
 * first through BirthdayRecalculation itself and then through its window. Customers are inserted
 * with outdated results, the run is driven to its end, and the stored rows are read back. The date
 * of today is passed in, so the expected values do not depend on the day the tests run. The
 * database is started and stopped around each test row.
 */
#include "BirthdayRecalculation.h"
#include "CustomerDatabase.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TFrmReCalculateDays.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestBirthdayRecalc : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;

    // Stores 2000-05-05 and 99 as old results, values that no row expects from a recalculation, so
    // an untouched customer can be told from a recalculated one. Returns the new customer's id.
    int add(const QVariant &birthday, const QString &bsl, int dormancy = 0)
    {
        return m_db.insertCustomer({{"CUSTNAME", "고객"},
                                    {"BIRTHDAY", birthday},
                                    {"BSL", bsl},
                                    {"YBIRTHDAY", QDate(2000, 5, 5)},
                                    {"NAI", 99},
                                    {"DORMANCY", dormancy}});
    }

private slots:
    void init() { m_db.start(); }
    void cleanup() { m_db.stop(); }

    // Every customer, dormant ones too; a 29 February birthday is 28 February in a common year.
    void recalculatesEveryCustomer_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("birthday"); // null: none
        QTest::addColumn<QString>("bsl");
        QTest::addColumn<int>("dormancy");
        QTest::addColumn<QDate>("thisYear");
        QTest::addColumn<int>("age");
        // The age counts the running year: 44 full years on 1 June 2024 give 45, while the next
        // row, a day before the birthday, has 43 and gives 44.
        QTest::newRow("solar") << QDate(2024, 6, 1) << QDate(1980, 3, 15) << "양" << 0 << QDate(2024, 3, 15) << 45;
        QTest::newRow("solar, just before the year is full")
            << QDate(2024, 3, 14) << QDate(1980, 3, 15) << "양" << 0 << QDate(2024, 3, 15) << 44;
        // The 20th day of the twelfth month of lunar year 2023 falls on 30 January 2024, and 2023
        // - 1970 + 1 = 54.
        QTest::newRow("lunar from the lunar year before")
            << QDate(2024, 6, 1) << QDate(1970, 12, 20) << "음" << 0 << QDate(2024, 1, 30) << 54;
        QTest::newRow("29 February, common year")
            << QDate(2025, 6, 1) << QDate(1992, 2, 29) << "양" << 0 << QDate(2025, 2, 28) << 34;
        QTest::newRow("29 February, leap year")
            << QDate(2028, 6, 1) << QDate(1992, 2, 29) << "양" << 0 << QDate(2028, 2, 29) << 37;
        QTest::newRow("no mark is solar")
            << QDate(2024, 6, 1) << QDate(1990, 7, 7) << "" << 0 << QDate(2024, 7, 7) << 34;
        QTest::newRow("dormant") << QDate(2024, 6, 1) << QDate(1980, 3, 15) << "양" << 1 << QDate(2024, 3, 15) << 45;
        QTest::newRow("no birth date: unchanged")
            << QDate(2024, 6, 1) << QDate() << "양" << 0 << QDate(2000, 5, 5) << 99;
    }
    void recalculatesEveryCustomer()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, birthday);
        QFETCH(QString, bsl);
        QFETCH(int, dormancy);
        QFETCH(QDate, thisYear);
        QFETCH(int, age);
        const int other = add(QDate(1975, 10, 1), "양");
        // An invalid date is passed as an empty QVariant, so the customer is stored without a
        // birthday.
        const int id = add(birthday.isValid() ? QVariant(birthday) : QVariant(), bsl, dormancy);
        BirthdayRecalculation run(m_db.db(), today);
        run.start();
        QCOMPARE(run.total(), 2);
        // Before the first step the customer inserted first is next in turn.
        QCOMPARE(run.nextCustomer(), other);
        while (!run.finished())
            run.step();
        QVERIFY(run.skipped().empty());
        const QVariantMap stored = m_db.customer(id);
        QCOMPARE(stored.value("YBIRTHDAY").toDate(), thisYear);
        QCOMPARE(stored.value("NAI").toInt(), age);
        QCOMPARE(m_db.customer(other).value("YBIRTHDAY").toDate(), QDate(today.year(), 10, 1));
    }

    // The window runs between events, shows its progress and reads the list again afterwards.
    void windowRunsToTheEnd()
    {
        // Day and month move together, so February only gets the days 2, 14 and 26 and no
        // impossible date arises.
        for (int i = 0; i < 30; ++i)
            add(QDate(1960 + i, 1 + i % 12, 1 + i), i % 2 ? "음" : "양");
        TFrmReCalculateDays form(m_db.dm(), nullptr, QDate(2024, 6, 1));
        QCOMPARE(form.windowTitle(), QStringLiteral("금년생일을  정리합니다."));
        QSignalSpy ended(&form, &TFrmReCalculateDays::runEnded);
        MessageBox::Script boxes;
        form.findChild<QPushButton *>("btnOk")->click();
        // click() must return while the run is still going; a run that ended inside it would leave
        // wait() below without a signal.
        QVERIFY(form.running());
        QVERIFY(ended.wait(5000));
        QVERIFY(boxes.shown().isEmpty());
        auto *progress = form.findChild<QProgressBar *>("ProgressStatus");
        QCOMPARE(progress->value(), 30);
        QCOMPARE(progress->maximum(), 30);
        QVERIFY(form.changedCustomers());
        // The rows were inserted with the year 2000, so a count of 30 shows that each was
        // rewritten.
        QCOMPARE(sql::scalar(m_db.db(), "SELECT COUNT(*) FROM TB_CUSTOMER WHERE EXTRACT(YEAR FROM YBIRTHDAY) = 2024")
                     .toInt(),
                 30);
    }
};

QTEST_MAIN(TestBirthdayRecalc)
#include "tst_birthdayrecalc.moc"
