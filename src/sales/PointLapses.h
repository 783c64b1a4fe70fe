#pragma once

#include "Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sales {

// SGJONG of a row that takes lapsed points off: all amounts 0 but SUSEPOINT, the points lapsed.
inline const QString kLapseKind = QStringLiteral("소멸");

// What one ledger row means for the draw order, as stored.
struct PointEntry
{
    QDate day; // the row's day
    QString kind; // SGJONG
    core::Currency bonusPoint; // SBONUSPOINT
    core::Currency usePoint; // SUSEPOINT
    char balance = 0; // BALANCE of the row's carried-over record ('P', 'D', 'R'); 0 when it has none
    QDate awardDay; // AWARDDAY of that record; null: the row's own day
};

// Earned points of one award day still on the balance, and the day they lapse.
struct PointLot
{
    QDate awardDay;
    QDate lapseDay;
    core::Currency points;
};

// A customer's points as the draw order leaves them at the end of a day.
struct PointsState
{
    QList<PointLot> lots; // earned points not lapsed, the soonest to lapse first
    core::Currency deposits; // prepaid money on the balance: never lapses
    core::Currency lapsed; // lapsed by the day and not yet taken off by a "소멸" row
    core::Currency owed; // spent beyond everything there was; later awards pay it first

    // The live earned points lapsing on days within [from, to], and the first such day (null: none).
    core::Currency lapsingWithin(const QDate &from, const QDate &to, QDate *firstDay = nullptr) const;
};

// Plays the rows (in ledger order: by day, then as posted) through the draw order up to the end of
// the day `until`; rows after it are left out. Earned points are SBONUSPOINT of sales, payments and
// carried-over points (awarded on the record's AWARDDAY when it names one); prepaid deposits and
// carried-over deposits never lapse. Earned points lapse `lapseMonths` after their award day (0:
// never), at the start of that day. A row's spend comes before its award. Spends draw from the
// earned points that lapse soonest, then from deposits, and only then from points already lapsed
// but still on the balance (a lapse run not yet made); a negative award (a return) takes back from
// the newest award first. A "소멸" row takes off lapsed points; beyond them (an old award deleted
// after its lapse) it draws like a spend. `lapsed` is therefore never more than the balance.
PointsState drawPoints(const QList<PointEntry> &entries, int lapseMonths, const QDate &until);

// The memo of a "소멸" row posted on a day under the rule.
QString lapseMemo(const QDate &day, int lapseMonths);

} // namespace sales
