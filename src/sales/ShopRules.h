#pragma once

#include "Currency.h"

#include <QList>
#include <QString>

#include <array>

namespace fb {
class Transaction;
}

namespace sales {

// The grades spending can reach, lowest first.
inline const QString kGrades[] = {QStringLiteral("실버"), QStringLiteral("골드"), QStringLiteral("VIP"),
                                  QStringLiteral("VVIP")};

// The shop's rules for lapsing points and for grades that follow spending (TB_SHOPRULES), shared by
// every counter. The defaults are "off": points never lapse and no review applies itself.
struct ShopRules
{
    int lapseMonths = 0; // earned points lapse this many months after their day; 0: never
    std::array<int, 3> noticeDays {60, 30, 3}; // days before a lapse a notice goes out; 0: none
    int gradeMonths = 12; // the spending of the last this many months decides the grade
    core::Currency goldFrom = core::Currency::fromWhole(300000); // "실버" from 0
    core::Currency vipFrom = core::Currency::fromWhole(1000000);
    core::Currency vvipFrom = core::Currency::fromWhole(3000000);
    bool gradesMayGoDown = false;
    bool reviewMonthly = false; // the review applies itself at the first start of a month

    bool lapsing() const { return lapseMonths > 0; }
    // The notice days in use (non-zero), largest first.
    QList<int> activeNoticeDays() const;
    // The grade a spending reaches, one of kGrades.
    QString gradeFor(core::Currency spending) const;

    bool operator==(const ShopRules &) const = default;
};

inline constexpr int kMostLapseMonths = 120;
inline constexpr int kMostNoticeDays = 365;
inline constexpr int kMostGradeMonths = 120;

// The first rule out of range, as the Korean text the rules screen shows; empty when all hold.
QString shopRulesFault(const ShopRules &rules);

// One rule that differs between two sets, with both values as the rules screen writes them.
struct ShopRuleChange
{
    QString name; // the column, e.g. "LAPSEMONTHS"
    QString before;
    QString after;
};
QList<ShopRuleChange> shopRuleChanges(const ShopRules &before, const ShopRules &after);

// The rules as the database holds them, read in tr (joined when running, else started and committed
// here); the defaults when the database has no rules table. Throws the database's AppError.
ShopRules loadShopRules(fb::Transaction &tr);

// Writes the rules that differ between what the screen read (before) and what it holds now (after),
// and nothing else, so two counters editing different rules keep both. Refuses rules out of range
// with shopRulesFault()'s text as an AppError. Joins tr's transaction when running. The change
// journal gets the rules changed, under operatorName, in the same transaction.
void storeShopRules(fb::Transaction &tr, const ShopRules &before, const ShopRules &after, const QString &operatorName);

} // namespace sales
