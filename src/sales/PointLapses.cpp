/*
 * Replays a customer's ledger rows to tell live points, deposits, lapsed points and overspending
 * apart. For each row drawPoints first lapses the lots due by that day, then applies the use and
 * then the bonus to a Draw, which moves amounts between its pools. Rows must come in day order,
 * since the replay stops at the first one past the end day. The result depends on the arguments
 * alone.
 */
#include "PointLapses.h"

#include "LedgerRecords.h"

#include <algorithm>

using core::Currency;

namespace sales {

namespace {

Currency whole(Currency value)
{
    return Currency::fromWhole(value.roundedWhole());
}

bool isDeposit(const PointEntry &e)
{
    return e.kind == kPrepaidKind || (e.kind == kCarriedOverKind && e.balance == 'D');
}

// Amounts passed in are positive; drawPoints turns negative ones round first. Lots stay sorted by
// lapse day and none is left at 0. `owed` is above 0 only while lots, deposits and lapsed are all
// empty, because every draw empties them before it adds to the debt and every credit pays the debt
// first.
class Draw
{
public:
    Draw(int lapseMonths)
        : m_months(lapseMonths)
    {
    }

    PointsState state;

    // Lots whose lapse day has come lapse before anything of that day happens.
    void startDay(const QDate &day)
    {
        while (!state.lots.isEmpty() && state.lots.front().lapseDay <= day) {
            state.lapsed += state.lots.front().points;
            state.lots.removeFirst();
        }
    }

    void award(Currency points, const QDate &awardDay, const QDate &today)
    {
        points = payOwed(points);
        if (points == Currency())
            return;
        if (m_months <= 0) {
            addLot({awardDay, {}, points});
            return;
        }
        // addMonths stops at the month's end: an award of 31 August with 6 months lapses on the
        // last day of February.
        const QDate lapseDay = awardDay.addMonths(m_months);
        if (lapseDay <= today)
            state.lapsed += points; // brought over already past its time
        else
            addLot({awardDay, lapseDay, points});
    }

    void deposit(Currency points) { state.deposits += payOwed(points); }

    // With lots 300, deposits 500 and lapsed 200, a spend of 900 takes 300, 500 and 100; the lapse
    // run then finds 100 left and nothing is owed.
    void spend(Currency points)
    {
        points = fromLots(points, false);
        points = take(state.deposits, points);
        points = take(state.lapsed, points);
        state.owed += points;
    }

    // Lapsed points go before deposits here, the reverse of spend, so returning an award touches
    // prepaid money only when no earned points remain.
    void takeBack(Currency points)
    {
        points = fromLots(points, true);
        points = take(state.lapsed, points);
        points = take(state.deposits, points);
        state.owed += points;
    }

    void withdrawDeposit(Currency points)
    {
        points = take(state.deposits, points);
        spend(points);
    }

    void takeOffLapsed(Currency points)
    {
        points = take(state.lapsed, points);
        spend(points);
    }

private:
    // Returns the part `from` could not cover: 500 taken from 300 empties it and returns 200. For
    // payOwed that rest is what remains to be credited.
    static Currency take(Currency &from, Currency points)
    {
        const Currency taken = std::min(from, points);
        if (taken > Currency()) {
            from -= taken;
            points -= taken;
        }
        return points;
    }

    Currency payOwed(Currency points) { return take(state.owed, points); }

    // Without lapsing every lot has a null lapse day; sorting by award day then keeps the same order.
    void addLot(const PointLot &lot)
    {
        // upper_bound places a lot after its equals, so lots with the same days are spent in the
        // order they were posted.
        const auto later
            = std::upper_bound(state.lots.begin(), state.lots.end(), lot, [](const PointLot &a, const PointLot &b) {
                  return a.lapseDay != b.lapseDay ? a.lapseDay < b.lapseDay : a.awardDay < b.awardDay;
              });
        state.lots.insert(later, lot);
    }

    Currency fromLots(Currency points, bool newestFirst)
    {
        // Each turn either uses up the points or removes a lot, so the loop ends.
        while (points > Currency() && !state.lots.isEmpty()) {
            PointLot &lot = newestFirst ? state.lots.back() : state.lots.front();
            points = take(lot.points, points);
            if (lot.points == Currency()) {
                if (newestFirst)
                    state.lots.removeLast();
                else
                    state.lots.removeFirst();
            }
        }
        return points;
    }

    int m_months;
};

} // namespace

Currency PointsState::lapsingWithin(const QDate &from, const QDate &to, QDate *firstDay) const
{
    Currency sum;
    QDate first;
    for (const PointLot &lot : lots) {
        if (!lot.lapseDay.isValid() || lot.lapseDay < from || lot.lapseDay > to)
            continue;
        // The first match is the earliest day because the lots are sorted by lapse day.
        if (!first.isValid())
            first = lot.lapseDay;
        sum += lot.points;
    }
    if (firstDay)
        *firstDay = first;
    return sum;
}

PointsState drawPoints(const QList<PointEntry> &entries, int lapseMonths, const QDate &until)
{
    Draw draw(lapseMonths);
    for (const PointEntry &e : entries) {
        if (e.day > until)
            break;
        // Without lapsing the lots have null lapse days, which compare as earlier than any real
        // day; startDay would lapse them all.
        if (lapseMonths > 0)
            draw.startDay(e.day);
        // Amounts count as the totals count them: each rounded to whole won first.
        const Currency use = whole(e.usePoint);
        const Currency bonus = whole(e.bonusPoint);
        const Currency zero;
        if (e.kind == kLapseKind) {
            if (use > zero)
                draw.takeOffLapsed(use);
            else if (use < zero)
                draw.award(-use, e.day, e.day); // a corrected lapse row gives points back
        } else if (use > zero) {
            draw.spend(use);
        } else if (use < zero) {
            // Points given back start a new term on this row's day, whatever lot they were once
            // spent from.
            draw.award(-use, e.day, e.day);
        }
        if (bonus > zero) {
            if (isDeposit(e))
                draw.deposit(bonus);
            else
                draw.award(bonus, e.kind == kCarriedOverKind && e.awardDay.isValid() ? e.awardDay : e.day, e.day);
        } else if (bonus < zero) {
            if (isDeposit(e))
                draw.withdrawDeposit(-bonus);
            else
                draw.takeBack(-bonus);
        }
    }
    // Catches lots due after the last row: with that row on 5 May and `until` 20 May, a lot due on
    // 12 May lapses here.
    if (lapseMonths > 0)
        draw.startDay(until);
    return draw.state;
}

QString lapseMemo(const QDate &day, int lapseMonths)
{
    return QStringLiteral("%1까지 적립분 소멸 (적립 후 %2개월)")
        .arg(day.addMonths(-lapseMonths).toString(QStringLiteral("yyyy-MM-dd")))
        .arg(lapseMonths);
}

} // namespace sales
