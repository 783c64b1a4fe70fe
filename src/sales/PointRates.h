#pragma once

#include "LedgerRecords.h"

namespace fb {
class Transaction;
}

namespace sales {

// Percentages earned per means of payment.
struct GradeRates
{
    double cash = 0;
    double credit = 0;
    double etc = 0;
};

// The one row of TB_POINTRATE.
struct PointRates
{
    GradeRates silver; // SILVERCASH, SILVERCREDIT, SILVERETC
    GradeRates gold; // GOLDCASH, GOLDCREDIT, GOLDETC
    GradeRates vip; // VIPCASH, VIPCREDIT, VIPETC
    GradeRates vvip; // VVIPCASH, VVIPCREDIT, VVIPETC
};

// A rate is a percentage of what is paid: from 0.00 to 100.00. A rate beyond that would credit more
// points than was paid, or take points for a payment.
inline constexpr core::Currency kHighestRate = core::Currency::fromRaw(100 * core::Currency::kScale);
inline bool isRate(core::Currency rate)
{
    return rate >= core::Currency() && rate <= kHighestRate;
}

// Whether the shop has its rate row yet, asked of the database in tr (started and committed here): another
// screen may have made it meanwhile. No sale is rung up before. Throws the database's AppError.
bool ratesAreSet(fb::Transaction &tr);

// Copies the rates of the named grade into the record; a name that is no grade (compared exactly)
// leaves the record's rates as they are.
void SetCustPointRate(TCustInfo &custInfo, const PointRates &rates, const QString &groupName);

// Points earned on whole-won amounts at the customer's rates, held with four decimals; they become whole
// points only where they are written.
core::Currency earnedPoints(const TCustInfo &custInfo, core::Currency cash, core::Currency card, core::Currency etc);

} // namespace sales
