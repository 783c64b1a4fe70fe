#pragma once

#include <QString>

namespace core {
struct TLogInInfo;
}

// Operator accounts: the reserved master account, who may change which account, and how passwords
// are stored. Grade 1 is unrestricted, 2 restricted.
namespace staff::operators {

// USERNAME is VARCHAR(20).
constexpr int kMaxNameLength = 20;

// The account every installation starts with.
QString masterName();
// Blanks around a name are ignored here: the database ignores trailing blanks when it compares names.
bool isMasterName(const QString &name);

// Adding and deleting accounts and editing other operators' accounts.
bool mayManageAccounts(int level);

enum class EditScope { Denied, OwnAccount, AnyAccount };
// A restricted operator (or nobody logged in) may change only his own name and password.
EditScope editScope(const core::TLogInInfo &op, const QString &accountName);

// The master account with grade 1 stays.
bool mayDelete(const QString &name, int grade);

enum class NameCheck { Ok, Empty, MasterReserved };
// A name about to be stored for the account that had oldName (null for a new one): nobody takes the
// master's name and the master keeps it.
NameCheck checkName(const QString &oldName, const QString &newName);

// USERPWD for a password, under the installation's cipher key.
QString encipherPassword(const QString &password);

} // namespace staff::operators
