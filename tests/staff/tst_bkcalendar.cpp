/*
 * Tests a month calendar from its data up to its pixels. LegalDays gives a date its caption and
 * holiday flag, MonthLayout places days in a grid of seven columns starting on Sunday, and
 * TBKCalendar is driven by key, wheel and mouse events. The drawing tests size the widget, fix
 * today's date, grab an image and count coloured pixels inside rectangles taken from the
 * calendar's own cells, so they do not depend on exact glyph shapes. Widget coordinates serve
 * directly as image coordinates, which holds at a device pixel ratio of 1.
 */
#include "LegalDays.h"
#include "MonthLayout.h"
#include "TBKCalendar.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using staff::LegalDays;
using staff::MonthLayout;

namespace {

// QRect's right() and bottom() still belong to the rectangle, hence the <= in both loops. The area
// must lie inside the image, because pixelColor() has no valid colour to give beyond it.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

// The match is exact, so the blended edge pixels of a glyph do not count, only those fully covered
// by the colour.
int countColour(const QImage &image, const QRect &area, const QColor &colour)
{
    return countPixels(image, area, [&](const QColor &c) { return c == colour; });
}

// Small text is anti-aliased: green is any pixel clearly greener than it is red or blue, dark any
// pixel near black.
int countGreenish(const QImage &image, const QRect &area)
{
    return countPixels(image, area,
                       [](const QColor &c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; });
}

// qGray weighs the channels, giving about 87 for pure red and 39 for pure blue, so coloured
// numbers count as dark too. A check for black text therefore needs a colour check beside it.
int countDark(const QImage &image, const QRect &area)
{
    return countPixels(image, area, [](const QColor &c) { return qGray(c.rgb()) < 100; });
}

// The area of a cell where its day number is drawn.
QRect numberArea(const QRect &cell)
{
    return {cell.left() + 3, cell.top() + 4, 34, 22};
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

} // namespace

class TestBKCalendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea)); }

    // The flag and the text are independent: a holiday without a name of its own gives a single
    // space, a commemorative day has a name but is no holiday. Names come with a leading space, a
    // lunar date alone without one. The two new year's eves differ because the last lunar month
    // has 30 days before the 2024 new year and 29 before the 2026 one, so the eve has no fixed
    // lunar date.
    void dayCaption_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<QString>("text");

        QTest::newRow("lunar new year's eve") << QDate(2024, 2, 9) << true << " ";
        QTest::newRow("lunar new year") << QDate(2024, 2, 10) << true << " 설날 1.1";
        QTest::newRow("its second day") << QDate(2024, 2, 11) << true << " ";
        QTest::newRow("after the holidays") << QDate(2024, 2, 12) << false << "";
        QTest::newRow("eve after a 29-day month") << QDate(2026, 2, 16) << true << " ";
        QTest::newRow("solar holiday") << QDate(2024, 3, 1) << true << " 3.1절";
        QTest::newRow("commemorative day only") << QDate(2024, 5, 1) << false << " 근로자의날";
        QTest::newRow("two days on one date") << QDate(2024, 5, 15) << true << " 스승의날 석가탄신일";
        QTest::newRow("new year and a lunar 20th") << QDate(2024, 1, 1) << true << " 신정 11.20";
        QTest::newRow("chuseok") << QDate(2024, 9, 17) << true << " 추석 8.15";
        QTest::newRow("leap month begins") << QDate(2020, 5, 23) << false << "윤 4.1";
        QTest::newRow("lunar 1st") << QDate(2023, 6, 18) << false << "5.1";
        // Without lunar data the solar holiday must still be found, and no lunar date is added.
        QTest::newRow("beyond the lunar table") << QDate(2051, 6, 6) << true << " 현충일";
    }

    void dayCaption()
    {
        QFETCH(QDate, date);
        QFETCH(bool, holiday);
        QFETCH(QString, text);
        LegalDays days;
        // Starting from a non-empty string shows that DayCaption overwrites the caption even on a
        // day that has none.
        QString caption = QStringLiteral("left over");
        QCOMPARE(days.DayCaption(date.year(), date.month(), date.day(), caption), holiday);
        QCOMPARE(caption, text);
    }

    // The working copy follows the year asked for, back and forth.
    void legalDaysMoveWithTheYear()
    {
        LegalDays days;
        QString caption;
        QVERIFY(days.DayCaption(2024, 2, 10, caption));
        // Lunar new year is 10 February in 2024 but 29 January in 2025, so days kept from the
        // previous call's year would give the wrong answer here, and again on the way back to
        // 2024.
        QVERIFY(!days.DayCaption(2025, 2, 10, caption));
        QVERIFY(days.DayCaption(2025, 1, 29, caption));
        QCOMPARE(caption, QStringLiteral(" 설날 1.1"));
        QVERIFY(days.DayCaption(2024, 2, 10, caption));
    }

    // The rows needed are the blank cells before the 1st plus the days, divided by seven and
    // rounded up: March 2024 has 5 + 31 = 36 cells, so six rows, and June 2023 has 4 + 30 = 34, so
    // five. February 2026 fills exactly four weeks, 0 + 28, and still gets five rows.
    void weekRows_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("rows");
        QTest::newRow("March 2024: Friday, 31 days") << 2024 << 3 << 6;
        QTest::newRow("February 2026: Sunday, 28 days") << 2026 << 2 << 5;
        QTest::newRow("November 2025: Saturday, 30 days") << 2025 << 11 << 6;
        QTest::newRow("June 2023: Thursday, 30 days") << 2023 << 6 << 5;
    }

    void weekRows()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, rows);
        QCOMPARE(MonthLayout(year, month).weekRows(), rows);
        TBKCalendar calendar(QDate(year, month, 1));
        QCOMPARE(calendar.weekRows(), rows);
    }

    // Every day of two centuries has a cell of its own within the rows.
    void everyDayHasItsCell()
    {
        for (int year = 1900; year <= 2100; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const MonthLayout layout(year, month);
                for (int day = 1; day <= layout.days(); ++day) {
                    const QDate date(year, month, day);
                    // Rows count from 0, so the row must stay below weekRows().
                    QVERIFY(layout.rowOf(day) < layout.weekRows());
                    // Qt numbers Monday 1 to Sunday 7; the remainder puts Sunday in column 0 and
                    // leaves Saturday in column 6.
                    QCOMPARE(layout.columnOf(day), date.dayOfWeek() % 7);
                    // Going from day to cell and back must return the same day, which also rules
                    // out two days sharing a cell.
                    QCOMPARE(layout.dayAt(layout.rowOf(day), layout.columnOf(day)), day);
                }
            }
        }
    }

    // Up and down move seven days across month ends: 7 March 2024 less seven is 29 February, and
    // 25 March plus seven is 1 April. A plain wheel step moves one day, with ctrl one month, where
    // the day is cut to the shorter month: 31 March becomes 29 February.
    void moves_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("key"); // 0 for the wheel
        QTest::addColumn<int>("wheel"); // angle; down is negative
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QDate>("to");

        QTest::newRow("left from the 1st")
            << QDate(2024, 3, 1) << int(Qt::Key_Left) << 0 << false << QDate(2024, 2, 29);
        QTest::newRow("left") << QDate(2024, 3, 9) << int(Qt::Key_Left) << 0 << false << QDate(2024, 3, 8);
        QTest::newRow("right from the last day")
            << QDate(2024, 3, 31) << int(Qt::Key_Right) << 0 << false << QDate(2024, 4, 1);
        QTest::newRow("up from the 7th") << QDate(2024, 3, 7) << int(Qt::Key_Up) << 0 << false << QDate(2024, 2, 29);
        QTest::newRow("up from the 8th") << QDate(2024, 3, 8) << int(Qt::Key_Up) << 0 << false << QDate(2024, 3, 1);
        QTest::newRow("down with six days left")
            << QDate(2024, 3, 25) << int(Qt::Key_Down) << 0 << false << QDate(2024, 4, 1);
        QTest::newRow("down with seven days left")
            << QDate(2024, 3, 24) << int(Qt::Key_Down) << 0 << false << QDate(2024, 3, 31);
        QTest::newRow("wheel down") << QDate(2024, 2, 29) << 0 << -120 << false << QDate(2024, 3, 1);
        QTest::newRow("wheel up") << QDate(2024, 1, 1) << 0 << 120 << false << QDate(2023, 12, 31);
        QTest::newRow("ctrl+wheel up") << QDate(2024, 3, 31) << 0 << 120 << true << QDate(2024, 2, 29);
        QTest::newRow("ctrl+wheel down") << QDate(2024, 12, 15) << 0 << -120 << true << QDate(2025, 1, 15);
    }

    void moves()
    {
        QFETCH(QDate, from);
        QFETCH(int, key);
        QFETCH(int, wheel);
        QFETCH(bool, ctrl);
        QFETCH(QDate, to);
        TBKCalendar calendar(from);
        calendar.resize(700, 500);
        QSignalSpy changes(&calendar, &TBKCalendar::dateChanged);
        if (key) {
            QTest::keyClick(&calendar, Qt::Key(key));
        } else {
            const QPointF at(350, 250);
            // An angle of 120 is one notch of an ordinary wheel. The position lies inside the 700
            // by 500 widget, and sendEvent() delivers the event before it returns, so the date can
            // be checked at once.
            QWheelEvent event(at, calendar.mapToGlobal(at), QPoint(), QPoint(0, wheel), Qt::NoButton,
                              ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&calendar, &event);
        }
        QCOMPARE(calendar.date(), to);
        // One step gives one signal, even when the month changes along with the day.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toDate(), to);
    }

    void clickSelectsAndDoubleClickOrEnterActivates()
    {
        TBKCalendar calendar(QDate(2024, 2, 1));
        calendar.resize(700, 500);
        QSignalSpy activated(&calendar, &TBKCalendar::activated);
        // Taken after the resize, since the cells follow the widget's size.
        const QPoint day20 = calendar.dayRect(QDate(2024, 2, 20)).center();
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, day20);
        QCOMPARE(calendar.date(), QDate(2024, 2, 20));
        QTest::mouseDClick(&calendar, Qt::LeftButton, {}, day20);
        QTest::keyClick(&calendar, Qt::Key_Return);
        // One signal from the double click and one from Enter; the single click before them adds
        // none.
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.at(0).at(0).toDate(), QDate(2024, 2, 20));
        // a cell outside the month selects nothing
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.dayRect(QDate(2024, 2, 1)).center() - QPoint(300, 0));
        // 1 February 2024 is a Thursday. With seven columns across 700 pixels, 300 pixels to the
        // left is the blank Monday cell of the same row.
        QCOMPARE(calendar.date(), QDate(2024, 2, 20));
    }

    void drawsHolidaysWeekendsCaptionsAndMemos()
    {
        TBKCalendar calendar(QDate(2024, 2, 20));
        calendar.resize(840, 620);
        // Fixed, so that the picture does not depend on the day the test runs.
        calendar.setToday(QDate(2024, 2, 14));
        calendar.setMemoLines([](const QDate &date) {
            return date == QDate(2024, 2, 14) ? QStringList {QStringLiteral("회식 7시"), QStringLiteral("재고 정리")}
                                              : QStringList();
        });
        const QImage image = calendar.grab().toImage();
        save(image, QStringLiteral("calendar-2024-02.png"));
        auto cell = [&](int day) { return calendar.dayRect(QDate(2024, 2, day)); };

        // The 10th is a Saturday and would be blue were it not a holiday; the 9th is a Friday. The
        // threshold of 20 pixels leaves room for different fonts.
        for (int day : {9, 10, 11, 4, 18}) // the new-year days, whatever their weekday, and Sundays
            QVERIFY2(countColour(image, numberArea(cell(day)), kRed) > 20, qPrintable(QString::number(day)));
        QCOMPARE(countColour(image, numberArea(cell(17)), kRed), 0);
        QVERIFY(countColour(image, numberArea(cell(17)), kBlue) > 20); // an ordinary Saturday
        QCOMPARE(countColour(image, numberArea(cell(12)), kRed), 0);
        QVERIFY(countDark(image, numberArea(cell(12))) > 20);

        // The strip starts 30 pixels into the cell, to the right of the number, and runs to the
        // cell's right edge. The same strip on the 12th must hold no green at all.
        const QRect beside10(cell(10).left() + 30, cell(10).top() + 9, cell(10).width() - 30, 16);
        QVERIFY(countGreenish(image, beside10) > 20); // "설날 1.1"
        const QRect beside12(cell(12).left() + 30, cell(12).top() + 9, cell(12).width() - 30, 16);
        QCOMPARE(countGreenish(image, beside12), 0);

        // Starts below the number and caption and stays 3 pixels off the other borders, so that
        // grid lines are not taken for text.
        auto memoArea = [&](int day) { return cell(day).adjusted(3, 35, -3, -3); };
        QVERIFY(countDark(image, memoArea(14)) > 20);
        QCOMPARE(countDark(image, memoArea(15)), 0);

        // today is underlined: a row of black below the number that a plain day lacks
        auto underline = [&](int day) {
            // Covers the lower part of the number and 4 pixels below its area. The darkest single
            // row is what counts: an underline fills a row, while the strokes of digits darken
            // only parts of one. The 13th and 14th are both plain weekdays with two digits, so
            // they compare fairly.
            const QRect area = numberArea(cell(day)).adjusted(0, 14, 0, 4);
            int best = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                best = qMax(best, countDark(image, QRect(area.left(), y, area.width(), 1)));
            return best;
        };
        QVERIFY(underline(14) > underline(13) + 8);

        // The centre of a cell lies below its number, and neither day has a memo, so the pixel
        // shows the background.
        QVERIFY(image.pixelColor(cell(20).center()) != QColor(Qt::white)); // selected
        QCOMPARE(image.pixelColor(cell(21).center()), QColor(Qt::white));
    }

    void rendersMonthsOfFiveAndSixRows()
    {
        for (const QDate &date : {QDate(2024, 3, 15), QDate(2026, 2, 17)}) {
            TBKCalendar calendar(date);
            calendar.resize(840, 620);
            calendar.setToday(date);
            const QImage image = calendar.grab().toImage();
            save(image, date.toString(QStringLiteral("'calendar-'yyyy-MM'.png'")));
            // In February 2026 the days end in the fourth of five rows, so the last row with days
            // is not always the last row of the grid.
            const MonthLayout layout(date.year(), date.month());
            // the thick line under the last week that holds days
            const QRect last = layout.cell(layout.lastRowWithDays(), 0, calendar.size());
            // Ten pixels in from the left avoids the vertical grid line; three pixels above the
            // bottom must be white again, which limits the line's thickness.
            QCOMPARE(image.pixelColor(last.left() + 10, last.bottom()), QColor(192, 192, 192));
            QCOMPARE(image.pixelColor(last.left() + 10, last.bottom() - 3), QColor(Qt::white));
        }
    }

private:
    // Kept for a look when KELVO_RENDER_DIR names a folder.
    static void save(const QImage &image, const QString &name)
    {
        // Without the variable nothing is written. The folder must already exist, as
        // QImage::save() creates none. A failed QVERIFY here marks the test as failed but returns
        // only from this function.
        const QString folder = qEnvironmentVariable("KELVO_RENDER_DIR");
        if (!folder.isEmpty())
            QVERIFY(image.save(QDir(folder).filePath(name)));
    }
};

QTEST_MAIN(TestBKCalendar)
#include "tst_bkcalendar.moc"
