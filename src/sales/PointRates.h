#pragma once

#include "LedgerRecords.h"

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

// Copies the rates of the named grade into the record; a name that is no grade (compared exactly)
// leaves the record's rates as they are.
void SetCustPointRate(TCustInfo &custInfo, const PointRates &rates, const QString &groupName);

// Points earned on whole-won amounts at the customer's rates, held with four decimals; they become whole
// points only where they are written.
Currency earnedPoints(const TCustInfo &custInfo, Currency cash, Currency card, Currency etc);

} // namespace sales
