#pragma once

#include <QString>

namespace core {
class AppPaths;
}
class QWidget;
class TDm;

// The customer commands of the dispatcher, each in one call. owner: the main window as the owner of
// the windows opened; cardNoLength: the card number length of the device settings. The dispatcher
// asks for the search box after each (where one returns whether a window was opened, after those).
namespace customers {

// A new customer: asks for the name (and whether to go on when that name is registered already),
// then the customer record on a new row of the customer list, with the card number given (empty from
// the menu).
void NewCustomer(TDm &dm, const core::AppPaths &paths, int cardNoLength, QWidget *owner, const QString &cardNo);
// The customer record on the current customer; false when there is none to open it on.
bool EditCustomer(TDm &dm, const core::AppPaths &paths, int cardNoLength, QWidget *owner);
// The customer search; with a text, searched by telephone at once. True when a customer was picked and
// the customer list moved to it.
bool FindCustomer(TDm &dm, const core::AppPaths &paths, QWidget *owner, const QString &tel);
// Moves the customer list to the customer (active customers only). False when it is not there.
bool FindCustomer(TDm &dm, int custNo);
// The yearly birthday recalculation; the customer list is read again when customers changed.
void ReCalculateDays(TDm &dm, QWidget *owner);
// Customers from another program's list; the master only. The customer list is read again when
// customers were imported. False when the operator may not (no window opened).
bool ImportCustomers(TDm &dm, const core::AppPaths &paths, int cardNoLength, QWidget *owner);

} // namespace customers
