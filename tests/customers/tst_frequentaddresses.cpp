/*
 * Checks the frequent-address table against a real database, where rows arrive in two ways:
 * through addresses::add() and through an editable Dataset prepared by addresses::setUp(). One
 * database and one attachment serve the whole class, and the table is emptied before each test.
 * Results are read back with stored(), in order of NUM.
 */
#include "Dataset.h"
#include "FrequentAddresses.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Transaction.h"

#include <QTest>

using core::AppError;
using data::Dataset;

using namespace customers;

class TestFrequentAddresses : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<fb::Attachment> m_att;

    QList<QVariantMap> stored() { return sql::rows(*m_att, "SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE ORDER BY NUM"); }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
    }
    void init() { sql::exec(*m_att, "DELETE FROM TB_ZIPCODE"); }

    // Added from a search, kept by hand in the table's window: one table, numbered by its generator.
    void addedAndEditedAddressesShareTheTable()
    {
        addresses::add(*m_att, QStringLiteral("06236"), QStringLiteral("서울 강남구 테헤란로 1"), QStringLiteral("2층"));
        // Opened after the first add, so the dataset must find that row.
        fb::Transaction tr(*m_att);
        Dataset table(tr);
        addresses::setUp(table);
        table.open();
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.value(addresses::col::kLine1).toString(), QStringLiteral("서울 강남구 테헤란로 1"));

        table.append();
        table.setValue(addresses::col::kZipCode, QStringLiteral("48058"));
        table.setValue(addresses::col::kLine1, QStringLiteral("부산 해운대구 센텀로 9"));
        table.post();
        // Appending left the cursor on the new row, so it has to return to the first before
        // editing.
        table.moveTo(0);
        table.edit();
        table.setValue(addresses::col::kLine2, QStringLiteral("3층"));
        table.post();
        addresses::add(*m_att, QStringLiteral("63000"), QStringLiteral("제주 중앙로"), QString());

        const QList<QVariantMap> rows = stored();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value("JUSO2").toString(), QStringLiteral("3층"));
        QCOMPARE(rows[1].value("ZIPCODE").toString(), QStringLiteral("48058"));
        QCOMPARE(rows[2].value("JUSO1").toString(), QStringLiteral("제주 중앙로"));
        // Neither the dataset edits nor add() pass a NUM, yet the numbers rise in order of entry
        // across both ways.
        QVERIFY(rows[0].value("NUM").toInt() < rows[1].value("NUM").toInt());
        QVERIFY(rows[1].value("NUM").toInt() < rows[2].value("NUM").toInt());
    }

    void refusedAddressLeavesNothing()
    {
        // Longer than the column: the database refuses, nothing half-stored.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 addresses::add(*m_att, QString(200, QLatin1Char('9')), QStringLiteral("주소"), {}));
        // init() emptied the table, so a single row here would come from the refused insert.
        QVERIFY(stored().isEmpty());
    }
};

QTEST_MAIN(TestFrequentAddresses)
#include "tst_frequentaddresses.moc"
