/*
 * Each accessor returns its own static record, built on the first call.
 */
#include "RunRecords.h"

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
