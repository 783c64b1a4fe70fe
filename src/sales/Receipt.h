#pragma once

#include "Currency.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTransform>

namespace core {
struct TUserInfo;
}

// What a sales, payment, deposit or carried-over balance form hands the receipt printer.
struct TPrnInfo
{
    bool FCust = false; // print the customer block
    QString FCustCardNo;
    QString FCustName;
    core::Currency FMisu; // MISUPAY after the posting
    core::Currency FBonusPoint; // BONUSPOINT after the posting
    core::Currency FLapsePoints; // points lapsing soon, printed as "소멸 예정" with their day when any
    QDate FLapseDay;
    core::Currency FSaleSumPay; // not printed
    core::Currency FCashPay;
    core::Currency FCardPay;
    core::Currency FEtcPay;
    core::Currency FUsePoint;
    // Balances carried over from another program ("이월" rows), printed when not zero.
    core::Currency FCarriedPoints;
    core::Currency FCarriedDeposit;
    core::Currency FCarriedMisu;
    QString FDamdang;
    QDateTime FDateTime;
};

namespace sales {

// Receipt coordinates are 0.1 mm, counted right and down from the paper's top-left corner.
struct ReceiptLine
{
    int top = 0;
    int height = 0; // cell height of the font, internal leading included
    QString text;

    bool operator==(const ReceiptLine &) const = default;
};

struct ReceiptLayout
{
    static constexpr int kLeft = 20; // every line starts here

    QList<ReceiptLine> lines;
    QRect logo; // where the shop's logo is stretched to, when it has one
};

ReceiptLayout receiptLayout(const TPrnInfo &info, const core::TUserInfo &store, const QString &goodsName);

// Maps receipt coordinates to the device pixels of a printer whose painter starts at the printable
// area, which lies `printableOffset` device pixels from the paper's corner.
QTransform receiptToDevice(QPointF printableOffset, int dotsPerInch);

} // namespace sales
