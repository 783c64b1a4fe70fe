#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The program's one set of date and time text formats. Dates are "yyyy-MM-dd" and times "hh:mm:ss"
// everywhere: settings files, text columns and SQL values alike, whatever the desktop's locale says.
namespace core::formats {

inline constexpr const char *kDate = "yyyy-MM-dd";
inline constexpr const char *kTime = "hh:mm:ss";
inline constexpr const char *kDateTime = "yyyy-MM-dd hh:mm:ss";

QString dateToText(const QDate &date);
QDate textToDate(const QString &text);
QString timeToText(const QTime &time);
QString dateTimeToText(const QDateTime &dateTime);

} // namespace core::formats
