#pragma once

#include "AppError.h"

#include <QString>
#include <QVariant>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace data {

// The Firebird event that every committed change of a customer or its ledger posts, so that the other
// counters on the same database read the customer they show again.
constexpr char kCustomerChangeEvent[] = "KELVO_LEDGER";

// Posts the event in tr: the other counters hear of it once tr commits (and never if it rolls back).
void announceCustomerChange(fb::Transaction &tr);

// The card number being saved is another customer's (a dormant one's too): nothing was saved.
class CardNumberTaken : public core::AppError
{
public:
    CardNumberTaken();
};

// In the transaction that writes a customer's card number, after the write: waits while another
// counter saves a card number at the same moment, then throws CardNumberTaken when a customer other
// than customerId holds the number. Two counters saving one new number at once: the second is refused.
void claimCardNumber(fb::Transaction &tr, const QString &cardNo, const QVariant &customerId);

// The one-row table whose row card-number saves take in turn; made at connect when missing.
constexpr char kCardNumberGuardTable[] = "TB_CARDNOLOCK";
void addCardNumberGuard(fb::Attachment &db);

} // namespace data
