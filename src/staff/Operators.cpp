#include "Operators.h"

#include "Cipher.h"
#include "InstallSettings.h"
#include "RunRecords.h"

using core::installSettings;
using core::TLogInInfo;

namespace staff::operators {

QString masterName()
{
    return QStringLiteral("마스터");
}

bool isMasterName(const QString &name)
{
    return name.trimmed() == masterName();
}

bool mayManageAccounts(int level)
{
    return level < 2;
}

EditScope editScope(const TLogInInfo &op, const QString &accountName)
{
    if (mayManageAccounts(op.FLevel))
        return EditScope::AnyAccount;
    return accountName == op.FUserName ? EditScope::OwnAccount : EditScope::Denied;
}

bool mayDelete(const QString &name, int grade)
{
    return !(isMasterName(name) && grade == 1);
}

NameCheck checkName(const QString &oldName, const QString &newName)
{
    if (newName.trimmed().isEmpty())
        return NameCheck::Empty;
    if (isMasterName(newName) != isMasterName(oldName))
        return NameCheck::MasterReserved;
    return NameCheck::Ok;
}

QString encipherPassword(const QString &password)
{
    return crypto::EncryptString(password, installSettings().cipherKey);
}

} // namespace staff::operators
