/*
 * Reduces a text to its digits and puts dashes back in one of two ways. FormatPhoneNumber splits
 * off a prefix and then cuts the last four digits from the right, while formatTypedPhoneNumber
 * looks up the group sizes for the current length, so dashes shift as digits arrive. Both begin
 * with phoneDigits, so dashes already in the text do not matter.
 */
#include "PhoneNumber.h"

#include <array>

namespace core {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Group sizes by the number of digits, from 0 to 11; no groups leave the digits as they are.
using Groups = std::array<int, 3>;
using Patterns = std::array<Groups, 12>;

// The row index is the digit count and a size of 0 ends the row: 7 digits use {3, 4}, as in
// "123-4567".
constexpr Patterns kLocal = {{{}, {}, {}, {}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 4}, {}, {}, {}}};
constexpr Patterns kSeoul
    = {{{}, {}, {}, {2, 1}, {2, 2}, {2, 3}, {2, 3, 1}, {2, 3, 2}, {2, 3, 3}, {2, 3, 4}, {2, 4, 4}, {}}};
constexpr Patterns kAreaOrMobile
    = {{{}, {}, {}, {}, {3, 1}, {3, 2}, {3, 3}, {3, 3, 1}, {3, 3, 2}, {3, 3, 3}, {3, 3, 4}, {3, 4, 4}}};

} // namespace

QString phoneDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (isAsciiDigit(c))
            digits += c;
    return digits;
}

QString FormatPhoneNumber(const QString &areaCode, const QString &number)
{
    const QString d = phoneDigits(number);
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
        prefix = QStringLiteral("02");
        rest = d.mid(2);
    } else {
        prefix = d.left(3);
        rest = d.mid(3);
    }
    const QString last = rest.size() < 4 ? QString() : rest.right(4);
    // The middle takes whatever is left, so "021234567" gives "02-123-4567" and "01012345678"
    // gives "010-1234-5678".
    const QString middle = rest.left(rest.size() - last.size());
    const QString local = middle + QLatin1Char('-') + last;
    return prefix.isEmpty() ? local : prefix + QLatin1Char('-') + local;
}

QString formatTypedPhoneNumber(const QString &text)
{
    const QString d = phoneDigits(text);
    // The tables end at 11 digits; a longer text would index past them.
    if (d.size() >= int(kLocal.size()))
        return d;
    const auto &table = !d.startsWith(QLatin1Char('0')) ? kLocal
        : d.startsWith(QLatin1String("02"))             ? kSeoul
                                                        : kAreaOrMobile;
    QString out;
    int at = 0;
    for (int size : table[d.size()]) {
        if (size == 0)
            break;
        if (at)
            out += QLatin1Char('-');
        out += d.mid(at, size);
        at += size;
    }
    // at is still 0 when the row has no groups.
    return at ? out : d;
}

bool isPhoneKeyAccepted(const QString &keyText)
{
    if (keyText.size() != 1 || !keyText[0].isPrint())
        return true;
    return isAsciiDigit(keyText[0]);
}

} // namespace core
