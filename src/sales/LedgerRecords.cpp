/*
 * Builds the payment record an edit starts from and gives a date's Korean weekday letter.
 */
#include "LedgerRecords.h"

#include "Formats.h"

namespace sales {

TPayInfo payInfoForEdit(const LedgerRow &row)
{
    TPayInfo pay;
    pay.isEdit = true;
    pay.SalesIdno = row.SalesIdno;
    pay.orgSalepay = row.Salepay;
    pay.orgPoint = row.BonusPoint - row.UsePoint;
    pay.orgMipay = row.MiPay;
    pay.orgGdate = core::formats::dateToText(row.dateTime.date());
    return pay;
}

QString weekdayLetter(const QDate &date)
{
    static const QString letters = QStringLiteral("일월화수목금토");
    // Qt numbers Sunday 7, and 7 % 7 = 0 picks "일"; Saturday's 6 picks "토".
    return letters.at(date.dayOfWeek() % 7);
}

} // namespace sales
