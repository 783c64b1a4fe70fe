/*
 * Reads and writes day memos through a dataset that holds one month of rows at a time. Loading,
 * saving and deleting go through rowOf, which switches the month when the date lies outside it and
 * then finds the row by its text key. linesOf looks only at what is already loaded. m_month
 * decides in both cases whether the loaded rows apply.
 */
#include "DayTexts.h"

#include "Dataset.h"

using data::Dataset;

namespace staff {

namespace {

const QString kDate = QStringLiteral("SDDATE");
const QString kMemo = QStringLiteral("SDMEMO");

// Accepts bare LF as well as CR LF. An empty memo gives one empty line, not an empty list.
QStringList splitMemo(const QString &memo)
{
    QString text = memo;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

} // namespace

DayTexts::DayTexts(Dataset &schedule)
    : m_schedule(schedule)
{
    // The bounds compare correctly as text because the yyyymmdd keys have a fixed width and sort
    // in date order.
    m_schedule.setSelectSql(QStringLiteral(
        "SELECT SDIDNO, SDDATE, SDMEMO FROM TB_SCHEDULE WHERE (SDDATE >= :SDATE) AND (SDDATE <= :EDATE)"));
}

void DayTexts::LoadMonthMemos(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    m_schedule.setParam(QStringLiteral("SDATE"), dateKey(first));
    // The last day is the one before the next month's first: for February 2024 that is 20240229.
    m_schedule.setParam(QStringLiteral("EDATE"), dateKey(first.addMonths(1).addDays(-1)));
    // Cleared first, so that a failure in open or fetchAll leaves no month marked as loaded and
    // the next rowOf tries again.
    m_month = {};
    m_schedule.open();
    // The row searches cover only fetched rows, so the whole month has to be in.
    m_schedule.fetchAll();
    m_month = first;
}

int DayTexts::rowOf(const QDate &date)
{
    if (!m_schedule.isOpen() || date.year() != m_month.year() || date.month() != m_month.month())
        LoadMonthMemos(date);
    return m_schedule.findRow(kDate, dateKey(date));
}

bool DayTexts::LoadDayMemo(QStringList &lines, const QDate &date)
{
    lines.clear();
    const int row = rowOf(date);
    if (row < 0)
        return false;
    lines = splitMemo(m_schedule.value(row, m_schedule.fieldIndex(kMemo)).toString());
    return true;
}

void DayTexts::SaveDayMemo(const QStringList &lines, const QDate &date)
{
    const int row = rowOf(date);
    if (row >= 0) {
        m_schedule.moveTo(row);
        m_schedule.edit();
    } else {
        m_schedule.append();
        m_schedule.setValue(kDate, dateKey(date));
    }
    m_schedule.setValue(kMemo, lines.join(QLatin1String("\r\n")));
    try {
        m_schedule.post();
    } catch (...) {
        // Drops the pending edit or the appended row before the error goes on to the caller.
        m_schedule.cancel();
        throw;
    }
}

void DayTexts::DeleteDayMemo(const QDate &date)
{
    const int row = rowOf(date);
    if (row < 0)
        return;
    m_schedule.moveTo(row);
    m_schedule.remove();
}

QStringList DayTexts::linesOf(const QDate &date) const
{
    if (!m_schedule.isOpen() || date.year() != m_month.year() || date.month() != m_month.month())
        return {};
    const int dateField = m_schedule.fieldIndex(kDate);
    const QString key = dateKey(date);
    // Reads by row index without moveTo, so drawing the calendar does not shift the current
    // record.
    for (int row = 0; row < m_schedule.rowCount(); ++row)
        if (m_schedule.value(row, dateField).toString() == key)
            return splitMemo(m_schedule.value(row, m_schedule.fieldIndex(kMemo)).toString());
    return {};
}

} // namespace staff
