/*
 * Records shifts in TB_WORKTIME and prepares the datasets that list them. Clocking in inserts a
 * row with the start time; clocking out reads the employee's newest row and either completes it
 * with its hours or inserts a row with the end time alone. Each of the two works in its own
 * transaction, with the commit as its last database step. For the lists, setUpWorkTimes ties the
 * records to the employees dataset, and setPeriod supplies the two dates its query needs.
 */
#include "Attendance.h"

#include "DTCalc.h"
#include "Dataset.h"
#include "fb/Statement.h"

using core::TDTCalc;
using data::Dataset;

namespace staff {

std::optional<double> workedHours(const QDateTime &in, const QDateTime &out)
{
    if (!in.isValid() || !out.isValid())
        return std::nullopt;
    TDTCalc calc;
    calc.setStartTime(in);
    calc.setEndTime(out);
    // Tested in seconds because a clock-out 30 seconds too early could still come to 0 whole
    // minutes. Equal times pass and give 0 hours.
    if (calc.Seconds() < 0)
        throw ShiftOrderError();
    // The cast comes before the division and keeps the fraction: 09:00 to 17:45 is 525 minutes, so
    // 8.75 hours.
    return double(calc.Minutes()) / 60;
}

QDateTime stampOf(const QDateTime &now)
{
    // Rebuilding the time from its parts drops the milliseconds: 14:03:27.850 becomes 14:03:27.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

void setUpEmployees(Dataset &employees)
{
    employees.setSelectSql(QStringLiteral("SELECT EMPIDNO, EMPNAME FROM TB_EMPLOYEE WHERE EMPRETIRED = 0"));
    employees.setKey(QStringLiteral("EMPIDNO"));
}

void setUpWorkTimes(Dataset &workTimes, Dataset &employees)
{
    const QStringList columns = {"WTIDNO", "WTEMPID", "WTYMD", "WTINDATETIME", "WTOUTDATETIME", "WTIME", "WTBIGO"};
    const QString select = QStringLiteral("SELECT %1 FROM TB_WORKTIME").arg(columns.join(QStringLiteral(", ")));
    // ?EMPIDNO is the key of the master dataset set below, whereas SDATE and EDATE come from
    // setPeriod.
    workTimes.setSelectSql(select
                           + QStringLiteral(" WHERE WTYMD >= :SDATE AND WTYMD <= :EDATE AND WTEMPID = ?EMPIDNO"
                                            " ORDER BY WTIDNO DESC"));
    // Goes by the key alone, so a row is still found after an edit moves its work day out of the
    // period.
    workTimes.setRefreshSql(select + QStringLiteral(" WHERE WTIDNO = :OLD_WTIDNO"));
    // The same generator as in insertRecord, so rows added through the dataset and by clocking
    // share one number sequence.
    workTimes.setKey(QStringLiteral("WTIDNO"), QStringLiteral("GEN_TB_WORKTIME_IDNO"));
    workTimes.setTableStatements(QStringLiteral("TB_WORKTIME"), columns);
    workTimes.setMaster(&employees);
}

void setPeriod(Dataset &workTimes, const QDate &from, const QDate &to)
{
    workTimes.setParam(QStringLiteral("SDATE"), from);
    workTimes.setParam(QStringLiteral("EDATE"), to);
}

Attendance::Attendance(fb::Attachment &database)
    : m_database(database)
{
}

namespace {

// A new record with one of the two times; its hours stay empty.
int insertRecord(fb::Transaction &tr, int employee, const QDateTime &stamp, const char *timeColumn)
{
    // A column name cannot be bound as a parameter, so timeColumn is put into the text; both
    // callers pass a literal.
    fb::Statement st(tr,
                     QStringLiteral("INSERT INTO TB_WORKTIME (WTIDNO, WTEMPID, WTYMD, %1, WTIME)"
                                    " VALUES (GEN_ID(GEN_TB_WORKTIME_IDNO, 1), :WTEMPID, :WTYMD, :STAMP, NULL)"
                                    " RETURNING WTIDNO")
                         .arg(QLatin1String(timeColumn)));
    st.bind(QStringLiteral("WTEMPID"), employee);
    st.bind(QStringLiteral("WTYMD"), stamp.date());
    st.bind(QStringLiteral("STAMP"), stamp);
    st.execute();
    // The RETURNING clause yields one row, which has to be fetched before the new WTIDNO can be
    // read.
    st.next();
    return st.value(0).toInt();
}

} // namespace

int Attendance::clockIn(int employee, const QDateTime &now)
{
    fb::Transaction tr(m_database);
    fb::TransactionScope scope(tr);
    const int id = insertRecord(tr, employee, stampOf(now), "WTINDATETIME");
    scope.commit();
    return id;
}

int Attendance::clockOut(int employee, const QDateTime &now)
{
    // Taken once, so the stored clock-out and the hours worked out from it agree.
    const QDateTime stamp = stampOf(now);
    fb::Transaction tr(m_database);
    fb::TransactionScope scope(tr);
    int id = 0;
    QDateTime in;
    bool open = false;
    {
        fb::Statement newest(tr,
                             QStringLiteral("SELECT FIRST 1 WTIDNO, WTINDATETIME, WTOUTDATETIME FROM TB_WORKTIME"
                                            " WHERE WTEMPID = :WTEMPID ORDER BY WTIDNO DESC"));
        newest.bind(QStringLiteral("WTEMPID"), employee);
        newest.execute();
        if (newest.next()) {
            id = newest.value(0).toInt();
            in = newest.value(1).toDateTime();
            // A row holding only a clock-out does not count as open, so clocking out twice in a
            // row adds a second such row. With no row at all, open stays false too.
            open = !newest.value(1).isNull() && newest.value(2).isNull();
        }
    }
    if (open) {
        fb::Statement close(tr,
                            QStringLiteral("UPDATE TB_WORKTIME SET WTOUTDATETIME = :STAMP, WTIME = :WTIME"
                                           " WHERE WTIDNO = :WTIDNO"));
        close.bind(QStringLiteral("STAMP"), stamp);
        // The dereference needs both times: open vouches for the clock-in, and now must be valid.
        // A stamp before the clock-in throws ShiftOrderError here, before the update is executed
        // or committed.
        close.bind(QStringLiteral("WTIME"), *workedHours(in, stamp));
        close.bind(QStringLiteral("WTIDNO"), id);
        close.execute();
    } else {
        id = insertRecord(tr, employee, stamp, "WTOUTDATETIME");
    }
    scope.commit();
    return id;
}

} // namespace staff
