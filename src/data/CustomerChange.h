#pragma once

namespace fb {
class Transaction;
} // namespace fb

namespace data {

// The Firebird event that every committed change of a customer or its ledger posts, so that the other
// counters on the same database read the customer they show again.
constexpr char kCustomerChangeEvent[] = "KELVO_LEDGER";

// Posts the event in tr: the other counters hear of it once tr commits (and never if it rolls back).
void announceCustomerChange(fb::Transaction &tr);

} // namespace data
