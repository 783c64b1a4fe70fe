#pragma once

#include "Currency.h"
#include "Recipients.h"

#include <QDate>
#include <QList>
#include <functional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

// Notices before points lapse: the customers whose points have reached a notice day (by default 60,
// 30 and 3 days before their lapse) and were not yet told for that day, handed to the SMS sender.
// Whom was told for which points and day is kept (TB_LAPSENOTICES), so nobody is told twice.
namespace reports {

struct LapseNotice
{
    int custNo = 0;
    QString name;
    QString phone;
    bool refusesSms = false; // DMSMS: still recorded, so that the next run does not pick them again
    core::Currency points; // lapsing on the first of the days
    QList<QDate> lapseDays; // the lapse days whose notice day has come, the first first
    QList<int> noticeDays; // for each lapse day, the notice day reached (the smallest not below the days left)
};

// The notices due on `today` under the shop's rules (none with lapsing off). tr must be running.
QList<LapseNotice> dueLapseNotices(fb::Transaction &tr, const QDate &today);

// Their recipients, customers refusing SMS left out.
messaging::TRecipientList lapseNoticeRecipients(const QList<LapseNotice> &notices);

// Keeps them as told, with every notice day they reach, in one transaction.
void recordLapseNotices(fb::Attachment &db, const QList<LapseNotice> &notices, const QDate &today);

// The whole run: the notices due, handed over (handOver returns whether the sender took them) and,
// once taken, recorded. Returns the customers handed over; 0 when none were due or the sender did not
// take them (then nothing is recorded and the next run tries again).
int runLapseNotices(fb::Attachment &db, const QDate &today,
                    const std::function<bool(const messaging::TRecipientList &)> &handOver);

} // namespace reports
