/*
 * Turns chosen rows of a report list into SMS recipients or address rows, one per customer. Both
 * collectors go through forEachCustomer, which keeps the given row order and leaves out repeats,
 * and then read the remaining fields by name from the customer's first row.
 */
#include "ListHandOver.h"

#include "Columns.h"
#include "Dataset.h"

#include <QSet>

using data::Dataset;
using messaging::TRecipient;
using messaging::TRecipientList;

namespace reports {

namespace {

// Visits the first row of each customer of the list, in the order given.
void forEachCustomer(const Dataset &list, const QList<int> &rows, const std::function<void(int row)> &visit,
                     const RowProgress &progress = {})
{
    const int idField = list.fieldIndex(customers::col::kIdNo);
    QSet<qint64> seen;
    int done = 0;
    for (int row : rows) {
        const QVariant id = list.value(row, idField);
        // Rows with the customers 7, null, 7, 9 visit the first and the fourth; a null would
        // otherwise become customer 0.
        if (!id.isNull() && !seen.contains(id.toLongLong())) {
            seen.insert(id.toLongLong());
            visit(row);
        }
        // Skipped rows count too, so progress ends at the number of rows given.
        if (progress)
            progress(++done);
    }
}

QString text(const Dataset &list, int row, const char *field)
{
    return list.value(row, list.fieldIndex(QLatin1String(field))).toString();
}

bool flag(const Dataset &list, int row, const char *field)
{
    return list.value(row, list.fieldIndex(QLatin1String(field))).toInt() != 0;
}

} // namespace

TRecipientList collectRecipients(const Dataset &list, const QList<int> &rows, const RowProgress &progress)
{
    TRecipientList recipients;
    forEachCustomer(
        list, rows,
        [&](int row) {
            // The customer already counts as seen here, so later rows of the same customer are not
            // tried either.
            if (flag(list, row, "DMSMS"))
                return;
            TRecipient r;
            r.CUSTNAME = text(list, row, "CUSTNAME");
            r.HP = text(list, row, "HP");
            // A customer without this year's birthday is handed day 0 of the sender's calendar.
            const QVariant birthday = list.value(row, list.fieldIndex(QStringLiteral("YBIRTHDAY")));
            r.YBIRTHDAY = birthday.isNull() ? QDate(1899, 12, 30) : birthday.toDate();
            recipients.append(r);
        },
        progress);
    return recipients;
}

QList<AddressRow> collectAddresses(const Dataset &list, const QList<int> &rows)
{
    QList<AddressRow> addresses;
    forEachCustomer(list, rows, [&](int row) {
        // A customer refusing post is kept and only flagged, unlike the SMS refusal above; leaving
        // them out is up to the user of the rows.
        addresses.append({list.value(row, list.fieldIndex(customers::col::kIdNo)).toLongLong(),
                          text(list, row, "CUSTNAME"), text(list, row, "HOMEZIPCODE"), text(list, row, "HOMEJUSO1"),
                          text(list, row, "HOMEJUSO2"), flag(list, row, "DMPOST")});
    });
    return addresses;
}

} // namespace reports
