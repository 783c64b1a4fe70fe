/*
 * Converts dates and times to the fixed text formats and dates back; invalid values give empty
 * text, unreadable text an invalid date.
 */
#include "Formats.h"

namespace core::formats {

QString dateToText(const QDate &date)
{
    return date.toString(QLatin1String(kDate));
}

QDate textToDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QLatin1String(kDate));
}

QString timeToText(const QTime &time)
{
    return time.toString(QLatin1String(kTime));
}

QString dateTimeToText(const QDateTime &dateTime)
{
    return dateTime.toString(QLatin1String(kDateTime));
}

} // namespace core::formats
