/*
 * Pins the arithmetic of Currency, a 64-bit count of ten-thousandths: 1234.56 is held as raw
 * 12345600. The tables cover the ways in (scaled database integers, long double, text), the ways
 * out, and the rounding, which differs by route. What does not fit in 64 bits must throw
 * CurrencyRangeError rather than wrap, while the largest value itself stays usable.
 */
#include "Currency.h"

#include <QTest>
#include <functional>
#include <limits>

using core::Currency;
using core::CurrencyRangeError;

class TestCurrency : public QObject
{
    Q_OBJECT

private slots:
    void fromScaled_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("numeric(10,2)") << qint64(123456) << -2 << qint64(12345600);
        QTest::newRow("negative") << qint64(-5) << -2 << qint64(-500);
        // The value is beyond 32 bits, so a conversion passing through int would fail here.
        QTest::newRow("largest numeric(10,2)") << qint64(9999999999) << -2 << qint64(999999999900);
        QTest::newRow("integer") << qint64(42) << 0 << qint64(420000);
        // -1.234550 is -12345.5 ten-thousandths; the half goes away from zero, to -12346.
        QTest::newRow("six decimals rounds half away") << qint64(-1234550) << -6 << qint64(-12346);
    }
    void fromScaled()
    {
        QFETCH(qint64, value);
        QFETCH(int, scale);
        QFETCH(qint64, raw);
        const Currency c = Currency::fromScaled(value, scale);
        QCOMPARE(c.raw(), raw);
        // Down to four decimals nothing is lost, so the way back gives the same number. At six
        // decimals the last two digits were rounded off and cannot return.
        if (scale >= -4)
            QCOMPARE(c.toScaled(scale), value); // exact both ways
    }

    void roundedWhole_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("49.995") << qint64(499950) << qint64(50);
        QTest::newRow("0.5") << qint64(5000) << qint64(1);
        // Halves go away from zero on both sides: -0.5 gives -1, where rounding up would give 0.
        QTest::newRow("-0.5") << qint64(-5000) << qint64(-1);
        QTest::newRow("2.4999") << qint64(24999) << qint64(2);
        QTest::newRow("-2.5001") << qint64(-25001) << qint64(-3);
    }
    void roundedWhole()
    {
        QFETCH(qint64, raw);
        QFETCH(qint64, whole);
        QCOMPARE(Currency::fromRaw(raw).roundedWhole(), whole);
    }

    // An extended result becomes a Currency with ties to even at the fourth decimal.
    void fromLongDouble_data()
    {
        QTest::addColumn<long double>("value");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("3333 * 1.5 / 100") << 3333.0L * 1.5L / 100.0L << qint64(499950);
        // 0.00005 is half a unit and goes to 0, 0.00015 is one and a half and goes to 2. Half away
        // from zero would make the first 1.
        QTest::newRow("tie down to even") << 0.00005L << qint64(0);
        QTest::newRow("tie up to even") << 0.00015L << qint64(2);
        QTest::newRow("negative tie") << -0.00025L << qint64(-2);
    }
    void fromLongDouble()
    {
        QFETCH(long double, value);
        QFETCH(qint64, raw);
        QCOMPARE(Currency::fromLongDouble(value).raw(), raw);
    }

    void parseAndPrint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("printed");
        QTest::newRow("thousands") << "1,234,567" << true << "1234567";
        QTest::newRow("fraction") << "-12.50" << true << "-12.5";
        // Text rounds differently from long double: the same 0.00005 becomes one unit here and
        // zero there.
        QTest::newRow("fifth decimal rounds") << "0.00005" << true << "0.0001";
        QTest::newRow("zero") << "0" << true << "0";
        QTest::newRow("letters") << "12a" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("lone sign") << "-" << false << "";
        QTest::newRow("beyond the range") << "99999999999999999999" << false << "";
    }
    void parseAndPrint()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, printed);
        Currency c;
        QCOMPARE(Currency::parse(text, &c), ok);
        if (ok)
            QCOMPARE(c.toString(), printed);
    }

    void nothingWraps_data()
    {
        // Each operation is wrapped in a function so that it throws inside the check in
        // nothingWraps, not while this table is being built.
        QTest::addColumn<std::function<Currency()>>("operation");
        const Currency max = Currency::fromRaw(INT64_MAX);
        const Currency min = Currency::fromRaw(INT64_MIN);
        const Currency nineHundredTrillion = Currency::fromWhole(900'000'000'000'000);
        QTest::newRow("sum") << std::function<Currency()>([=] { return max + Currency::fromRaw(1); });
        QTest::newRow("difference") << std::function<Currency()>([=] { return min - Currency::fromRaw(1); });
        // Each end fits, as 9e14 is raw 9e18 and the limit is about 9.22e18, but their distance of
        // 1.8e19 does not.
        QTest::newRow("edit -9e14 to +9e14")
            << std::function<Currency()>([=] { return nineHundredTrillion - (-nineHundredTrillion); });
        // The smallest 64-bit number has no positive counterpart.
        QTest::newRow("negation") << std::function<Currency()>([=] { return -min; });
        QTest::newRow("compound") << std::function<Currency()>([=] {
            Currency c = max;
            c += max;
            return c;
        });
        QTest::newRow("whole") << std::function<Currency()>([] { return Currency::fromWhole(INT64_MAX / 100); });
        QTest::newRow("scaled from the database")
            << std::function<Currency()>([] { return Currency::fromScaled(INT64_MAX, -2); });
        QTest::newRow("extended float") << std::function<Currency()>([] { return Currency::fromLongDouble(1e30L); });
        // NaN compares false with both bounds, so a plain test for too large or too small would
        // let it through.
        QTest::newRow("not a number") << std::function<Currency()>(
            [] { return Currency::fromLongDouble(std::numeric_limits<long double>::quiet_NaN()); });
        // Two more decimals multiply the raw value by 100. The throw is expected from toScaled;
        // fromRaw merely gives the function its return type.
        QTest::newRow("to a finer scale")
            << std::function<Currency()>([=] { return Currency::fromRaw(max.toScaled(-6)); });
    }
    void nothingWraps()
    {
        QFETCH(std::function<Currency()>, operation);
        QVERIFY_THROWS_EXCEPTION(CurrencyRangeError, operation());
    }

    void theRangeEndsAreReachable()
    {
        const Currency max = Currency::fromRaw(INT64_MAX);
        // Evaluated left to right: one below the limit, then exactly on it, which must not throw.
        QCOMPARE((max - Currency::fromRaw(1) + Currency::fromRaw(1)).raw(), INT64_MAX);
        QCOMPARE((-max).raw(), -INT64_MAX);
        QCOMPARE(Currency::fromScaled(-99999999999, -2).toString(), QStringLiteral("-999999999.99"));
    }
};

QTEST_APPLESS_MAIN(TestCurrency)
#include "tst_currency.moc"
