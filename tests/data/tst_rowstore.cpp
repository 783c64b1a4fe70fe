/*
 * Checks the row store against a plain QList holding the same packed rows. rowsOf builds the
 * input, each test applies the same changes to the store and to the list, and check compares size,
 * row bytes and single values. One test refills a cleared store; the other replaces, erases,
 * truncates and releases, then appends again.
 */
#include "RowStore.h"
#include "fb/PackedRow.h"

#include <QTest>

using data::RowStore;

static QByteArray packedRow(const QVariantList &values)
{
    QByteArray row;
    for (const QVariant &v : values)
        fb::packed::appendValue(row, v);
    return row;
}

// Rows of many sizes, from empty to larger than any block the store makes on its own; their texts
// repeat from row to row, and a short text stands between a number and a repeated one.
static QList<QByteArray> rowsOf(int count, char fill)
{
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i) {
        // The fill letter runs over 20 letters, 'a' to 't' or 'A' to 'T', so bytes left from a
        // lower-case fill differ from an upper-case one. Row 6 gets 300 * 1024 characters; row 34
        // also has i % 7 == 6 but stays empty, because i % 5 == 4 decides first.
        const QString text(i % 7 == 6 ? 300 * 1024 : i % 50, QLatin1Char(static_cast<char>(fill + i % 20)));
        rows << (i % 5 == 4 ? QByteArray()
                            : packedRow({i, text, QStringLiteral("가"), QByteArray("bytes"), QVariant(), text + "끝"}));
    }
    return rows;
}

static void check(const RowStore &store, const QList<QByteArray> &rows)
{
    QCOMPARE(store.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(store.row(i), rows[i]);
        // Goes one index past the last value, so the store has to answer an index out of range
        // just as fb::packed::value does.
        for (int v = 0; v < fb::packed::count(rows[i]) + 1; ++v)
            QCOMPARE(store.value(i, v), fb::packed::value(rows[i], v));
    }
}

class TestRowStore : public QObject
{
    Q_OBJECT

private slots:
    void keepsRowsAcrossRefills_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("a longer list after a short one") << 30 << 3000;
        QTest::newRow("a shorter list after a long one") << 3000 << 30;
        QTest::newRow("empty after a list") << 500 << 0;
    }
    void keepsRowsAcrossRefills()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        RowStore store;
        const QList<QByteArray> before = rowsOf(first, 'a');
        for (const QByteArray &row : before)
            store.append(row);
        check(store, before);
        // Refilled in the memory of the rows before: none of them may show through.
        store.clear();
        const QList<QByteArray> after = rowsOf(second, 'A');
        for (const QByteArray &row : after)
            store.append(row);
        store.trim();
        check(store, after);
    }

    void replacesErasesAndTruncates()
    {
        RowStore store;
        QList<QByteArray> rows = rowsOf(100, 'a');
        for (const QByteArray &row : rows)
            store.append(row);
        const QByteArray longer = packedRow({QStringLiteral("longer than the row it replaces"), 7});
        store.replace(3, longer);
        rows[3] = longer;
        // Erasing moves the later rows down by one: the row replaced at index 3 is compared at
        // index 2 from here on.
        store.erase(0);
        rows.removeFirst();
        check(store, rows);
        store.truncate(10);
        check(store, rows.first(10));
        store.release();
        QCOMPARE(store.size(), 0);
        const QByteArray x = packedRow({QStringLiteral("x")});
        store.append(x);
        check(store, {x});
    }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
