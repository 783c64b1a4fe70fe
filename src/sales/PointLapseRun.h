#pragma once

#include "PointLapses.h"

#include <QDate>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

// Lapsing points on the database: the rows of the draw order read from the ledger, the lapse run and
// what is about to lapse. Every read is one statement; failures throw the database's AppError.
namespace sales {

// One customer's rows in ledger order, read in tr (which must be running).
QList<PointEntry> pointEntriesOf(fb::Transaction &tr, int custNo);

// Calls back once per customer holding points (BONUSPOINT > 0), in customer order, with the state
// of the draw order at the end of `until`: one pass over the ledger. tr must be running.
void forEachCustomerPoints(fb::Transaction &tr, int lapseMonths, const QDate &until,
                           const std::function<void(int custNo, const PointsState &)> &visit);

struct LapseRunResult
{
    int customers = 0; // "소멸" rows posted
    core::Currency points; // their points
    int busy = 0; // customers another counter held, left to the next run
    bool stopped = false; // asked to stop between two customers: the run is not recorded, the next one goes on
};

// Posts for every customer the points lapsed by `day` and not yet taken off, one "소멸" row and one
// transaction each, under the shop's rules (with lapsing off: nothing). A second run on the same day
// finds nothing left. Records the run's day. A set `stop` ends the run before the next customer.
LapseRunResult expirePoints(fb::Attachment &db, const QDate &day, const QString &operatorName,
                            const std::atomic<bool> *stop = nullptr);

// The run at the first start of a day: made when lapsing is on and no run is recorded for `day`.
std::optional<LapseRunResult> expirePointsIfDue(fb::Attachment &db, const QDate &day, const QString &operatorName,
                                                const std::atomic<bool> *stop = nullptr);

// The points of one customer lapsing in the `days` days after `today` and the first day they do.
struct SoonLapsing
{
    core::Currency points;
    QDate day; // null when nothing lapses
};
inline constexpr int kSoonLapsingDays = 30;
SoonLapsing soonLapsing(fb::Transaction &tr, int lapseMonths, int custNo, const QDate &today,
                        int days = kSoonLapsingDays);

// Customers whose points lapse within [from, to], seen on `today`: the points and the first day.
struct LapsingCustomer
{
    int custNo = 0;
    core::Currency points;
    QDate day;
};
QList<LapsingCustomer> lapsingCustomers(fb::Transaction &tr, int lapseMonths, const QDate &today, const QDate &from,
                                        const QDate &to);

} // namespace sales
