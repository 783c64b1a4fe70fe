/*
 * Builds the caption of a calendar day from holiday names and the lunar date, and tells whether
 * the day is a holiday. m_solar runs parallel to kTable by index and holds the solar date of each
 * row. DayCaption has placeYear recompute the lunar rows when the year differs from the last one
 * asked for, then compares plain months and days.
 */
#include "LegalDays.h"

#include "LunarCalendar.h"

#include <QDate>

using core::LunarResult;
using core::LunarToSolar;
using core::SolarResult;
using core::SolarToLunar;

namespace staff {

// Each row gives month, day, name, lunar and holiday. Nameless rows make the days around 설날 and 추석
// holidays without a caption. The size 23 is repeated in the SolarDay arrays, so all must change
// together.
const std::array<TLegalHoliday, 23> LegalDays::kTable = {{
    {1, 1, "신정", false, true},       {3, 1, "3.1절", false, true},
    {4, 5, "식목일", false, false},    {5, 1, "근로자의날", false, false},
    {5, 5, "어린이날", false, true},   {5, 8, "어버이날", false, false},
    {5, 15, "스승의날", false, false}, {5, 19, "성년의날", false, false},
    {6, 6, "현충일", false, true},     {6, 25, "육이오", false, false},
    {7, 17, "제헌절", false, false},   {8, 15, "광복절", false, true},
    {10, 1, "국군의날", false, false}, {10, 3, "개천절", false, true},
    {10, 9, "한글날", false, true},    {12, 25, "크리스마스", false, true},
    {1, 1, "설날", true, true},        {1, 2, "", true, true},
    {4, 8, "석가탄신일", true, true},  {8, 14, "", true, true},
    {8, 15, "추석", true, true},       {8, 16, "", true, true},
    {12, 30, "", true, true}, // the eve of the lunar new year
}};

std::array<LegalDays::SolarDay, 23> LegalDays::initialCopy()
{
    std::array<SolarDay, 23> copy {};
    // Lunar rows start with their lunar month and day, which placeYear replaces with solar ones.
    for (size_t i = 0; i < kTable.size(); ++i)
        copy[i] = {kTable[i].month, kTable[i].day};
    return copy;
}

void LegalDays::placeYear(int year)
{
    // Set even if some conversions fail below, so a year outside the table is not tried again for
    // each day.
    m_year = year;
    for (size_t i = 0; i < kTable.size(); ++i) {
        const TLegalHoliday &row = kTable[i];
        if (!row.lunar)
            continue;
        // The eve is the day before the new year, whether the last lunar month has 29 days or 30.
        const SolarResult solar
            = row.month == 12 ? LunarToSolar(year, 1, 1, false) : LunarToSolar(year, row.month, row.day, false);
        if (!solar.ok)
            continue; // outside the table: the row keeps the date it had
        // Month 12 stands for the eve: in 2024 the new year falls on 10 February, so the row gets
        // 9 February. Counting back also keeps the eve in the same solar year.
        const QDate date = row.month == 12 ? solar.date().addDays(-1) : solar.date();
        m_solar[i] = {date.month(), date.day()};
    }
}

bool LegalDays::DayCaption(int year, int month, int day, QString &text)
{
    if (year != m_year)
        placeYear(year);
    text.clear();
    bool holiday = false;
    // Does not stop at the first match, since days can coincide: 5 May 2025 is both 어린이날 and
    // 석가탄신일, and both names appear. One holiday row is enough to make the day a holiday.
    for (size_t i = 0; i < kTable.size(); ++i) {
        if (m_solar[i].month != month || m_solar[i].day != day)
            continue;
        text += QLatin1Char(' ') + QString::fromUtf8(kTable[i].name);
        holiday = holiday || kTable[i].holiday;
    }
    const LunarResult lunar = SolarToLunar(year, month, day);
    // The lunar date appears on days 1, 5, 10, 15, 20 and 25; day 30 is left out.
    if (lunar.ok && (lunar.day == 1 || (lunar.day % 5 == 0 && lunar.day <= 25))) {
        // A leap month is marked on its first day only: 25 July 2025 reads "윤 6.1", while its
        // fifth day reads just "6.5".
        if (lunar.day == 1 && lunar.leap)
            text += text.isEmpty() ? QStringLiteral("윤") : QStringLiteral(" 윤");
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::number(lunar.month) + QLatin1Char('.') + QString::number(lunar.day);
    }
    return holiday;
}

} // namespace staff
