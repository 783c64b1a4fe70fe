/*
 * Tests the conversion between solar and lunar dates at two levels: the plain functions, which
 * return a result with a message, and the TSolarLunar component, which keeps both dates as text,
 * emits OnChange and reports failures in a box. The same data rows feed both levels, so the two
 * must agree. A further test walks through every supported day and back again. The last group
 * checks on which day a birthday falls in the year of a given date.
 */
#include "LunarCalendar.h"
#include "MessageBox.h"
#include "TSolarLunar.h"

#include <QSignalSpy>
#include <QTest>

using core::GetThisYearDate;
using core::lunarMonthLength;
using core::LunarResult;
using core::LunarToSolar;
using core::SolarResult;
using core::SolarToLunar;
using core::ThisYearDate;
using core::weekDayName;

namespace {

// Used for successful results; an invalid QDate would give an empty text.
QString text(int year, int month, int day)
{
    return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
}

// Formats the numbers by hand, as in "2020-04-01", because a QDate cannot hold every lunar date: a
// lunar second month can have a 30th day.
QString lunarText(const LunarResult &r)
{
    return QStringLiteral("%1-%2-%3")
        .arg(r.year, 4, 10, QLatin1Char('0'))
        .arg(r.month, 2, 10, QLatin1Char('0'))
        .arg(r.day, 2, 10, QLatin1Char('0'));
}

const QString kSolarRange = QStringLiteral("양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다.");
const QString kLunarRange = QStringLiteral("음력의 입력범위는 1881년 ~ 2050년 입니다.");

} // namespace

class TestLunarCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs through the pure function and through the component, whose box shows the message.
    void conversions_data()
    {
        // fromSolar tells which of the two dates is the input; the other is the expected result
        // and is empty where the conversion fails. leap is expected from a solar input but is part
        // of a lunar one. An empty message means success, and an empty weekDay is not checked.
        QTest::addColumn<bool>("fromSolar");
        QTest::addColumn<QString>("solar");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("weekDay");
        QTest::addColumn<QString>("message");

        QTest::newRow("first day") << true << "1881-01-30"
                                   << "1881-01-01" << false << false << "일요일"
                                   << "";
        QTest::newRow("before the first day") << true << "1881-01-29"
                                              << "" << false << false << "" << kSolarRange;
        QTest::newRow("last day") << true << "2051-02-10"
                                  << "2050-12-29" << false << false << "금요일"
                                  << "";
        QTest::newRow("after the last day") << true << "2051-02-11"
                                            << "" << false << false << "" << kSolarRange;
        QTest::newRow("large month, Tuesday") << true << "2018-01-09"
                                              << "2017-11-23" << false << true << "화요일"
                                              << "";
        // Month 4 occurs twice in lunar 2020. The leap one starts on 23 May, and month 5 follows
        // on 21 June, 29 days later, so it is not a large month.
        QTest::newRow("in the leap month of 2020") << true << "2020-05-23"
                                                   << "2020-04-01" << true << false << ""
                                                   << "";
        QTest::newRow("after the leap month") << true << "2020-06-21"
                                              << "2020-05-01" << false << true << ""
                                              << "";
        // This row and the next are neighbouring days: the 30th of month 12 must be followed by
        // day 1 of the new lunar year.
        QTest::newRow("last day before the seam") << true << "1966-01-21"
                                                  << "1965-12-30" << false << true << ""
                                                  << "";
        QTest::newRow("first day after the seam") << true << "1966-01-22"
                                                  << "1966-01-01" << false << false << ""
                                                  << "";
        // The day lies within the range but does not exist, which has a message of its own.
        QTest::newRow("no such solar date") << true << "2023-02-30"
                                            << "" << false << false << ""
                                            << "입력된 날자가 올바르지 않습니다.";

        QTest::newRow("leap month to solar") << false << "2020-05-23"
                                             << "2020-04-01" << true << false << ""
                                             << "";
        // The same month and day exist in 2020 as a leap month. The message names the month
        // without a leading zero.
        QTest::newRow("year without that leap month") << false << ""
                                                      << "2019-04-01" << true << false << ""
                                                      << "2019-4월은 윤달이 없습니다";
        // Lunar 1881 has a leap month 7 of 29 days, as the next row shows. Counting it as 30 would
        // put this date one day late.
        QTest::newRow("regular month after a short leap month") << false << "1881-10-22"
                                                                << "1881-08-30" << false << true << ""
                                                                << "";
        QTest::newRow("30th of a 29-day leap month") << false << ""
                                                     << "1881-07-30" << true << false << ""
                                                     << "1881-7월은 29일 까지 입니다.";
        QTest::newRow("lunar year before the table") << false << ""
                                                     << "1880-05-05" << false << false << "" << kLunarRange;
        QTest::newRow("lunar last day") << false << "2051-02-10"
                                        << "2050-12-29" << false << false << ""
                                        << "";
    }

    void conversions()
    {
        QFETCH(bool, fromSolar);
        QFETCH(QString, solar);
        QFETCH(QString, lunar);
        QFETCH(bool, leap);
        QFETCH(bool, large);
        QFETCH(QString, weekDay);
        QFETCH(QString, message);
        const QString input = fromSolar ? solar : lunar;
        // The parts are cut at fixed positions: "2020-05-23" gives 2020, 05 and 23.
        const int y = input.left(4).toInt(), m = input.mid(5, 2).toInt(), d = input.mid(8, 2).toInt();

        if (fromSolar) {
            const LunarResult r = SolarToLunar(y, m, d);
            QCOMPARE(r.message, message);
            QCOMPARE(r.ok, message.isEmpty());
            if (r.ok) {
                QCOMPARE(lunarText(r), lunar);
                QCOMPARE(r.leap, leap);
                QCOMPARE(r.large, large);
            }
            if (!weekDay.isEmpty())
                QCOMPARE(weekDayName(QDate(y, m, d)), weekDay);
        } else {
            const SolarResult r = LunarToSolar(y, m, d, leap);
            QCOMPARE(r.message, message);
            QCOMPARE(r.ok, message.isEmpty());
            // A failed row expects an empty solar date, so the unused numbers of the result are
            // not formatted.
            QCOMPARE(r.ok ? text(r.year, r.month, r.day) : QString(), solar);
        }

        MessageBox::Script boxes;
        // A fixed day in place of today keeps the start state independent of when the test runs.
        TSolarLunar calendar(nullptr, QDate(2024, 6, 1));
        calendar.setIntercalaryMoon(leap); // converts today's lunar date again, which may fail
        // The flag has to be set before the date, since the lunar conversion depends on it. A box
        // from that step is discarded here, and the spy is created afterwards, so just the
        // conversion under test is counted.
        boxes.clear();
        QSignalSpy changes(&calendar, &TSolarLunar::OnChange);
        if (fromSolar)
            calendar.setSolarDate(solar);
        else
            calendar.setLunarDate(lunar);
        // Holds for failures too: the component keeps the date that was entered and shows the
        // other one empty.
        QCOMPARE(calendar.SolarDate(), solar);
        QCOMPARE(calendar.LunarDate(), lunar);
        QCOMPARE(changes.size(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            // The signal carries the component itself as its argument.
            QCOMPARE(changes.at(0).at(0).value<QObject *>(), &calendar);
            QCOMPARE(calendar.IntercalaryMoon(), leap);
            QCOMPARE(calendar.LargeMonthBool(), large);
            if (!weekDay.isEmpty())
                QCOMPARE(calendar.WeekDayStr(), weekDay);
            QVERIFY(boxes.shown().isEmpty());
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().at(0).text, message);
            QCOMPARE(boxes.shown().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Abort));
        }
    }

    // Every day of the table: the lunar date steps by one day at a time, its month length agrees with
    // the large-month flag, and converting it back gives the same solar day.
    void everyDayConvertsBackToItself()
    {
        LunarResult previous;
        // Both ends are included; they are the limits named in kSolarRange. Plain ifs with QFAIL
        // put the offending day into the message.
        for (QDate day(1881, 1, 30); day <= QDate(2051, 2, 10); day = day.addDays(1)) {
            const LunarResult l = SolarToLunar(day.year(), day.month(), day.day());
            if (!l.ok)
                QFAIL(qPrintable(day.toString() + l.message));
            const SolarResult s = LunarToSolar(l.year, l.month, l.day, l.leap);
            if (!s.ok || s.date() != day)
                QFAIL(qPrintable(day.toString(Qt::ISODate) + QStringLiteral(" came back as ")
                                 + s.date().toString(Qt::ISODate) + s.message));
            // The flag returned by one function has to match the length given by another: 30 days
            // for a large month, 29 otherwise.
            if (lunarMonthLength(l.year, l.month, l.leap) != (l.large ? 30 : 29))
                QFAIL(qPrintable(day.toString(Qt::ISODate) + QStringLiteral(": month length")));
            if (previous.ok) {
                // Inside a month the day rises by one while month and leap flag stay the same.
                const bool nextDay = l.day == previous.day + 1 && l.month == previous.month && l.leap == previous.leap;
                // Otherwise a month must begin after a 29th or 30th. Within a year it is the next
                // number or a leap month, as when month 4 of 2020 is followed by leap month 4;
                // from month 12 it is month 1 of the next year.
                const bool nextMonth = l.day == 1 && (previous.day == 29 || previous.day == 30)
                    && ((l.year == previous.year && (l.month == previous.month + 1 || l.leap))
                        || (l.year == previous.year + 1 && l.month == 1 && previous.month == 12));
                if (!nextDay && !nextMonth)
                    QFAIL(qPrintable(day.toString(Qt::ISODate) + QStringLiteral(" does not follow ")
                                     + lunarText(previous)));
            }
            previous = l;
        }
    }

    void solarDateOfOtherLengthIsIgnored()
    {
        MessageBox::Script boxes;
        TSolarLunar calendar(nullptr, QDate(2024, 6, 1));
        calendar.setSolarDate(QStringLiteral("2018-01-09"));
        QSignalSpy changes(&calendar, &TSolarLunar::OnChange);
        // Nine characters instead of ten, as the month is not padded.
        calendar.setSolarDate(QStringLiteral("2018-1-09"));
        QCOMPARE(calendar.SolarDate(), QStringLiteral("2018-01-09"));
        // The solar date keeps its old value, but the lunar text is emptied, with no signal and no
        // box.
        QCOMPARE(calendar.LunarDate(), QString());
        QCOMPARE(changes.size(), 0);
        QVERIFY(boxes.shown().isEmpty());
    }

    void startsOnTodayAndTheLeapFlagReconverts()
    {
        TSolarLunar calendar(nullptr, QDate(2020, 6, 21));
        QCOMPARE(calendar.SolarDate(), QStringLiteral("2020-06-21"));
        QCOMPARE(calendar.LunarDate(), QStringLiteral("2020-05-01"));
        calendar.setLunarDate(QStringLiteral("2020-04-01"));
        // With the flag off, this is the regular month 4. Switching it on converts the same lunar
        // text again and lands 30 days later, at the start of the leap month.
        QCOMPARE(calendar.SolarDate(), QStringLiteral("2020-04-23"));
        calendar.setIntercalaryMoon(true);
        QCOMPARE(calendar.SolarDate(), QStringLiteral("2020-05-23"));
        QCOMPARE(calendar.LunarDate(), QStringLiteral("2020-04-01"));
        QVERIFY(calendar.IntercalaryMoon());
    }

    void thisYearDate_data()
    {
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<bool>("lunar");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected");

        QTest::newRow("solar") << "1980-03-15" << false << QDate(2025, 7, 1) << QDate(2025, 3, 15);
        // A day missing in the current year moves back to the last day of the month.
        QTest::newRow("29 February in a common year")
            << "2000-02-29" << false << QDate(2025, 1, 1) << QDate(2025, 2, 28);
        QTest::newRow("29 February in a leap year") << "2000-02-29" << false << QDate(2024, 1, 1) << QDate(2024, 2, 29);
        // Month 12 reaches into the next solar year: the day found in January 2024 belongs to
        // lunar 2023, so the lunar year before has to be tried as well.
        QTest::newRow("late lunar birthday from the lunar year before")
            << "1970-12-20" << true << QDate(2024, 6, 1) << QDate(2024, 1, 30);
        // The result stays in the solar year of today even when that day has passed; it is not the
        // next occurrence.
        QTest::newRow("early lunar birthday") << "1970-03-03" << true << QDate(2024, 12, 31) << QDate(2024, 4, 11);
        // Month 1 of lunar 2027 has 29 days, so the 30th becomes the 29th, 7 March. In 2026, the
        // next row, the month has its 30th and nothing is moved.
        QTest::newRow("30th of a month short this year")
            << "1990-01-30" << true << QDate(2027, 1, 1) << QDate(2027, 3, 7);
        QTest::newRow("30th of a month long this year")
            << "1990-01-30" << true << QDate(2026, 1, 1) << QDate(2026, 3, 18);
        // Lunar 2023-12-05 falls in January 2024 and 2022-12-05 in December 2022: the latter is kept.
        QTest::newRow("lunar birthday missing the solar year")
            << "1960-12-05" << true << QDate(2023, 5, 1) << QDate(2022, 12, 27);
        // Two rules meet here: the birthday comes from lunar 2022, whose month 12 ends on the
        // 29th, and that day falls in January 2023.
        QTest::newRow("missing 30th of the lunar year before")
            << "1960-12-30" << true << QDate(2023, 5, 1) << QDate(2023, 1, 21);
    }

    void thisYearDate()
    {
        QFETCH(QString, birthDate);
        QFETCH(bool, lunar);
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        const ThisYearDate r = GetThisYearDate(birthDate, lunar, today);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.date, expected);
    }

    void thisYearDateOutsideTheTableFails()
    {
        // The year 2052 lies beyond the last lunar year, 2050, so the range message comes back in
        // place of a date.
        const ThisYearDate r = GetThisYearDate(QStringLiteral("1970-03-03"), true, QDate(2052, 5, 1));
        QVERIFY(!r.ok());
        QCOMPARE(r.message, kLunarRange);
        // An unpadded birth date is refused even for a solar birthday, which needs no lunar
        // conversion.
        QVERIFY(!GetThisYearDate(QStringLiteral("1970-3-3"), false, QDate(2024, 1, 1)).ok());
    }
};

QTEST_MAIN(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
