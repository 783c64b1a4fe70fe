/*
 * Builds the amounts of a ledger record from what was paid, and reads a finished record back. The
 * builders take the record by value and pass their figures through one helper that overwrites all
 * seven amounts, so the caller's record changes only when it takes the result. Points earned come
 * from earnedPoints at the customer's rates, except that a deposit earns its own sum and a sale
 * paid in points earns nothing.
 */
#include "Payments.h"

#include "PointRates.h"

using core::Currency;

namespace sales {

namespace {

TPayInfo withAmounts(TPayInfo pay, Currency sale, Currency cash, Currency card, Currency etc, Currency points,
                     Currency receivable, Currency earned)
{
    pay.Salepay = sale;
    pay.CashPay = cash;
    pay.CardPay = card;
    pay.EtcPay = etc;
    pay.UsePoint = points;
    pay.MiPay = receivable;
    pay.BonusPoint = earned;
    return pay;
}

} // namespace

TPayInfo singleMeansPayment(TPayInfo pay, const TCustInfo &cust, Means means, Currency sale)
{
    const Currency zero;
    switch (means) {
    case Means::Cash:
        return withAmounts(pay, sale, sale, zero, zero, zero, zero, earnedPoints(cust, sale, zero, zero));
    case Means::Card:
        return withAmounts(pay, sale, zero, sale, zero, zero, zero, earnedPoints(cust, zero, sale, zero));
    case Means::Etc:
        return withAmounts(pay, sale, zero, zero, sale, zero, zero, earnedPoints(cust, zero, zero, sale));
    case Means::Points:
        break;
    }
    return withAmounts(pay, sale, zero, zero, zero, sale, zero, zero);
}

TPayInfo splitPayment(TPayInfo pay, const TCustInfo &cust, Currency sale, const SplitAmounts &split)
{
    return withAmounts(pay, sale, split.cash, split.card, split.etc, split.points, split.receivable,
                       earnedPoints(cust, split.cash, split.card, split.etc));
}

TPayInfo receivablePayment(TPayInfo pay, const TCustInfo &cust, Currency cash, Currency card, Currency etc,
                           Currency points)
{
    // The receivable moves against the payment: cash 3000 and points 2000 give MiPay -5000, with
    // Salepay 0. Points are earned on the 3000 alone, because earnedPoints is not given the points
    // spent.
    return withAmounts(pay, Currency(), cash, card, etc, points, -(cash + card + etc + points),
                       earnedPoints(cust, cash, card, etc));
}

TPayInfo prepaidPayment(TPayInfo pay, Currency cash, Currency card, Currency etc)
{
    return withAmounts(pay, Currency(), cash, card, etc, Currency(), Currency(), cash + card + etc);
}

bool hasNoAmount(const TPayInfo &pay)
{
    const Currency zero;
    return pay.Salepay == zero && pay.CashPay == zero && pay.CardPay == zero && pay.EtcPay == zero
        && pay.UsePoint == zero && pay.MiPay == zero && pay.BonusPoint == zero;
}

CardAmounts cardAmounts(const TPayInfo &pay)
{
    // An edit tells the card how much it changed the row, not the row's new amounts.
    const Currency salesPay = pay.isEdit ? pay.Salepay - pay.orgSalepay : pay.Salepay;
    // Points spent count against points earned, and an edit also subtracts what the row had
    // before: BonusPoint 300, UsePoint 100 and orgPoint 150 show 50.
    const Currency bonusPay = pay.BonusPoint - pay.UsePoint - (pay.isEdit ? pay.orgPoint : Currency());
    return {salesPay, bonusPay};
}

} // namespace sales
