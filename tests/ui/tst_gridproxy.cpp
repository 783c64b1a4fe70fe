/*
 * Checks that GridProxy sorts and filters a plain item model as a direct comparison of the cell
 * values would. A test fills a model whose column 0 carries a tag for the row, lets the proxy
 * order it, and compares the tags it shows with those from expected(), which sorts the model
 * afresh on each call. The same comparison is repeated after edits, appends, inserts and removals,
 * so sort keys or filter results left over from older rows come to light.
 */
#include "Currency.h"
#include "GridProxy.h"

#include <QStandardItemModel>
#include <QTest>

namespace {

using Keys = QList<GridProxy::SortKey>;

// Column 0 tells the rows apart; column 1 holds the values sorted on.
void addRows(QStandardItemModel &model, const QVariantList &values)
{
    for (const QVariant &v : values) {
        auto *tag = new QStandardItem;
        // The tag is the row count before appending, so numbering goes on over several calls:
        // after five rows, the next call starts at 5. A QStandardItem keeps one value for editing
        // and display, which is why shown() can read the tag without naming a role.
        tag->setData(model.rowCount(), Qt::EditRole);
        auto *value = new QStandardItem;
        value->setData(v, Qt::EditRole);
        model.appendRow({tag, value});
    }
}

// Lists the tags from top to bottom as the proxy has them, leaving out filtered rows.
QList<int> shown(const QAbstractItemModel &proxy)
{
    QList<int> tags;
    for (int r = 0; r < proxy.rowCount(); ++r)
        tags.append(proxy.index(r, 0).data().toInt());
    return tags;
}

// The order the values themselves give, equal keys in the model's order.
QList<int> expected(const QAbstractItemModel &model, const Keys &keys)
{
    QList<int> rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.append(r);
    // Stable, so rows equal under all keys stay in the model's order, which is what the proxy is
    // held to as well.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const GridProxy::SortKey &k : keys) {
            const int c = compareValues(model.index(a, k.column).data(Qt::EditRole),
                                        model.index(b, k.column).data(Qt::EditRole));
            // Descending turns the comparison round, not the finished list; equal rows therefore
            // keep the model's order in both directions. The first key that differs decides, and
            // later keys are not looked at.
            if (c != 0)
                return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    // Row numbers become tags only now, since after an insert or a removal a row's number and its
    // tag no longer agree.
    QList<int> tags;
    for (int r : rows)
        tags.append(model.index(r, 0).data().toInt());
    return tags;
}

const Keys kAscending {{1, Qt::AscendingOrder}};
const Keys kDescending {{1, Qt::DescendingOrder}};
// The second key runs against the model's order. Equal values at tags 1 and 5 come out as 5, 1
// here, but as 1, 5 under the value alone.
const Keys kThenTagDown {{1, Qt::AscendingOrder}, {0, Qt::DescendingOrder}};

} // namespace

class TestGridProxy : public QObject
{
    Q_OBJECT

private slots:
    void sortsAsTheValuesCompare_data()
    {
        QTest::addColumn<QVariantList>("values");
        // A variant without any type, as distinct from the QString() used below, which is a text
        // that happens to be empty.
        const QVariant null;
        // The value 2.5 appears twice, at tags 1 and 5, so that a tie is tested among mixed number
        // types too.
        QTest::newRow("numbers of several types")
            << QVariantList {7, 2.5, QVariant::fromValue(core::Currency::fromWhole(3)), qlonglong(-4), null, 2.5, 0};
        QTest::newRow("texts, empty and missing")
            << QVariantList {QStringLiteral("나"), QString(), null, QStringLiteral("가"), QStringLiteral("가나"),
                             QStringLiteral("a"), QStringLiteral("A"), QString(), QStringLiteral("가")};
        QTest::newRow("dates") << QVariantList {QDate(2024, 3, 5), null, QDate(1999, 12, 31), QDate(2024, 3, 5)};
        QTest::newRow("date times")
            << QVariantList {QDateTime(QDate(2024, 3, 5), QTime(13, 4, 5)), null,
                             QDateTime(QDate(2024, 3, 5), QTime(9, 0)), QDateTime(QDate(2023, 1, 1), QTime(23, 59))};
        QTest::newRow("times") << QVariantList {QTime(13, 4), QTime(0, 0), null, QTime(13, 4)};
        QTest::newRow("numbers and texts in one column")
            << QVariantList {5, QStringLiteral("가"), 17, QStringLiteral("abc"), null, 5};
        // Nothing but ties: the value alone must leave the rows as they are, and the tag key must
        // reverse them.
        QTest::newRow("one value throughout")
            << QVariantList {QStringLiteral("가"), QStringLiteral("가"), QStringLiteral("가"), QStringLiteral("가")};
        QTest::newRow("nothing but missing values") << QVariantList {null, null, null};
    }
    void sortsAsTheValuesCompare()
    {
        QFETCH(QVariantList, values);
        QStandardItemModel model;
        addRows(model, values);
        GridProxy proxy;
        proxy.setSourceModel(&model);
        // One proxy takes all three key sets in turn, so keys made for an earlier sort must not
        // leak into the next.
        for (const Keys &keys : {kAscending, kDescending, kThenTagDown}) {
            proxy.setSortKeys(keys);
            QCOMPARE(shown(proxy), expected(model, keys));
        }
    }

    // The keys are made once, then the rows change under them: edited, arriving in chunks after the
    // sort, inserted in between, removed.
    void keysFollowTheRows()
    {
        QStandardItemModel model;
        addRows(model, {30, 10, 20, QVariant(), 10});
        GridProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setSortKeys(kAscending);
        QCOMPARE(shown(proxy), expected(model, kAscending));

        // Tag 1 goes from 10 to 40 and must move behind 30. A proxy that kept its old key would
        // leave it among the smallest.
        model.item(1, 1)->setData(40, Qt::EditRole);
        QCOMPARE(shown(proxy), expected(model, kAscending));
        // Now of two kinds; texts of letters keep the comparison of numbers with texts one order.
        model.item(3, 1)->setData(QStringLiteral("가"), Qt::EditRole);
        QCOMPARE(shown(proxy), expected(model, kAscending));
        // Two calls, so rows arrive in separate chunks after the sort was set, and the second
        // chunk mixes a text with a number.
        addRows(model, {25, QVariant(), 5});
        addRows(model, {QStringLiteral("abc"), 30});
        QCOMPARE(shown(proxy), expected(model, kAscending));

        proxy.setSortKeys(kDescending);
        auto *tag = new QStandardItem;
        // The tags so far are 0 to 9, so 99 cannot be taken for another row.
        tag->setData(99, Qt::EditRole);
        auto *value = new QStandardItem;
        value->setData(12, Qt::EditRole);
        // Pushes the rows from 2 onwards down by one; keys remembered by row number have to move
        // with them.
        model.insertRow(2, {tag, value});
        QCOMPARE(shown(proxy), expected(model, kDescending));
        // Takes away tags 0, 1 and the new 99. Row 0 is now tag 2, and that is the row edited
        // next.
        model.removeRows(0, 3);
        QCOMPARE(shown(proxy), expected(model, kDescending));
        model.item(0, 1)->setData(1000, Qt::EditRole);
        QCOMPARE(shown(proxy), expected(model, kDescending));
    }

    void filterSearchesWhatTheCellsShowNow()
    {
        QStandardItemModel model;
        addRows(model, {QStringLiteral("고객1"), QStringLiteral("Kim 고객"), QStringLiteral("박"), QVariant()});
        GridProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setSortKeys(kAscending);
        proxy.setColumnFilter(1, QStringLiteral("고객"));
        // The match may lie anywhere in the cell, and the sort still applies: Kim 고객 comes before
        // 고객1.
        QCOMPARE(shown(proxy), (QList<int> {1, 0}));
        // Upper and lower case do not matter to the filter: kIM finds Kim.
        proxy.setColumnFilter(1, QStringLiteral("kIM"));
        QCOMPARE(shown(proxy), (QList<int> {1}));

        proxy.setColumnFilter(1, QStringLiteral("고객"));
        // Under a standing filter tag 2 comes in, tag 0 drops out, and of the two new rows only
        // 새고객, tag 4, matches.
        model.item(2, 1)->setData(QStringLiteral("고객박"), Qt::EditRole);
        model.item(0, 1)->setData(QStringLiteral("이"), Qt::EditRole);
        addRows(model, {QStringLiteral("새고객"), QStringLiteral("없음")});
        QCOMPARE(shown(proxy), (QList<int> {1, 2, 4}));
        // An empty text lifts the filter from the column, so rows without a match, and the one
        // with no value, are back.
        proxy.setColumnFilter(1, {});
        QCOMPARE(shown(proxy), expected(model, kAscending));
    }
};

QTEST_MAIN(TestGridProxy)
#include "tst_gridproxy.moc"
