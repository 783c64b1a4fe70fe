#pragma once

#include <QStringList>
#include <QVariant>

namespace data {
class Dataset;
}
namespace fb {
class Attachment;
class Transaction;
} // namespace fb
namespace core {
struct TLogInInfo;
}

namespace staff::operators {

// TB_USERLIST
namespace col {
inline const QString kIdNo = QStringLiteral("USERIDNO");
inline const QString kName = QStringLiteral("USERNAME");
inline const QString kPassword = QStringLiteral("USERPWD"); // the cipher text of encipherPassword()
inline const QString kGrade = QStringLiteral("USERGRADE");
} // namespace col

// Makes accounts the table of operator accounts, in the order they were made; new accounts are
// numbered from the table's generator. Each change is journaled under operatorName.
void setUpAccounts(data::Dataset &accounts, const QString &operatorName);

// The operators' names in table order. An empty table first gets the master account (grade 1) with the
// installation's initial password. On a database error the transaction is rolled back and the error
// thrown; the names read before it stay in names.
void readLogInNames(fb::Transaction &tr, QStringList &names);

enum class LogInResult { LoggedIn, WrongPassword, UnknownName, Failed };

// Checks name and password exactly, letter case included; on success fills the login record. The
// change journal gets the log-in or the refusal, under the name typed. A name
// longer than an account name can be is unknown without asking the database.
// Failed: a database error or a stored password that cannot be deciphered; failure then says which.
LogInResult logIn(fb::Transaction &tr, const QString &name, const QString &password, core::TLogInInfo &record,
                  QString *failure = nullptr);

// The operator logs off: an entry of the change journal. Database errors are thrown.
void logOff(fb::Attachment &database, const QString &name);

// Whether an account other than ownId (null for a new account) has this name as the login compares it:
// a second account of one name could never log in. Database errors are thrown.
bool nameTaken(fb::Attachment &database, const QString &name, const QVariant &ownId);

} // namespace staff::operators
