#pragma once

#include "LunarCalendar.h"

#include <QDate>
#include <QString>

// Birth dates of customers: the text check of the customer form, this year's birthday by the solar or
// lunar mark, and the age the shop keeps.

// Whether a text, its blanks removed, is a whole "yyyy-MM-dd" date.
bool IsDateText(const QString &text);

// The lunar mark of BSL.
inline bool isLunarMark(const QString &bsl)
{
    return bsl.trimmed() == QStringLiteral("음");
}

// This year's birthday of a birth date read as lunar when BSL is "음", as solar otherwise.
core::ThisYearDate thisYearBirthday(const QDate &birthday, const QString &bsl, const QDate &today);

// Whole years of (today − birthday) / 365.25, plus 1: the Korean way of counting age.
int koreanAge(const QDate &birthday, const QDate &today);
