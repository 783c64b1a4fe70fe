#pragma once

#include "Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace fb {
class Transaction;
}

// Bringing dormant customers back and deleting them for good. Each is one transaction on the given
// one (started here, committed or rolled back here); failures throw the database's AppError.
namespace reports {

// DORMANCY 0, with the operator and the time of the change.
void activateCustomer(fb::Transaction &transaction, qint64 custNo, const QString &login, const QDateTime &when);

// The customer, its ledger rows and its photos, together or not at all.
void deleteCustomerForGood(fb::Transaction &transaction, qint64 custNo, const QString &operatorName);

// What a deletion would throw away with the customers.
struct CustomerBalance
{
    core::Currency receivable; // MISUPAY: the customer owes the shop when positive
    core::Currency points; // BONUSPOINT: earned points and prepaid deposits
};
struct DeletionLoss
{
    int owing = 0; // customers with a receivable
    core::Currency receivables;
    int holding = 0; // customers with points or a prepaid balance
    core::Currency points;
};
DeletionLoss deletionLoss(const QList<CustomerBalance> &customers);

// The confirmation: "[name] 고객을 정말로 삭제 하시겠습니까?", and below it what goes with them.
QString deletionQuestion(const QString &name, const DeletionLoss &loss);

} // namespace reports
