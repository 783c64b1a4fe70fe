/*
 * Tests the goods queries on a real database, through datasets set up the way the code under test
 * offers. Five goods are stored once and shared by the tests, so a test that adds a row has to
 * remove it again. Results are compared as lists of names in dataset order, which checks the
 * selection and the sorting together.
 */
#include "Currency.h"
#include "Dataset.h"
#include "Goods.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Transaction.h"

#include <QTest>

using core::Currency;
using data::Dataset;
using namespace sales::goods;

class TestGoods : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after m_folder, so it is destroyed first and the attachment is gone before the
    // folder that holds its database.
    std::unique_ptr<fb::Attachment> m_att;

    static QStringList names(Dataset &goods)
    {
        QStringList list;
        for (int row = 0; row < goods.rowCount(); ++row)
            list << goods.value(row, goods.fieldIndex(col::kName)).toString();
        return list;
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
        // Numbers against the names' order, so the two orders differ.
        int id = 10;
        // Numbers count down from 10 for 김치 to 6 for a_b, so number order starts with a_b while
        // name order starts with 50%할인.
        for (const char *name : {"김치", "배추", "김밥", "50%할인", "a_b"})
            sql::exec(*m_att, "INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDOUTPAY) VALUES (?, ?, 1000)",
                      {id--, QString::fromUtf8(name)});
    }

    void searchFindsNamesStartingWithTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("prefix") << "김" << QStringList {"김밥", "김치"};
        QTest::newRow("whole name") << "배추" << QStringList {"배추"};
        QTest::newRow("not inside a name") << "치" << QStringList {};
        QTest::newRow("nothing typed: all") << "" << QStringList {"50%할인", "a_b", "김밥", "김치", "배추"};
        QTest::newRow("quote") << "'" << QStringList {};
        // The typed percent sign stands for any text, here "50%"; taken literally, no name starts
        // with "%할".
        QTest::newRow("percent is a pattern") << "%할" << QStringList {"50%할인"};
        // An overlong text must give an empty result, not an error from the database.
        QTest::newRow("longer than any name") << QString(300, QLatin1Char('x')) << QStringList {};
    }
    void searchFindsNamesStartingWithTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        fb::Transaction tr(*m_att);
        Dataset goods(tr);
        setRows(goods, Rows::Search, Order::Name);
        search(goods, typed);
        QCOMPARE(names(goods), found);
        search(goods, typed); // again on an open dataset
        QCOMPARE(names(goods), found);
    }

    void ordersByNumberOrName()
    {
        fb::Transaction tr(*m_att);
        Dataset goods(tr);
        setUpList(goods);
        setRows(goods, Rows::List, Order::Number);
        goods.open();
        QCOMPARE(names(goods), QStringList({"a_b", "50%할인", "김밥", "배추", "김치"}));
        setRows(goods, Rows::List, Order::Name);
        // The dataset is already open, so the new order takes effect by running the query again.
        goods.reopen();
        QCOMPARE(names(goods), QStringList({"50%할인", "a_b", "김밥", "김치", "배추"}));
    }

    void listAddsNumberedRowsAndEditsWhatChanged()
    {
        fb::Transaction tr(*m_att);
        Dataset goods(tr);
        setUpList(goods);
        goods.open();
        goods.append();
        goods.setValue(col::kName, QStringLiteral("두부"));
        goods.post();
        // The test never sets a number, so a positive one here shows that posting assigned it.
        const int id = goods.value(col::kIdNo).toInt();
        QVERIFY(id > 0);
        // Another counter's new price stays when only the name is changed here.
        sql::exec(*m_att, "UPDATE TB_GOODSCODE SET GDOUTPAY = 2500 WHERE GDIDNO = ?", {id});
        // The dataset still holds the old price. An update that wrote back unchanged columns too
        // would undo the 2500 set above.
        goods.edit();
        goods.setValue(col::kName, QStringLiteral("순두부"));
        goods.post();
        const auto row = sql::rows(*m_att, "SELECT GOODSNAME, GDOUTPAY FROM TB_GOODSCODE WHERE GDIDNO = ?", {id});
        QCOMPARE(row.value(0).value("GOODSNAME").toString(), QStringLiteral("순두부"));
        QCOMPARE(row.value(0).value("GDOUTPAY").value<Currency>(), Currency::fromWhole(2500));
        // Leaves the five shared goods as the other tests expect them.
        sql::exec(*m_att, "DELETE FROM TB_GOODSCODE WHERE GDIDNO = ?", {id});
    }
};

QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
