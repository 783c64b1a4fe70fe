#pragma once

#include "AppError.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace data {
class Dataset;
}
namespace fb {
class Attachment;
}

// Clocking in and out in TB_WORKTIME, one row per shift.
namespace staff {

// A shift that would end before it began.
class ShiftOrderError : public core::AppError
{
public:
    ShiftOrderError()
        : core::AppError(QStringLiteral("퇴근시간이 출근시간보다 빠릅니다."))
    {
    }
};

// The worked hours of a shift: the whole minutes from clock-in to clock-out, over 60. Nothing when
// either time is missing; ShiftOrderError when the clock-out lies before the clock-in.
std::optional<double> workedHours(const QDateTime &in, const QDateTime &out);

// A clock reading as it is stamped on a record: to the whole second.
QDateTime stampOf(const QDateTime &now);

// The employees still at work (not retired), in the database's order.
void setUpEmployees(data::Dataset &employees);
// A detail of the employees: the current employee's records whose work day lies in the period given by
// the parameters SDATE and EDATE (both inclusive), newest record first.
void setUpWorkTimes(data::Dataset &workTimes, data::Dataset &employees);
void setPeriod(data::Dataset &workTimes, const QDate &from, const QDate &to);

// Each operation is a transaction of its own on the attachment and returns the record's WTIDNO.
class Attendance
{
public:
    explicit Attendance(fb::Attachment &database);

    // A new open record for today: the clock-in time only, no hours yet. Earlier records are not
    // looked at, so clocking in twice leaves two open records.
    int clockIn(int employee, const QDateTime &now);
    // Closes the employee's newest record, whatever its work day, when it is open (clock-in, no
    // clock-out): a night shift is completed on the record of the day it began. Otherwise a record for
    // today with the clock-out time alone.
    int clockOut(int employee, const QDateTime &now);

private:
    fb::Attachment &m_database;
};

} // namespace staff
