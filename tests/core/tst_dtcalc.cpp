/*
 * Pins how TDTCalc counts the time between a start and an end in six units. Each unit is a count
 * of whole units cut toward zero, taken from the full span and not from what the larger units
 * leave over. Both times must be set before a result is read.
 */
#include "DTCalc.h"

#include <QTest>

using core::TDTCalc;

class TestDTCalc : public QObject
{
    Q_OBJECT

private slots:
    void elapsed_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<qint64>("years");

        const QDate day(2024, 3, 4);
        auto at = [](const QDate &d, int h, int m, int s, int ms = 0) { return QDateTime(d, QTime(h, m, s, ms)); };
        QTest::newRow("eight and a half hours") << at(day, 9, 0, 0) << at(day, 17, 30, 0) //
                                                << 30600LL << 510LL << 8LL << 0LL << 0LL << 0LL;
        QTest::newRow("one second short") << at(day, 9, 0, 0) << at(day, 17, 29, 59) //
                                          << 30599LL << 509LL << 8LL << 0LL << 0LL << 0LL;
        QTest::newRow("night shift") << at(day, 22, 0, 0) << at(day.addDays(1), 6, 0, 0) //
                                     << 28800LL << 480LL << 8LL << 0LL << 0LL << 0LL;
        // Cut toward zero, not down: -1.5 hours is -1 hour, and the day count is 0 rather than -1.
        QTest::newRow("minus one and a half hours") << at(day, 10, 30, 0) << at(day, 9, 0, 0) //
                                                    << -5400LL << -90LL << -1LL << 0LL << 0LL << 0LL;
        QTest::newRow("a millisecond short of a second") << at(day, 0, 0, 0) << at(day, 0, 0, 0, 999) //
                                                         << 0LL << 0LL << 0LL << 0LL << 0LL << 0LL;
        // 30.4375 days is a twelfth of 365.25, or 2629800 seconds: 30 days and 10.5 hours. One
        // second less, in the next row, is no month yet.
        QTest::newRow("a month is 30.4375 days") << at(day, 0, 0, 0) << at(day.addDays(30), 10, 30, 0) //
                                                 << 2629800LL << 43830LL << 730LL << 30LL << 1LL << 0LL;
        QTest::newRow("a second short of a month") << at(day, 0, 0, 0) << at(day.addDays(30), 10, 29, 59) //
                                                   << 2629799LL << 43829LL << 730LL << 30LL << 0LL << 0LL;
        // With a leap day the span is 1461 days, exactly 4 times 365.25, so months and years come
        // out whole.
        QTest::newRow("four years") << at(QDate(2020, 1, 1), 0, 0, 0) << at(QDate(2024, 1, 1), 0, 0, 0) //
                                    << 126230400LL << 2103840LL << 35064LL << 1461LL << 48LL << 4LL;
        // Each date fits in 64-bit milliseconds, but the 400 million years between them do not.
        // All units then give -1, which a short negative span can also give.
        QTest::newRow("overflow") << QDateTime(QDate(-200000000, 1, 1), QTime(0, 0), Qt::UTC)
                                  << QDateTime(QDate(200000000, 1, 1), QTime(0, 0), Qt::UTC) //
                                  << -1LL << -1LL << -1LL << -1LL << -1LL << -1LL;
    }

    void elapsed()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        // Guards the far dates of the overflow row: were they invalid, the row would no longer be
        // about overflow.
        QVERIFY(start.isValid() && end.isValid());
        TDTCalc calc;
        calc.setStartTime(start);
        calc.setEndTime(end);
        QTEST(calc.Seconds(), "seconds");
        QTEST(calc.Minutes(), "minutes");
        QTEST(calc.Hours(), "hours");
        QTEST(calc.Days(), "days");
        QTEST(calc.Months(), "months");
        QTEST(calc.Years(), "years");
    }
};

QTEST_MAIN(TestDTCalc)
#include "tst_dtcalc.moc"
