/*
 * Keeps money as a signed 64-bit count of ten-thousandths, so sums are exact. Values that do not
 * fit throw CurrencyRangeError instead of wrapping, while parse answers false, as its input is
 * typed text. Dropped digits round half away from zero, except in fromLongDouble, which follows
 * the floating-point rounding mode.
 */
#include "Currency.h"

#include <cmath>
#include <cstdlib>

namespace core {

CurrencyRangeError::CurrencyRangeError()
    : AppError(QStringLiteral("금액이 처리할 수 있는 범위를 벗어났습니다."))
{
}

namespace {

// Zero or a negative n gives 1. 10^18 is the largest power that fits, hence the 18 in fromScaled's
// limits.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw CurrencyRangeError();
    return r;
}

// Integer division rounding halves away from zero.
std::int64_t divideHalfAway(std::int64_t value, std::int64_t divisor)
{
    // Division truncates and the remainder takes the value's sign: -25 / 10 gives q -2 and r -5,
    // and since 5 * 2 reaches 10 the result is -3. The divisor must be positive.
    const std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (std::llabs(r) * 2 >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

} // namespace

Currency Currency::fromWhole(std::int64_t whole)
{
    return Currency(checkedMul(whole, kScale));
}

Currency Currency::fromScaled(std::int64_t value, int scale)
{
    // scale is Firebird's: negative for decimals; positive scales (NUMERIC rarely has them) multiply.
    const int decimals = -scale;
    // With 22 decimals the divisor below is 10^18, the last that fits; the next test bounds the
    // multiplier in the same way.
    if (decimals > 18 + kDecimals)
        return Currency(0); // a value that fine is nothing in ten-thousandths
    if (decimals < kDecimals - 18)
        throw CurrencyRangeError();
    // Stored 12345 with scale -2 is multiplied by 100 to 1234500, that is 123.45. With scale -5 it
    // is divided by 10 instead and rounds to 1235, that is 0.1235.
    if (decimals <= kDecimals)
        return Currency(checkedMul(value, pow10(kDecimals - decimals)));
    return Currency(divideHalfAway(value, pow10(decimals - kDecimals)));
}

Currency Currency::fromLongDouble(long double value)
{
    const long double scaled = value * static_cast<long double>(kScale);
    // nearbyintl follows the current rounding mode, which is round-to-nearest-even by default.
    const long double rounded = std::nearbyintl(scaled);
    // 2^63 is exact in long double; anything at or beyond it (or not a number) does not fit.
    constexpr long double kLimit = 9223372036854775808.0L;
    // Written as a negated range test because comparisons with NaN are false, so NaN ends up here
    // too. -2^63 itself is accepted.
    if (!(rounded < kLimit && rounded >= -kLimit))
        throw CurrencyRangeError();
    return Currency(static_cast<std::int64_t>(rounded));
}

Currency Currency::operator-() const
{
    // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
    if (m_value == INT64_MIN)
        throw CurrencyRangeError();
    return Currency(-m_value);
}

Currency Currency::operator+(Currency o) const
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(m_value, o.m_value, &r))
        throw CurrencyRangeError();
    return Currency(r);
}

Currency Currency::operator-(Currency o) const
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(m_value, o.m_value, &r))
        throw CurrencyRangeError();
    return Currency(r);
}

// Takes digits with an optional sign and one decimal point, ignoring commas and outer spaces.
// "1,234.56785" collects 1234 and 5678, and the fifth decimal, 5, rounds it to 1234.5679. On
// false, out is untouched.
bool Currency::parse(const QString &text, Currency *out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool negative = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool seenDigit = false;
    bool inFraction = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit())
            return false;
        seenDigit = true;
        const int d = c.digitValue();
        if (!inFraction) {
            // The 9 leaves room for the largest next digit, so whole stays small enough for the
            // multiplication by kScale after the loop.
            if (whole > (INT64_MAX / kScale - 9) / 10)
                return false; // more than a Currency holds
            whole = whole * 10 + d;
        } else if (fractionDigits < kDecimals) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        } else if (fractionDigits == kDecimals) {
            // The count then passes kDecimals, so later digits are checked but no longer change
            // the value.
            roundUp = d >= 5; // half away from zero on the first dropped digit
            ++fractionDigits;
        }
    }
    if (!seenDigit)
        return false;
    // Pads short fractions: ".5" has fraction 5 and one digit, giving 5 * 1000. The min is needed
    // because the count reaches 5 once a digit was dropped.
    std::int64_t raw = whole * kScale + fraction * pow10(kDecimals - std::min(fractionDigits, kDecimals));
    if (roundUp)
        ++raw;
    *out = Currency(negative ? -raw : raw);
    return true;
}

std::int64_t Currency::roundedWhole() const
{
    return divideHalfAway(m_value, kScale);
}

// The inverse of fromScaled: 1.005 is held as 10050, and scale -2 divides by 100 and rounds to
// 101.
std::int64_t Currency::toScaled(int scale) const
{
    const int decimals = -scale;
    if (decimals >= kDecimals)
        return checkedMul(m_value, pow10(decimals - kDecimals));
    return divideHalfAway(m_value, pow10(kDecimals - decimals));
}

QString Currency::format(int decimals, bool thousands) const
{
    const std::int64_t scaled = toScaled(-decimals);
    // Negating as unsigned is defined even for the lowest 64-bit value, where a signed negation
    // would overflow.
    const std::uint64_t magnitude
        = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    const std::uint64_t unit = static_cast<std::uint64_t>(pow10(decimals));
    QString whole = QString::number(magnitude / unit);
    // Inserting from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    if (thousands)
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, QLatin1Char(','));
    if (decimals > 0)
        whole += QLatin1Char('.') + QString::number(magnitude % unit).rightJustified(decimals, QLatin1Char('0'));
    // The sign comes from the rounded value, so -0.004 at two decimals prints as 0.00 without a
    // minus.
    return scaled < 0 ? QLatin1Char('-') + whole : whole;
}

QString Currency::toString() const
{
    const std::uint64_t magnitude
        = m_value < 0 ? 0 - static_cast<std::uint64_t>(m_value) : static_cast<std::uint64_t>(m_value);
    QString text = QString::number(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    // Padding before trimming keeps leading zeros: 0.05 has fraction 500, padded to 0500 and
    // trimmed to 05. Whole amounts get no decimal point.
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(kDecimals, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_value < 0 ? QLatin1Char('-') + text : text;
}

} // namespace core
