/*
 * Lays out a sales receipt as text lines with a top and a height in tenths of a millimetre, and
 * supplies the transform that brings them to the printer's pixels. The shop's heading has fixed
 * positions; below it, payment, customer and closing lines move up or down with what is printed.
 * Each section therefore starts from the position the one before it left, and the order of the
 * steps is the order on paper.
 */
#include "Receipt.h"

#include "LedgerRecords.h"
#include "RunRecords.h"

using core::Currency;
using core::TUserInfo;

namespace sales {

namespace {

const QString kSeparator = QStringLiteral("- ").repeated(46) + QLatin1Char('-');

QString amount(Currency value)
{
    return value.format(0, true);
}

} // namespace

ReceiptLayout receiptLayout(const TPrnInfo &info, const TUserInfo &store, const QString &goodsName)
{
    ReceiptLayout r;
    auto line = [&r](int top, int height, const QString &text) { r.lines.append({top, height, text}); };

    line(40, 50, store.FSangho);
    line(90, 30, QStringLiteral("사업자번호: ") + store.FSaNo + QStringLiteral("  대표자:") + store.FceoName);
    line(130, 30, QStringLiteral("사업장주소: ") + store.FJuso1 + QLatin1Char(' ') + store.FJuso2);
    line(170, 30, QStringLiteral("전화 번호 : ☎ ") + store.FTel);
    line(240, 30, store.FNotice);
    line(300, 12, kSeparator);
    line(315, 30, QStringLiteral("상품명     : ") + goodsName);

    int y = 365;
    const std::pair<Currency, QString> payments[] = {{info.FCashPay, QStringLiteral("현금 결제 : ")},
                                                     {info.FCardPay, QStringLiteral("카드 결제 : ")},
                                                     {info.FEtcPay, QStringLiteral("기타 결제 : ")},
                                                     {info.FUsePoint, QStringLiteral("적립금 결제 : ")},
                                                     {info.FCarriedPoints, QStringLiteral("이월 적립금 : ")},
                                                     {info.FCarriedDeposit, QStringLiteral("이월 선불금 : ")},
                                                     {info.FCarriedMisu, QStringLiteral("이월 미수금 : ")}};
    // Amounts of 0 or less take no space. With cash and card paid, the lines stand at 365 and 405
    // and y ends at 445.
    for (const auto &[paid, label] : payments) {
        if (paid > Currency()) {
            line(y, 40, label + amount(paid).rightJustified(15, QLatin1Char(' ')));
            y += 40;
        }
    }

    int z = y; // top of the last line so far
    // After one payment y is 405: the name stands at 445, the points at 485 and a receivable at
    // 525. z follows the last line printed, and without a customer it stays at y.
    if (info.FCust) {
        line(y + 20, 12, kSeparator);
        line(y + 40, 30, QStringLiteral("고객 성명 : ") + info.FCustName);
        line(y + 80, 30, QStringLiteral("적립 금액 : ") + amount(info.FBonusPoint));
        z = y + 80;
        if (info.FMisu > Currency()) {
            line(y + 120, 30, QStringLiteral("미수 금액 : ") + amount(info.FMisu));
            z = y + 120;
        }
        // Placed from z rather than y, so no gap is left when the receivable line is missing. Both
        // the points and a valid day are needed, as the line prints the two together.
        if (info.FLapsePoints > Currency() && info.FLapseDay.isValid()) {
            line(z + 40, 30,
                 QStringLiteral("소멸 예정 : ") + amount(info.FLapsePoints) + QStringLiteral(" (")
                     + info.FLapseDay.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')'));
            z += 40;
        }
    }

    line(z + 40, 12, kSeparator);
    line(z + 80, 30,
         QStringLiteral("판매일 : ") + info.FDateTime.toString(QStringLiteral("MM.dd hh:mm ("))
             + weekdayLetter(info.FDateTime.date()) + QStringLiteral(") 담당자:") + info.FDamdang);
    line(z + 120, 30, QStringLiteral("카드No.:") + info.FCustCardNo);
    r.logo = QRect(60, z + 160, 460, 80);
    return r;
}

QTransform receiptToDevice(QPointF printableOffset, int dotsPerInch)
{
    // An inch is 254 tenths of a millimetre, so at 300 dpi a top of 254 lands on pixel 300.
    const qreal scale = dotsPerInch / 254.0; // device pixels per 0.1 mm
    // The offset is applied after scaling and must be given in device pixels. Subtracting it makes
    // layout positions count from the paper's edge, not from the printable area's.
    return QTransform(scale, 0, 0, scale, -printableOffset.x(), -printableOffset.y());
}

} // namespace sales
