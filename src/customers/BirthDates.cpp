/*
 * Checks birth date texts and derives this year's birthday and the age from a birth date.
 */
#include "BirthDates.h"

#include "Formats.h"

#include <cmath>

using core::GetThisYearDate;
using core::ThisYearDate;

bool IsDateText(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    if (compact.size() < 10)
        return false;
    return QDate::fromString(compact, QLatin1String(core::formats::kDate)).isValid();
}

ThisYearDate thisYearBirthday(const QDate &birthday, const QString &bsl, const QDate &today)
{
    return GetThisYearDate(core::formats::dateToText(birthday), isLunarMark(bsl), today);
}

int koreanAge(const QDate &birthday, const QDate &today)
{
    // 365 days give 0.9993, cut to 0, so the age is 1; 366 days give 2.
    return static_cast<int>(std::trunc(static_cast<double>(birthday.daysTo(today)) / 365.25)) + 1;
}
