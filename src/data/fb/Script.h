#pragma once

#include "Transaction.h"

#include <QStringList>

namespace fb {

// Splits a script into statements at the terminator (";" until a "SET TERM" changes it) outside quotes
// and comments, so PSQL bodies of triggers and procedures stay whole between "SET TERM ^ ;" and
// "SET TERM ; ^". The SET TERM commands themselves are kept as statements; comments are dropped.
QStringList splitScript(const QString &script);

// Runs the statements of a script in order on one transaction, stopping at the first failure (its
// Error propagates). The isql commands are applied, not sent: "SET SQL DIALECT" and "SET NAMES" are
// checked (this program always talks dialect 3 in UTF8), "SET TERM" only splits, "COMMIT [WORK]" and
// "ROLLBACK [WORK]" end the transaction as they say and start the next one. Data-definition
// statements are committed (retaining) as they run, so later statements can use what they made.
void runScript(Transaction &transaction, const QString &script);

} // namespace fb
