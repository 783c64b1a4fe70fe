#pragma once

#include <QString>

namespace core {

// Records that live for the whole run and that many parts of the program read.

// The logged-in operator. Level 1 is unrestricted, 2 restricted, 3 means nobody has logged in yet.
struct TLogInInfo
{
    QString FUserID; // never filled
    QString FUserName;
    int FLevel = 3;
    bool FLogined = false;

    void reset() { *this = TLogInInfo(); }
};

// The store's business data (one row of TB_USERINFO).
struct TUserInfo
{
    QString FSaNo;
    QString FSangho;
    QString FceoName;
    QString FTel;
    QString FJuso1;
    QString FJuso2;
    QString FNotice;
    QString Fddd;
};

// The dealer who supports the shop.
struct TSalerInfo
{
    QString FHomepage;
    QString FEmail;
    QString FSangho;
    QString FTel;
    QString FNotice;
    QString FBlogHome;
};

TLogInInfo &logInInfo();
TUserInfo &userInfo();
TSalerInfo &salerInfo();

} // namespace core
