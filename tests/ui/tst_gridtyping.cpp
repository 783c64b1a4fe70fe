#include "DbGrid.h"
#include "GridHeader.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

// A filter typed into a large grid waits for the typing to pause; a small grid filters at once.
class TestGridTyping : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        for (int i = 1; i <= 30; ++i)
            sql::exec(m_db->dm().Database(), "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (?, ?, ?)",
                      {i, QStringLiteral("골드"), QStringLiteral("고객%1").arg(i % 3)});
        m_db->dm().dtCustomer().reopen();
    }
    void cleanup() { m_db.reset(); }

    void aLargeGridFiltersWhenTypingPauses()
    {
        DbGrid grid(m_db->dm().dtCustomer());
        grid.setInstantFilterRows(10); // these 30 rows count as many
        grid.setFilterRowVisible(true);
        QLineEdit *edit = grid.titles().filterEdit(grid.columnOf("CUSTNAME"));
        QElapsedTimer typing;
        typing.start();
        for (const QString &letter : {QStringLiteral("고"), QStringLiteral("객"), QStringLiteral("2")}) {
            edit->insert(letter);
            QCoreApplication::processEvents();
        }
        if (typing.elapsed() < DbGrid::kFilterPauseMs) // a busy machine may have paused already
            QCOMPARE(grid.model()->rowCount(), 30);
        QTRY_COMPARE(grid.model()->rowCount(), 10);
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            QCOMPARE(grid.model()->index(r, grid.columnOf("CUSTNAME")).data().toString(), QStringLiteral("고객2"));

        // Export takes what was typed even before the pause is over.
        edit->clear();
        edit->insert(QStringLiteral("고객1"));
        QCOMPARE(grid.reportTable(QStringLiteral("고객")).model->rowCount(), 10);
        QCOMPARE(grid.model()->index(0, grid.columnOf("CUSTNAME")).data().toString(), QStringLiteral("고객1"));

        // Hiding the filter row drops what waits.
        edit->insert(QStringLiteral("x"));
        grid.setFilterRowVisible(false);
        QTest::qWait(DbGrid::kFilterPauseMs * 2);
        QCOMPARE(grid.model()->rowCount(), 30);
    }
};

QTEST_MAIN(TestGridTyping)
#include "tst_gridtyping.moc"
