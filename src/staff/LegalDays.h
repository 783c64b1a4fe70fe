#pragma once

#include <QString>
#include <array>

namespace staff {

// One legal or commemorative day; a lunar one moves to a new solar date every year.
struct TLegalHoliday
{
    int month;
    int day;
    const char *name; // UTF-8; empty for the days around a lunar holiday
    bool lunar;
    bool holiday; // a red day
};

// The legal days of the year last asked for, and what a calendar cell shows beside its day number.
class LegalDays
{
public:
    static const std::array<TLegalHoliday, 23> kTable;

    // Fills text with the names of the day's legal days and, on lunar days 1, 5, 10, 15, 20 and 25, its
    // lunar month and day ("8.15", "윤" before it on the first day of a leap month); true for a red day.
    bool DayCaption(int year, int month, int day, QString &text);

private:
    struct SolarDay
    {
        int month;
        int day;
    };

    void placeYear(int year);

    int m_year = 0;
    std::array<SolarDay, 23> m_solar = initialCopy();

    static std::array<SolarDay, 23> initialCopy();
};

} // namespace staff
