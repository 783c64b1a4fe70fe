#pragma once

#include "LedgerRecords.h"

// The amounts each payment command of the sales, payment and deposit forms posts. Every command sets
// all seven amounts of the record (0 for those it does not use), so nothing of an earlier, refused
// command is posted with it; the edit fields of the record are kept.
namespace sales {

enum class Means { Cash, Card, Etc, Points };

// A sale paid in full by one means; paying with points earns none.
TPayInfo singleMeansPayment(TPayInfo pay, const TCustInfo &cust, Means means, core::Currency sale);

// The split-payment panel's five amounts.
struct SplitAmounts
{
    core::Currency points;
    core::Currency card;
    core::Currency cash;
    core::Currency receivable;
    core::Currency etc;

    core::Currency sum() const { return points + card + cash + receivable + etc; }
};
TPayInfo splitPayment(TPayInfo pay, const TCustInfo &cust, core::Currency sale, const SplitAmounts &split);

// A payment towards the receivable: it lowers it by everything paid, points included.
TPayInfo receivablePayment(TPayInfo pay, const TCustInfo &cust, core::Currency cash, core::Currency card,
                           core::Currency etc, core::Currency points);

// A prepaid deposit: credited one point per won, whatever the grade.
TPayInfo prepaidPayment(TPayInfo pay, core::Currency cash, core::Currency card, core::Currency etc);

// Nothing to post: every amount is 0.
bool hasNoAmount(const TPayInfo &pay);

// What the card's history line shows of a posting: the change it made to the sales and to the points.
struct CardAmounts
{
    core::Currency salesPay;
    core::Currency bonusPay;
};
CardAmounts cardAmounts(const TPayInfo &pay);

} // namespace sales
