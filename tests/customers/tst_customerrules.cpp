/*
 * Checks small customer rules that need neither a database nor a window: which text counts as a
 * date, how card numbers are made and completed, and which search condition an index stands for.
 * Each test pairs a _data table with a method that feeds one row to the function and compares the
 * result.
 */
#include "BirthDates.h"
#include "CardNumbers.h"
#include "CustomerSearch.h"

#include <QTest>

class TestCustomerRules : public QObject
{
    Q_OBJECT

private slots:
    void isDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        QTest::newRow("date") << "1970-01-15" << true;
        // Blanks are ignored wherever they stand, but the digits must still be complete: 1970-1-15
        // fails.
        QTest::newRow("blanks inside") << "1970 -01- 15" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("short") << "1970-1-15" << false;
        QTest::newRow("no such day") << "1970-02-30" << false;
        QTest::newRow("other format") << "1970.01.15" << false;
    }
    void isDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, date);
        QCOMPARE(IsDateText(text), date);
    }

    void newCardNumber_data()
    {
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("card");
        // A 9 is followed by the serial padded to the remaining length: 25 with length 7 gives 9
        // and 000025.
        QTest::newRow("7") << qint64(25) << 7 << "9000025";
        QTest::newRow("4") << qint64(1) << 4 << "9001";
        // The serial is never cut, so the card may exceed the length.
        QTest::newRow("longer serial in full") << qint64(1234567) << 7 << "91234567";
    }
    void newCardNumber()
    {
        QFETCH(qint64, serial);
        QFETCH(int, length);
        QFETCH(QString, card);
        // The test method hides the function of the same name, so the :: is required.
        QCOMPARE(::newCardNumber(serial, length), card);
    }

    void completeCardNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("card");
        QTest::newRow("padded") << "123"
                                << "0000123";
        QTest::newRow("trimmed") << " 42 "
                                 << "0000042";
        QTest::newRow("longer stays") << "12345678"
                                      << "12345678";
        // Blanks are trimmed first, and nothing is left to pad; it must not become 0000000.
        QTest::newRow("empty stays") << "  "
                                     << "";
    }
    void completeCardNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, card);
        QCOMPARE(::completeCardNumber(typed, 7), card);
    }

    void searchConditionOrFirst_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("condition");
        QTest::newRow("none") << -1 << 0;
        QTest::newRow("telephone") << 1 << 1;
        QTest::newRow("car") << 2 << 2;
        // Valid indexes are 0 to 2; others fall back to 0.
        QTest::newRow("beyond") << 3 << 0;
    }
    void searchConditionOrFirst()
    {
        QFETCH(int, index);
        QFETCH(int, condition);
        QCOMPARE(customers::searchConditionOrFirst(index), condition);
    }
};

QTEST_MAIN(TestCustomerRules)
#include "tst_customerrules.moc"
