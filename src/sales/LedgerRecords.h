#pragma once

#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The customer a sales, payment or deposit form works for, as the customer list showed it when the form
// opened.
struct TCustInfo
{
    int CustNo = 0;
    QString CardNo;
    QString CustName;
    double CashRate = 0;
    double CreditcardRate = 0;
    double EtcRate = 0;
    QDate LastOrdDate; // null when the customer has no LASTORDER
    core::Currency orgBonusPoint;
    qint16 PetIssueCnt = 0;
    core::Currency orgMisuPay; // MISUPAY when the form opened: shown so the cashier sees whom they charge
};

// The amounts of one posting and, for an edit, the stored values of the row being edited.
struct TPayInfo
{
    core::Currency Salepay;
    core::Currency CashPay;
    core::Currency CardPay;
    core::Currency EtcPay;
    core::Currency UsePoint;
    core::Currency BonusPoint;
    core::Currency MiPay;
    bool isEdit = false;
    int SalesIdno = 0;
    core::Currency orgSalepay;
    core::Currency orgPoint; // SBONUSPOINT - SUSEPOINT
    core::Currency orgMipay;
    QString orgGdate; // "yyyy-MM-dd"
};

namespace sales {

// SGJONG of the row kinds of the customer ledger.
inline const QString kSaleKind = QStringLiteral("판매");
inline const QString kInpayKind = QStringLiteral("입금");
inline const QString kPrepaidKind = QStringLiteral("선불");
// Balances brought over from another program, one row per balance: never edited, only deleted.
inline const QString kCarriedOverKind = QStringLiteral("이월");

// Characters of TB_SALES.SGOODSNAME and TB_SALES.SBIGO.
inline constexpr int kGoodsNameLength = 60;
inline constexpr int kMemoLength = 100;

// The stored values of a ledger row that an edit or a deletion starts from.
struct LedgerRow
{
    int SalesIdno = 0;
    int CustNo = 0; // SCUSTIDNO
    QString kind; // SGJONG
    QDateTime dateTime;
    core::Currency Salepay;
    core::Currency MiPay;
    core::Currency BonusPoint;
    core::Currency UsePoint;
};

// A ledger row as an edit form shows it.
struct LedgerEntry : LedgerRow
{
    core::Currency CashPay;
    core::Currency CardPay;
    core::Currency EtcPay;
    QString goodsName; // SGOODSNAME, at most kGoodsNameLength characters
    QString memo; // SBIGO, at most kMemoLength characters
};

// A fresh payment record set up to edit the given row.
TPayInfo payInfoForEdit(const LedgerRow &row);

// SYOIL of a date: "일" for Sunday through "토" for Saturday.
QString weekdayLetter(const QDate &date);

} // namespace sales
