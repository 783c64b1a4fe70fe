/*
 * Hands out references to one shared record of each kind, created on first use.
 */
#include "RunRecords.h"

namespace core {

TLogInInfo &logInInfo()
{
    static TLogInInfo info;
    return info;
}

TUserInfo &userInfo()
{
    static TUserInfo info;
    return info;
}

TSalerInfo &salerInfo()
{
    static TSalerInfo info;
    return info;
}

} // namespace core
