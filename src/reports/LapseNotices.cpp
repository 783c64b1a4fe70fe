/*
 * Finds customers whose points will lapse soon and have not been told at the notice day now
 * reached, hands them to the SMS sender and stores what was told. runLapseNotices drives the
 * steps: dueLapseNotices reads, lapseNoticeRecipients picks who gets a message, the callback
 * sends, and recordLapseNotices writes in a transaction of its own. The stored rows link one run
 * to the next, so reading and writing must agree on the key: customer, lapse day and notice day.
 */
#include "LapseNotices.h"

#include "PointLapseRun.h"
#include "PointLapseTables.h"
#include "ShopRules.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

using core::Currency;

namespace reports {

namespace {

// The notice day a lapse `left` days ahead has reached: the smallest at least as large; 0 for none.
int reachedNoticeDay(const QList<int> &noticeDays, qint64 left)
{
    // The list may come in any order. With notice days 60, 30 and 3, a lapse 25 days ahead is
    // within 60 and 30 and gives 30; one 61 days ahead gives 0.
    int reached = 0;
    for (int days : noticeDays)
        if (left <= days && (reached == 0 || days < reached))
            reached = days;
    return reached;
}

using Told = QSet<std::pair<int, qint64>>; // (customer, lapse day as a Julian day) per notice day

// Grouped by notice day first, so that the caller can test one (customer, lapse day) pair against
// just the notice day reached.
QHash<int, Told> toldFrom(fb::Transaction &tr, const QDate &today)
{
    QHash<int, Told> told;
    fb::Statement st(tr,
                     QStringLiteral("SELECT SCUSTIDNO, LAPSEDAY, NOTICEDAYS FROM %1 WHERE LAPSEDAY > :TODAY")
                         .arg(QLatin1String(data::kLapseNoticesTable)));
    st.bind("TODAY", today);
    st.execute();
    while (st.next())
        told[st.value(2).toInt()].insert({st.value(0).toInt(), st.value(1).toDate().toJulianDay()});
    return told;
}

} // namespace

QList<LapseNotice> dueLapseNotices(fb::Transaction &tr, const QDate &today)
{
    QList<LapseNotice> due;
    const sales::ShopRules rules = sales::loadShopRules(tr);
    const QList<int> noticeDays = rules.activeNoticeDays();
    if (!rules.lapsing() || noticeDays.isEmpty())
        return due;
    const QHash<int, Told> told = toldFrom(tr, today);
    // Dereferencing the maximum needs a list that is not empty, which the return above ensures.
    const int furthest = *std::max_element(noticeDays.begin(), noticeDays.end());
    sales::forEachCustomerPoints(tr, rules.lapseMonths, today, [&](int custNo, const sales::PointsState &state) {
        LapseNotice n;
        n.custNo = custNo;
        for (const sales::PointLot &lot : state.lots) {
            const qint64 left = today.daysTo(lot.lapseDay);
            if (left > furthest)
                break; // the lots come soonest first
            // Only the day reached now is looked up: a customer told at 60 days comes up again
            // once 30 is reached.
            const int reached = reachedNoticeDay(noticeDays, left);
            if (reached == 0 || told.value(reached).contains({custNo, lot.lapseDay.toJulianDay()}))
                continue;
            if (!n.lapseDays.isEmpty() && n.lapseDays.last() == lot.lapseDay)
                continue; // a second award day lapsing on the same day
            // The points are those of the first due lapse day alone, taken over a one-day window;
            // later due days add to the lists but not to the amount.
            if (n.lapseDays.isEmpty())
                n.points = state.lapsingWithin(lot.lapseDay, lot.lapseDay);
            n.lapseDays << lot.lapseDay;
            n.noticeDays << reached;
        }
        if (!n.lapseDays.isEmpty())
            due << n;
    });
    if (due.isEmpty())
        return due;
    // Names and telephones of those due, in one read.
    QHash<int, int> at;
    // Maps a customer to the place in due; the list must not be reordered or shortened until the
    // read below is finished.
    for (int i = 0; i < due.size(); ++i)
        at.insert(due[i].custNo, i);
    fb::Statement st(tr,
                     QStringLiteral("SELECT CUSTOMERIDNO, CUSTNAME, HP, DMSMS FROM TB_CUSTOMER WHERE BONUSPOINT > 0"));
    st.execute();
    while (st.next()) {
        const auto i = at.constFind(st.value(0).toInt());
        if (i == at.constEnd())
            continue;
        LapseNotice &n = due[*i];
        n.name = st.value(1).toString();
        n.phone = st.value(2).toString();
        n.refusesSms = st.value(3).toInt() != 0;
    }
    return due;
}

messaging::TRecipientList lapseNoticeRecipients(const QList<LapseNotice> &notices)
{
    messaging::TRecipientList recipients;
    for (const LapseNotice &n : notices) {
        if (n.refusesSms)
            continue;
        messaging::TRecipient r;
        r.CUSTNAME = n.name;
        r.HP = n.phone;
        r.ENDDAY = n.lapseDays.first(); // the sender's end day: when the points lapse
        recipients.append(r);
    }
    return recipients;
}

void recordLapseNotices(fb::Attachment &db, const QList<LapseNotice> &notices, const QDate &today)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    const sales::ShopRules rules = sales::loadShopRules(tr);
    // The key columns are matched, so recording the same notice again renews SENTAT instead of
    // adding a second row.
    fb::Statement st(tr,
                     QStringLiteral("UPDATE OR INSERT INTO %1 (SCUSTIDNO, LAPSEDAY, NOTICEDAYS, SENTAT) "
                                    "VALUES (:SCUSTIDNO, :LAPSEDAY, :NOTICEDAYS, :SENTAT) "
                                    "MATCHING (SCUSTIDNO, LAPSEDAY, NOTICEDAYS)")
                         .arg(QLatin1String(data::kLapseNoticesTable)));
    const QDateTime now = QDateTime::currentDateTime();
    for (const LapseNotice &n : notices)
        for (const QDate &lapseDay : n.lapseDays)
            // Every notice day the lapse has come within: an earlier one missed is not sent late.
            for (int days : rules.activeNoticeDays()) {
                // A lapse 25 days ahead, with 60, 30 and 3 set, stores 60 and 30; 3 stays open for
                // a later run.
                if (today.daysTo(lapseDay) > days)
                    continue;
                st.bind("SCUSTIDNO", n.custNo);
                st.bind("LAPSEDAY", lapseDay);
                st.bind("NOTICEDAYS", days);
                st.bind("SENTAT", now);
                st.execute();
            }
    scope.commit();
}

int runLapseNotices(fb::Attachment &db, const QDate &today,
                    const std::function<bool(const messaging::TRecipientList &)> &handOver)
{
    // The inner block ends the snapshot transaction before the sender is called, so it is not held
    // open while messages go out.
    QList<LapseNotice> due;
    {
        fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
        fb::TransactionScope scope(tr);
        due = dueLapseNotices(tr, today);
    }
    if (due.isEmpty())
        return 0;
    const messaging::TRecipientList recipients = lapseNoticeRecipients(due);
    // When every due customer refuses SMS the sender is not called, yet the notices are still
    // recorded and the result is 0.
    if (!recipients.isEmpty() && !handOver(recipients))
        return 0;
    recordLapseNotices(db, due, today);
    return static_cast<int>(recipients.rows().size());
}

} // namespace reports
