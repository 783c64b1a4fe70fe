/*
 * Keeps only the digits of a number, splits off a prefix and sets hyphens before the middle part
 * and the last four digits.
 */
#include "PhoneNumber.h"

QString FormatPhoneNumber(const QString &areaCode, const QString &number)
{
    QString d;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    if (d.size() < 7)
        return {};

    QString prefix;
    QString rest;
    if (!d.startsWith(QLatin1Char('0'))) {
        prefix = areaCode;
        rest = d;
    } else if (d.startsWith(QLatin1String("013"))) {
        prefix = QStringLiteral("0130");
        rest = d.startsWith(prefix) ? d.mid(prefix.size()) : d;
    } else if (d.startsWith(QLatin1String("02"))) {
        // Two digits instead of the usual three: "021234567" becomes "02-123-4567".
        prefix = QStringLiteral("02");
        rest = d.mid(2);
    } else {
        // "01012345678" splits into "010" and "12345678", giving "010-1234-5678".
        prefix = d.left(3);
        rest = d.mid(3);
    }
    const QString last = rest.size() >= 4 ? rest.right(4) : QString();
    const QString middle = rest.left(rest.size() - last.size());
    const QString local = middle + QLatin1Char('-') + last;
    // Without an area code, "15881234" comes out as "1588-1234", with no hyphen in front.
    return prefix.isEmpty() ? local : prefix + QLatin1Char('-') + local;
}
