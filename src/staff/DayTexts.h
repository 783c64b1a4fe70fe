#pragma once

#include <QDate>
#include <QStringList>

namespace data {
class Dataset;
}

namespace staff {

// One memo per day in TB_SCHEDULE, through the data module's schedule dataset narrowed to one month:
// SDDATE holds the day as "yyyymmdd", SDMEMO the lines separated by CR LF. Writes commit at once;
// database errors propagate (AppError) and leave the loaded rows as they were.
class DayTexts
{
public:
    explicit DayTexts(data::Dataset &schedule);

    static QString dateKey(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

    // Narrows the dataset to the month of the date and (re)opens it.
    void LoadMonthMemos(const QDate &date);
    // The month whose memos are loaded; invalid before the first load.
    QDate loadedMonth() const { return m_month; }

    // The day's memo lines; false (and no lines) when the day has no memo.
    bool LoadDayMemo(QStringList &lines, const QDate &date);
    // Changes the day's memo, or adds one when the day has none. An empty text stays an empty memo.
    void SaveDayMemo(const QStringList &lines, const QDate &date);
    // Deletes the day's memo; a day without one is left alone.
    void DeleteDayMemo(const QDate &date);

    // The memo lines of a loaded day (none for a day outside the loaded month), for drawing.
    QStringList linesOf(const QDate &date) const;

private:
    // Loads the month of the date unless it is loaded; the day's row, or -1.
    int rowOf(const QDate &date);

    data::Dataset &m_schedule;
    QDate m_month;
};

} // namespace staff
