#include "DTCalc.h"

#include <optional>

namespace core {

namespace {

constexpr qint64 kMsPerDay = 86'400'000;
constexpr qint64 kMsPerMonth = 2'629'800'000; // 30.4375 days
constexpr qint64 kMsPerYear = 31'557'600'000; // 365.25 days

// Milliseconds from 1899-12-30 00:00 (where an unset time lies) by the clock on the wall, whatever
// the time zone; nothing when that count leaves 64 bits.
std::optional<qint64> wallClockMs(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    qint64 ms = 0;
    if (__builtin_mul_overflow(time.date().toJulianDay() - dayZero, kMsPerDay, &ms)
        || __builtin_add_overflow(ms, qint64(time.time().msecsSinceStartOfDay()), &ms))
        return std::nullopt;
    return ms;
}

} // namespace

void TDTCalc::setStartTime(const QDateTime &time)
{
    m_start = time;
    recompute();
}

void TDTCalc::setEndTime(const QDateTime &time)
{
    m_end = time;
    recompute();
}

void TDTCalc::recompute()
{
    const auto start = wallClockMs(m_start);
    const auto end = wallClockMs(m_end);
    qint64 ms = 0;
    if (!start || !end || __builtin_sub_overflow(*end, *start, &ms)) {
        m_seconds = m_minutes = m_hours = m_days = m_months = m_years = -1;
        return;
    }
    m_seconds = ms / 1000;
    m_minutes = m_seconds / 60;
    m_hours = m_minutes / 60;
    m_days = m_hours / 24;
    m_months = ms / kMsPerMonth;
    m_years = ms / kMsPerYear;
}

} // namespace core
