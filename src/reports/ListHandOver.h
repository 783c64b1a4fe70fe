#pragma once

#include "Recipients.h"

#include <QList>
#include <QString>
#include <functional>

namespace data {
class Dataset;
}

// What a report list hands on: SMS recipients and address-label rows, taken from the list's rows in
// the order the grid shows them (its sort and filter).
namespace reports {

// Called after each row with the number of rows done.
using RowProgress = std::function<void(int done)>;

// One recipient per customer (CUSTOMERIDNO), at its first row: a ledger list names a customer once per
// sale, and a customer is to get one message. Rows of no customer and customers refusing SMS (DMSMS)
// are left out.
messaging::TRecipientList collectRecipients(const data::Dataset &list, const QList<int> &rows,
                                            const RowProgress &progress = {});

// A customer's address as a label takes it.
struct AddressRow
{
    qint64 custNo = 0;
    QString name;
    QString zipCode;
    QString address1;
    QString address2;
    bool postRefused = false;
};

// One row per customer, at its first row; rows of no customer are left out.
QList<AddressRow> collectAddresses(const data::Dataset &list, const QList<int> &rows);

} // namespace reports
