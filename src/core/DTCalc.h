#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace core {

// Elapsed time between two clock readings, counted in whole milliseconds of wall-clock time and
// truncated toward zero in every unit (negative when the end lies before the start). A count that does
// not fit in 64 bits is -1.
class TDTCalc
{
public:
    QDateTime StartTime() const { return m_start; }
    void setStartTime(const QDateTime &time);
    QDateTime EndTime() const { return m_end; }
    void setEndTime(const QDateTime &time);

    qint64 Seconds() const { return m_seconds; }
    qint64 Minutes() const { return m_minutes; }
    qint64 Hours() const { return m_hours; }
    qint64 Days() const { return m_days; }
    qint64 Months() const { return m_months; } // of 30.4375 days
    qint64 Years() const { return m_years; } // of 365.25 days

private:
    void recompute();

    QDateTime m_start;
    QDateTime m_end;
    qint64 m_seconds = 0;
    qint64 m_minutes = 0;
    qint64 m_hours = 0;
    qint64 m_days = 0;
    qint64 m_months = 0;
    qint64 m_years = 0;
};

} // namespace core
