#pragma once

#include "AppError.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

namespace core {

// A value that would leave the range of Currency. Nothing wraps: the operation is refused.
class CurrencyRangeError : public AppError
{
public:
    CurrencyRangeError();
};

// Money and points: a signed count of ten-thousandths, never a double between database and screen.
// Every operation that could leave the range throws CurrencyRangeError instead of wrapping.
class Currency
{
public:
    static constexpr int kDecimals = 4;
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static Currency fromWhole(std::int64_t whole);
    // A scaled integer as Firebird delivers NUMERIC/DECIMAL (value * 10^scale). Exact for scales 0..-4;
    // finer scales round half away from zero.
    static Currency fromScaled(std::int64_t value, int scale);
    // An extended-precision result becomes a Currency with ties to even at the fourth decimal.
    static Currency fromLongDouble(long double value);
    // Decimal text such as "-1234.5" or "1,234"; false when not a number or beyond the range.
    static bool parse(const QString &text, Currency *out);

    constexpr std::int64_t raw() const { return m_value; }
    // Whole number, halves away from zero: how amounts are written to the database.
    std::int64_t roundedWhole() const;
    // The value in the given NUMERIC scale (for binding to a column), rounded half away from zero.
    std::int64_t toScaled(int scale) const;
    long double toLongDouble() const { return static_cast<long double>(m_value) / kScale; }

    // Display text: rounded (half away from zero) to the decimals, optionally with thousands groups:
    // format(0, true) of 1234567.5 is "1,234,568".
    QString format(int decimals, bool thousands) const;
    // Plain text without separators, trailing zeros of the fraction dropped: "1234.5", "-3", "0".
    QString toString() const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(std::int64_t v)
        : m_value(v)
    {
    }
    std::int64_t m_value = 0;
};

} // namespace core

Q_DECLARE_METATYPE(core::Currency)
