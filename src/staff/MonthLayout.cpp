#include "MonthLayout.h"

namespace staff {

MonthLayout::MonthLayout(int year, int month)
    : m_year(year)
    , m_month(month)
{
    const QDate first(year, month, 1);
    m_days = first.daysInMonth();
    m_firstColumn = first.dayOfWeek() % kColumns; // Qt counts Monday 1 … Sunday 7
    const bool six = (m_firstColumn == 5 && m_days == 31) || (m_firstColumn == 6 && m_days >= 30);
    m_rows = six ? 6 : 5;
}

int MonthLayout::dayAt(int row, int column) const
{
    const int day = row * kColumns + column - m_firstColumn + 1;
    return day >= 1 && day <= m_days ? day : 0;
}

QRect MonthLayout::cell(int row, int column, const QSize &size) const
{
    const int width = size.width() / kColumns;
    const int x = column * width;
    const int w = column == kColumns - 1 ? size.width() - x : width;
    if (row < 0)
        return {x, 0, w, kHeaderHeight};
    const int height = size.height() / m_rows - 4;
    return {x, kHeaderHeight + row * height, w, height};
}

bool MonthLayout::cellAt(const QPoint &point, const QSize &size, int *row, int *column) const
{
    const int height = size.height() / m_rows - 4;
    const int width = size.width() / kColumns;
    if (point.y() < kHeaderHeight || height <= 0 || width <= 0 || point.x() < 0 || point.x() >= size.width())
        return false;
    *row = (point.y() - kHeaderHeight) / height;
    *column = qMin(point.x() / width, kColumns - 1);
    return *row < m_rows;
}

QDate calendarMove(const QDate &date, CalendarMove move)
{
    switch (move) {
    case CalendarMove::DayBack:
        return date.addDays(-1);
    case CalendarMove::DayForward:
        return date.addDays(1);
    case CalendarMove::WeekUp:
        return date.day() <= 7 ? QDate(date.year(), date.month(), 1).addDays(-1) : date.addDays(-7);
    case CalendarMove::WeekDown:
        return date.daysInMonth() - date.day() < 7 ? QDate(date.year(), date.month(), 1).addMonths(1) : date.addDays(7);
    case CalendarMove::MonthBack:
        return date.addMonths(-1);
    case CalendarMove::MonthForward:
        return date.addMonths(1);
    }
    return date;
}

} // namespace staff
