#pragma once

#include "Transaction.h"

#include <QStringList>

namespace fb {

// Splits a script into statements at ";" outside quotes and comments. Empty statements are dropped.
QStringList splitScript(const QString &script);

// Runs the statements of a script in order on one transaction, stopping at the first failure (its
// Error propagates). "SET SQL DIALECT" and "SET NAMES" are connection settings of isql, not SQL:
// this program always talks dialect 3 in UTF8, so they are checked and skipped. Data-definition
// statements are committed (retaining) as they run, so later statements can use what they made.
void runScript(Transaction &transaction, const QString &script);

} // namespace fb
