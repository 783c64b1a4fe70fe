#pragma once

#include <QDate>
#include <QString>

namespace core {

// The Korean lunar calendar of the lunar years 1881 to 2050 and its conversion to and from the solar
// (Gregorian) calendar. Pure functions over constant tables: any thread may call them, and nothing is
// allocated except a failure's message.

struct LunarResult
{
    bool ok = false;
    QString message; // why the conversion failed; empty on success
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false; // the day lies in the year's leap month
    bool large = false; // its month has 30 days
};

struct SolarResult
{
    bool ok = false;
    QString message;
    int year = 0;
    int month = 0;
    int day = 0;

    QDate date() const { return ok ? QDate(year, month, day) : QDate(); }
};

LunarResult SolarToLunar(int year, int month, int day);
SolarResult LunarToSolar(int year, int month, int day, bool leap);

// Days of a lunar month (29 or 30); 0 when the year is outside the table, the month outside 1 to 12,
// or a leap month is asked where the year has none after that month.
int lunarMonthLength(int year, int month, bool leap);

// Sunday is 0.
int weekDayIndex(const QDate &date);
// "일요일" … "토요일".
QString weekDayName(int index);
inline QString weekDayName(const QDate &date)
{
    return weekDayName(weekDayIndex(date));
}

struct ThisYearDate
{
    QDate date; // invalid when the birthday cannot be placed; message then says why
    QString message;

    bool ok() const { return date.isValid(); }
};

// The day of today's year on which a birthday falls: dateText is a "yyyy-MM-dd" birth date whose month
// and day are read as solar, or as lunar when lunar is true. A lunar birthday comes from the lunar year
// that puts it into today's year, else from the lunar year before (even if that day lies in the
// solar year before); a lunar 30th of a 29-day month is that month's 29th; 29 February is
// 28 February in a common year.
ThisYearDate GetThisYearDate(const QString &dateText, bool lunar, const QDate &today = QDate::currentDate());

} // namespace core
