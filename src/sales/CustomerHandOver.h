#pragma once

#include "LedgerRecords.h"
#include "PointRates.h"

namespace data {
class Dataset;
}

namespace sales {

// The rates of the point-rate dataset's current row (all zero when it has none).
PointRates pointRatesOf(const data::Dataset &dtPointRate);

// The record a sales, payment or deposit form gets for the customer list's current customer, with the
// rates of the customer's grade.
TCustInfo custInfoOf(const data::Dataset &dtCustomer, const data::Dataset &dtPointRate);

// The ledger's current row as an edit or a deletion starts from it.
LedgerRow ledgerRowOf(const data::Dataset &dtSales);
// The same with what an edit form shows of it.
LedgerEntry ledgerEntryOf(const data::Dataset &dtSales);

} // namespace sales
