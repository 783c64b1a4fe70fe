/*
 * Gives a customer record the percentages of its grade, turns payments into points at those
 * percentages, and checks that a rate row exists. SetCustPointRate has to run before earnedPoints
 * for the grade to count, since the calculation reads only the rates held in the record.
 */
#include "PointRates.h"

#include "fb/Statement.h"

using core::Currency;

namespace sales {

void SetCustPointRate(TCustInfo &custInfo, const PointRates &rates, const QString &groupName)
{
    const GradeRates *grade = nullptr;
    if (groupName == QStringLiteral("실버"))
        grade = &rates.silver;
    else if (groupName == QStringLiteral("골드"))
        grade = &rates.gold;
    else if (groupName == QStringLiteral("VIP"))
        grade = &rates.vip;
    else if (groupName == QStringLiteral("VVIP"))
        grade = &rates.vvip;
    if (!grade)
        return;
    custInfo.CashRate = grade->cash;
    custInfo.CreditcardRate = grade->credit;
    custInfo.EtcRate = grade->etc;
}

Currency earnedPoints(const TCustInfo &custInfo, Currency cash, Currency card, Currency etc)
{
    // Extended precision, products left to right and summed in this order: the points come out exactly as
    // those already stored in shops' ledgers.
    const long double percent = 0.01L;
    // Cash 10000 at 1 percent and card 5000 at 0.5 percent give 100 + 25 = 125 points.
    long double sum = cash.toLongDouble() * static_cast<long double>(custInfo.CashRate) * percent;
    sum += card.toLongDouble() * static_cast<long double>(custInfo.CreditcardRate) * percent;
    sum += etc.toLongDouble() * static_cast<long double>(custInfo.EtcRate) * percent;
    return Currency::fromLongDouble(sum);
}

bool ratesAreSet(fb::Transaction &tr)
{
    // The transaction is started and ended here, so the caller must not have work open in it.
    fb::TransactionScope scope(tr);
    fb::Statement count(tr, QStringLiteral("SELECT COUNT(*) FROM TB_POINTRATE"));
    count.execute();
    count.next();
    const bool set = count.value(0).toInt() > 0;
    count.close();
    scope.commit();
    return set;
}

} // namespace sales
