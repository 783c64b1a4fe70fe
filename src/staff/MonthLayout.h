#pragma once

#include <QDate>
#include <QRect>

namespace staff {

// Where the days of one month lie in a seven-column grid (Sunday first) under a header row, and how
// the selected day moves through the months.
class MonthLayout
{
public:
    static constexpr int kColumns = 7;
    static constexpr int kHeaderHeight = 22;

    MonthLayout(int year, int month);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int days() const { return m_days; }
    // Six when the month starts on a Friday with 31 days or on a Saturday with 30 or 31, else five.
    int weekRows() const { return m_rows; }
    // The week row (from 0) and column of a day of the month.
    int rowOf(int day) const { return (m_firstColumn + day - 1) / kColumns; }
    int columnOf(int day) const { return (m_firstColumn + day - 1) % kColumns; }
    // The day in a cell; 0 outside the month.
    int dayAt(int row, int column) const;
    int lastRowWithDays() const { return rowOf(m_days); }

    // Cell rectangles in a grid of the given size: columns of width / 7, the rest going to the last;
    // rows of height / weekRows - 4 under the header. Row -1 is the header.
    QRect cell(int row, int column, const QSize &size) const;
    // The week row and column at a point; false on the header or outside the rows.
    bool cellAt(const QPoint &point, const QSize &size, int *row, int *column) const;

private:
    int m_year;
    int m_month;
    int m_days;
    int m_firstColumn;
    int m_rows;
};

enum class CalendarMove {
    DayBack, // Left, wheel up
    DayForward, // Right, wheel down
    WeekUp, // Up: from the first seven days to the last day of the month before
    WeekDown, // Down: from the last six days to the first of the month after
    MonthBack, // Ctrl+wheel up: the same day, or the month's last
    MonthForward,
};

QDate calendarMove(const QDate &date, CalendarMove move);

} // namespace staff
