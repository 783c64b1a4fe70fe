#include "Currency.h"
#include "fb/PackedRow.h"

#include <QDateTime>
#include <QTest>

#include <limits>

using core::Currency;
namespace packed = fb::packed;

// Values packed into a row and read back: each the same value of the same type, wherever it stands in
// the row, whatever the values before it.
class TestPackedRow : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackAsTheyWent_data()
    {
        QTest::addColumn<QVariant>("value");
        const auto i64 = [](qint64 v) { return QVariant(v); };
        QTest::newRow("int 0") << QVariant(0);
        QTest::newRow("int -1") << QVariant(-1);
        QTest::newRow("int 63") << QVariant(63);
        QTest::newRow("int -64") << QVariant(-64);
        QTest::newRow("int 64 (two bytes)") << QVariant(64);
        QTest::newRow("int 100000") << QVariant(100000);
        QTest::newRow("int largest") << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("int smallest") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("int64 largest") << i64(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 smallest") << i64(std::numeric_limits<qint64>::min());
        QTest::newRow("int64 -2^32") << i64(-(qint64(1) << 32));
        QTest::newRow("currency 0") << QVariant::fromValue(Currency());
        QTest::newRow("currency 1000.5") << QVariant::fromValue(Currency::fromScaled(10005, -1));
        QTest::newRow("currency -0.0001") << QVariant::fromValue(Currency::fromScaled(-1, -4));
        QTest::newRow("currency largest") << QVariant::fromValue(Currency::fromScaled(std::numeric_limits<qint64>::max(), -4));
        QTest::newRow("currency smallest") << QVariant::fromValue(Currency::fromScaled(std::numeric_limits<qint64>::min(), -4));
        QTest::newRow("text") << QVariant(QStringLiteral("서울특별시 강남구"));
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("long text") << QVariant(QString(300, QLatin1Char('x')));
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
        QTest::newRow("double") << QVariant(-2.5);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("null") << QVariant();
    }
    void valuesComeBackAsTheyWent()
    {
        QFETCH(QVariant, value);
        // Before and after it values of every width, so a wrong skip shows as a wrong neighbour.
        const QList<QVariant> row {QVariant(qint64(-300)), value, QVariant::fromValue(Currency::fromWhole(-70000)),
                                   QVariant(QStringLiteral("끝")), value, QVariant(7)};
        QByteArray packedRow;
        for (const QVariant &v : row)
            packed::appendValue(packedRow, v);
        QCOMPARE(packed::count(packedRow), row.size());
        for (int i = 0; i < row.size(); ++i) {
            const QVariant back = packed::value(packedRow, i);
            QCOMPARE(packed::isNull(packedRow, i), row[i].isNull());
            QCOMPARE(back.isNull(), row[i].isNull());
            if (row[i].isNull())
                continue;
            QCOMPARE(back.typeId(), row[i].typeId());
            QCOMPARE(back, row[i]);
        }
        QVERIFY(!packed::value(packedRow, row.size()).isValid());
    }

    // As the engine delivers them: the scale of the column kept beside the number, and small numbers
    // in few bytes (a list of a year's ledger holds millions of them).
    void scaledNumbersOfTheEngine()
    {
        char room[2 * packed::kMaxValueSize];
        char *end = packed::putScaled(room, 100050, -2);
        QVERIFY(end - room <= 5);
        end = packed::putScaled(end, std::numeric_limits<qint64>::min(), -2);
        const QByteArrayView row(room, end - room);
        QCOMPARE(packed::value(row, 0).value<Currency>(), Currency::fromScaled(100050, -2));
        QCOMPARE(packed::value(row, 0).value<Currency>().toString(), QStringLiteral("1000.5"));
        QCOMPARE(packed::count(row), 2);
        QVERIFY(end - room <= 2 * packed::kMaxValueSize);
    }
};

QTEST_GUILESS_MAIN(TestPackedRow)
#include "tst_packedrow.moc"
