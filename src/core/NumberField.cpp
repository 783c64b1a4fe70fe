/*
 * Judges each keystroke in a numeric field, turns its text into a number and writes numbers back
 * as text. typedText runs a longer input through typed one character at a time; typed builds the
 * text that would result and has read value it before comparing that with min and max. format does
 * the opposite of read for display and editing. The methods change nothing in the object: the new
 * text and selection travel in the Outcome, which the caller has to apply.
 */
#include "NumberField.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace core {

namespace {

// ASCII digits only: QChar::isDigit also passes digits of other scripts, which read could not
// narrow to a char for from_chars.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

NumberField::Outcome NumberField::typed(const QString &text, int selectionStart, int selectionLength, QChar c) const
{
    const QChar minus = QLatin1Char('-');
    const QString rest = QString(text).remove(selectionStart, selectionLength);
    const QString next = QString(rest).insert(selectionStart, c);
    const int point = next.indexOf(decimalPoint);

    if (!isDigit(c) && c != decimalPoint && c != minus)
        return {};
    // rest lacks the selected part, so a point typed over a selected point is accepted. With 2
    // digits, "12.34" has 5 - 2 - 1 = 2 decimals and passes, while "12.345" is refused.
    if ((c == decimalPoint && (rest.contains(decimalPoint) || digits == 0))
        || (c == minus && (rest.contains(minus) || !(min < 0) || selectionStart != 0))
        || (point >= 0 && next.size() - point - 1 > digits))
        return {};

    // The 0 is left selected so that the next digit replaces it: "-0", then 5, gives "-5".
    if (next == QString(minus))
        return {Outcome::Replace, QStringLiteral("-0"), 1, 1};
    if (next == QString(decimalPoint))
        return {Outcome::Replace, QLatin1Char('0') + QString(decimalPoint) + QLatin1Char('0'), 2, 1};
    // No value comes back, for instance, when 5 is typed in front of "-3", since "5-3" has its
    // minus after a digit.
    const std::optional<long double> v = read(next);
    if (!v)
        return {Outcome::RefuseWithError, {}, 0, 0};
    // A positive value below the lower limit may still be on its way to a valid one (1 on the way to
    // 15 when the limit is 4), so that limit waits for the field to be left. Beyond the upper limit, or
    // below a negative lower one, more digits only lead further away.
    if (*v > max || (*v < min && *v < 0))
        return {Outcome::RefuseBeyondLimit, {}, 0, 0};
    return {Outcome::Insert, {}, 0, 0};
}

NumberField::Outcome NumberField::typedText(const QString &text, int selectionStart, int selectionLength,
                                            const QString &typed) const
{
    Outcome now {Outcome::Refuse, text, selectionStart, selectionLength};
    bool changed = false;
    for (const QChar c : typed) {
        const Outcome out = this->typed(now.text, now.selectionStart, now.selectionLength, c);
        switch (out.kind) {
        case Outcome::Refuse:
            // Goes on with the next character without setting changed, so "1a2" pasted into an
            // empty field leaves "12" if the limits allow it.
            continue;
        case Outcome::RefuseWithError:
        case Outcome::RefuseBeyondLimit:
            return out;
        case Outcome::Insert:
            now.text.remove(now.selectionStart, now.selectionLength).insert(now.selectionStart, c);
            now.selectionStart += 1;
            now.selectionLength = 0;
            break;
        case Outcome::Replace:
            now.text = out.text;
            now.selectionStart = out.selectionStart;
            now.selectionLength = out.selectionLength;
            break;
        }
        changed = true;
    }
    if (changed)
        now.kind = Outcome::Replace;
    return now;
}

std::optional<long double> NumberField::read(const QString &text) const
{
    if (text.isEmpty() || text == QLatin1String("-") || text == QString(decimalPoint))
        return 0.0L;
    // "(1,000)" is read as 1000 and negated. A minus inside is rejected because the parentheses
    // already carry the sign.
    if (text.size() > 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        const QString inner = text.mid(1, text.size() - 2);
        if (inner.contains(QLatin1Char('-')))
            return std::nullopt;
        const std::optional<long double> v = read(inner);
        return v ? std::optional<long double>(-*v) : std::nullopt;
    }
    QByteArray number;
    bool anyDigit = false;
    bool anyPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(',') || c == QLatin1Char(' ') || (c == groupSeparator && c != decimalPoint))
            continue;
        if (isDigit(c)) {
            anyDigit = true;
            number += char(c.unicode());
        } else if (c == QLatin1Char('-') && number.isEmpty()) {
            number += '-';
        } else if ((c == QLatin1Char('.') || c == decimalPoint) && !anyPoint) {
            anyPoint = true;
            // from_chars accepts only "." here, whatever decimalPoint is.
            number += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long double v = 0;
    std::from_chars(number.constData(), number.constData() + number.size(), v);
    return v;
}

QString NumberField::format(long double v, bool grouped) const
{
    std::array<char, 5000> buffer; // room for the largest long double with 18 decimals
    const auto end
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, digits).ptr;
    QString plain = QString::fromLatin1(buffer.data(), end - buffer.data());
    if (std::all_of(plain.cbegin(), plain.cend(),
                    [](QChar c) { return !(c >= QLatin1Char('1') && c <= QLatin1Char('9')); }))
        plain.remove(QLatin1Char('-')); // no "-0" for a negative value that rounds to zero
    // Searched only now because removing the minus above shifts the index.
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0)
        plain[point] = decimalPoint;
    if (!grouped)
        return plain;
    const int sign = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Runs from right to left so that an insertion does not move the places still to come.
    // "-123456.00" has its point at 7: a separator goes in at 4, and the loop stops at 1, which
    // keeps one from following the minus.
    for (qsizetype at = (point >= 0 ? point : plain.size()) - 3; at > sign; at -= 3)
        plain.insert(at, groupSeparator);
    if (sign && negativeInParentheses)
        return QLatin1Char('(') + plain.mid(1) + QLatin1Char(')');
    return plain;
}

} // namespace core
