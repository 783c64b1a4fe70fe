/*
 * Runs the data module against a Firebird database made anew for each test and checks what its
 * datasets hold in memory against what is stored. Tests put rows in by plain SQL on the module's
 * connection, reopen or refresh the datasets so that they see them, then move, edit, post or
 * remove through the dataset and read the result back by statement. The customer dataset is the
 * master: moving it makes the sales ledger and the images follow. Other tests bring in a second
 * attachment, to delete a row under an edit, to drop indexes before a connect or to cut the
 * module's connection.
 */
#include "DatasetModel.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "SchemaScript.h"
#include "Customers.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Statement.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

using core::Currency;
using core::TUserInfo;
using core::userInfo;
using data::Dataset;
using data::DatasetModel;
using data::RowGone;

namespace {

// Goes past the datasets: one that is already open does not show the change until it is reopened
// or its row is refreshed. The parameters fill the question marks in order.
void exec(TDm &dm, const QString &statement, const QVariantList &params = {})
{
    sql::exec(dm.Database(), statement, params);
}

// Asks the database rather than a dataset, so a check made with it cannot be satisfied by a value
// that only exists in memory.
QVariant scalar(TDm &dm, const QString &statement)
{
    return sql::scalar(dm.Database(), statement);
}

// The id is given here and not drawn from the generator. A test that later appends a customer
// through the dataset must first move the generator past the ids it used.
void addCustomer(TDm &dm, int id, const QString &name)
{
    exec(dm, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DORMANCY) VALUES (?, '실버', ?, 0)",
         {id, name});
}

// The time matters as much as the customer: the ledger lists the newest sale first, so the times
// decide the order a test expects.
void addSale(TDm &dm, int id, int customer, const QDateTime &when)
{
    exec(dm, "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME) VALUES (?, ?, '판매', ?)",
         {id, customer, when});
}

// Reads by row number and leaves the current row alone, so it can be called between a move and a
// check of the position. It covers the rows that have arrived so far, and a NULL comes out as 0.
QList<int> column(Dataset &ds, const QString &field)
{
    QList<int> values;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.rowCount(); ++r)
        values << ds.value(r, f).toInt();
    return values;
}

} // namespace

// Each test owns its database through m_db, so ids and generator values can be written as
// constants: the first customer number drawn is 1 in any order of tests.
class TestDataModule : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

private slots:
    // Each test gets a fresh database started the way the program starts.
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    // Qt Test calls this after a failed test too, so a test that returns early from a failed check
    // still gives up its connection and database before the next one starts.
    void cleanup() { m_db.reset(); }

    void connectOpensTheResidentDatasets()
    {
        // The call list is the exception among these four: it stays closed after the connect, and
        // the tests that need it open it themselves.
        QVERIFY(m_db->dm().dtCustomer().isOpen());
        QVERIFY(m_db->dm().dtSales().isOpen());
        QVERIFY(m_db->dm().dtPointRate().isOpen());
        QVERIFY(!m_db->dm().dtCidList().isOpen());
        // Field numbers start at 0, so field 30 is the last of 31. A column added to or taken from
        // one of these selects shows up here as a changed count.
        QCOMPARE(m_db->dm().dtCustomer().fieldCount(), 31);
        QCOMPARE(m_db->dm().dtCustomer().field(30).name, QStringLiteral("DORMTIME"));
        QCOMPARE(m_db->dm().dtSales().fieldCount(), 15);
        QCOMPARE(m_db->dm().dtPointRate().fieldCount(), 13);
    }

    // A customer appended with only a name and a grade takes the table's defaults, not NULL: with a
    // NULL DORMANCY it would vanish from every list.
    void newCustomerTakesTheTableDefaults()
    {
        Dataset &c = m_db->dm().dtCustomer();
        c.append();
        c.setValue("GROUPNAME", QStringLiteral("실버"));
        c.setValue("CUSTNAME", QStringLiteral("김철수"));
        c.post();
        QCOMPARE(c.state(), Dataset::State::Browse);
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 1); // drawn from the generator
        const auto stored = sql::rows(m_db->dm().Database(), "SELECT * FROM TB_CUSTOMER").first();
        // A NULL read as Currency or as int also gives zero, so the comparison alone would pass on
        // a column left NULL. The isNull check has to stand beside it.
        for (const char *f : {"TOTAMOUNT", "MISUPAY", "BONUSPOINT"}) {
            QVERIFY2(!stored[f].isNull(), f);
            QCOMPARE(stored[f].value<Currency>(), Currency());
        }
        for (const char *f : {"ORDCNT", "ISSUEDCNT", "NAI", "DMSMS", "DMEMAIL", "DMPOST", "DORMANCY"}) {
            QVERIFY2(!stored[f].isNull(), f);
            QCOMPARE(stored[f].toInt(), 0);
        }
        // This default is not zero, which shows that the row takes the defaults of the table and
        // is not simply filled with zeros.
        QCOMPARE(stored["PICINDX"].toInt(), -1);
        QVERIFY(stored["HP"].isNull()); // no default: stays NULL
        // The row in memory is the row as stored.
        QCOMPARE(c.value("PICINDX").toInt(), -1);
        QCOMPARE(c.value("DORMANCY").toInt(), 0);
        // Reading the list again proves that the new row meets the condition of the select, not
        // just that the post left it in memory.
        c.reopen();
        QCOMPARE(c.rowCount(), 1);
        QCOMPARE(c.value("CUSTNAME").toString(), QStringLiteral("김철수"));
    }

    void postedRowIsHeldAsStored()
    {
        // Currency counts in ten-thousandths: raw 12340 is 1.234. The column keeps two decimals,
        // so 1.23 is stored, raw 12300, and the dataset must show that and not the value that was
        // typed.
        Dataset &r = m_db->dm().dtPointRate();
        r.append();
        r.setValue("NUM", 1);
        r.setValue("SILVERCASH", QVariant::fromValue(Currency::fromRaw(12340))); // 1.234 into NUMERIC(6,2)
        r.post();
        QCOMPARE(r.value("SILVERCASH").value<Currency>(), Currency::fromRaw(12300));
        QCOMPARE(r.value("GOLDCASH").value<Currency>(), Currency()); // the before-post zero
    }

    void rateRowWithAnEmptyRateStoresZero()
    {
        // Covers the post of an edit, where a rate that had a value is cleared. The empty rate
        // must be stored as 0, and the silver rate of 1.5, raw 15000, must come through the second
        // post unchanged.
        Dataset &r = m_db->dm().dtPointRate();
        r.append();
        r.setValue("NUM", 1);
        r.setValue("SILVERCASH", QVariant::fromValue(Currency::fromRaw(15000)));
        r.post();
        r.edit();
        r.setValue("GOLDETC", QVariant());
        r.post();
        QCOMPARE(scalar(m_db->dm(), "SELECT SILVERCASH FROM TB_POINTRATE").value<Currency>(), Currency::fromRaw(15000));
        const QVariant goldEtc = scalar(m_db->dm(), "SELECT GOLDETC FROM TB_POINTRATE");
        QVERIFY(!goldEtc.isNull());
        QCOMPARE(goldEtc.value<Currency>(), Currency());
    }

    void newCardNumbersAreDrawnForGood()
    {
        // The second number is drawn while a transaction of the caller runs, which is then rolled
        // back. The next call gives 3 and not 2 again: a gap in the numbers is accepted, a card
        // number given out twice is not.
        QCOMPARE(m_db->dm().NewCardNo(), qint64(1));
        {
            // A caller that rolls its own work back does not give the number back.
            fb::Transaction caller(m_db->dm().Database());
            caller.start();
            QCOMPARE(m_db->dm().NewCardNo(), qint64(2));
            caller.rollback();
        }
        QCOMPARE(m_db->dm().NewCardNo(), qint64(3));
    }

    void balancesOfAMissingCustomerLeaveTheOutputs()
    {
        addCustomer(m_db->dm(), 7, QStringLiteral("이영희"));
        exec(m_db->dm(), "UPDATE TB_CUSTOMER SET BONUSPOINT = 1234.5, MISUPAY = -20 WHERE CUSTOMERIDNO = 7");
        // The outputs start with two different values that no customer here has, so it shows if
        // one is overwritten or the two are swapped.
        Currency points = Currency::fromWhole(99), owed = Currency::fromWhole(98);
        // The call returns true for customer 8, who does not exist. The result therefore does not
        // tell whether a customer was found; the caller has to set the outputs beforehand to what
        // it wants in that case.
        QVERIFY(m_db->dm().GetCustPointAndMisupay(8, points, owed));
        QCOMPARE(points, Currency::fromWhole(99));
        QCOMPARE(owed, Currency::fromWhole(98));
        QVERIFY(m_db->dm().GetCustPointAndMisupay(7, points, owed));
        // 1234.5 in ten-thousandths is 12345000. The amount owed may be negative and keeps its
        // sign.
        QCOMPARE(points, Currency::fromRaw(12345000));
        QCOMPARE(owed, Currency::fromWhole(-20));
    }

    void storeRecordIsRead()
    {
        // The store record is held outside the database of the test and is not renewed with it, so
        // it is emptied first. Otherwise values read earlier could pass for the result of this
        // test.
        userInfo() = TUserInfo();
        m_db->dm().GetUserInfo(); // no row yet: nothing changes, nothing shown
        QCOMPARE(userInfo().FSangho, QString());
        exec(m_db->dm(), "INSERT INTO TB_USERINFO (NUM, SANGHO, SANO, TEL, NOTICE, DDD) VALUES (1, ?, ?, ?, ?, '02')",
             {QStringLiteral("행복마트"), QStringLiteral("1234567890"), QStringLiteral("02-555-1234"),
              QStringLiteral("감사합니다")});
        m_db->dm().GetUserInfo();
        QCOMPARE(userInfo().FSangho, QStringLiteral("행복마트"));
        QCOMPARE(userInfo().FSaNo, QStringLiteral("1234567890"));
        QCOMPARE(userInfo().FNotice, QStringLiteral("감사합니다"));
        // The row holds 02 in DDD, but GetUserInfo does not carry it over, so this member stays as
        // it was emptied above.
        QCOMPARE(userInfo().Fddd, QString());
    }

    void dormantCustomerDropsOutOnRefresh()
    {
        for (int id = 1; id <= 3; ++id)
            addCustomer(m_db->dm(), id, QStringLiteral("고객%1").arg(id));
        // Customer 2 stands in the middle of three: customer 3 moves up into row 1 and becomes
        // current. In the second round 3 is the last of two, at row 1; after it goes one row is
        // left, and min(1, 0) puts the position on row 0.
        for (int lastMadeDormant : {2, 3}) {
            m_db->dm().reopenCustomerAndLedger();
            Dataset &c = m_db->dm().dtCustomer();
            QVERIFY(c.locate("CUSTOMERIDNO", lastMadeDormant));
            // Taken before the refresh, which may move the current row.
            const int row = c.currentRow();
            exec(m_db->dm(), "UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = ?", {lastMadeDormant});
            // Reads the current row again by itself. The row no longer meets the condition of the
            // list, so it leaves the dataset without a reopen.
            c.refreshRow();
            QVERIFY(!column(c, "CUSTOMERIDNO").contains(lastMadeDormant));
            // On the neighbour that took its place, or the one before when it was the last.
            QCOMPARE(c.currentRow(), std::min(row, c.rowCount() - 1));
            QVERIFY(c.value("CUSTOMERIDNO").toInt() != lastMadeDormant);
        }
        QCOMPARE(column(m_db->dm().dtCustomer(), "CUSTOMERIDNO"), QList<int> {1});
    }

    void callListHoldsTheLatestHundred()
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0));
        // The calls are one minute apart, so the order of the times is also the order of the
        // numbers. The ids come from the generator, which stands at 105 afterwards.
        for (int i = 1; i <= 105; ++i)
            exec(m_db->dm(),
                 "INSERT INTO TB_CALLLIST (CALLIDNO, CALLTIME, TEL) "
                 "VALUES (GEN_ID(GEN_TB_CALLLIST_IDNO, 1), ?, '0212345678')",
                 {start.addSecs(i * 60)});
        Dataset &calls = m_db->dm().dtCidList();
        calls.open();
        QCOMPARE(calls.rowCount(), 100);
        // The newest comes first: row 0 holds call 105 and row 99 holds call 105 - 99 = 6. Calls 1
        // to 5 are beyond the limit.
        QCOMPARE(calls.value(0, calls.fieldIndex("CALLIDNO")).toInt(), 105);
        QCOMPARE(calls.value(99, calls.fieldIndex("CALLIDNO")).toInt(), 6);
        calls.append();
        // One day after the start is later than the last of the 105 calls, so this one must lead
        // the list when it is read again.
        calls.setValue("CALLTIME", start.addDays(1));
        calls.setValue("TEL", QStringLiteral("01011112222"));
        calls.post();
        QCOMPARE(calls.value("CALLIDNO").toInt(), 106);
        // Opening a dataset that is already open reads it again. With 106 calls stored the list is
        // still cut at 100 and begins with the new one.
        calls.open();
        QCOMPARE(calls.rowCount(), 100);
        QCOMPARE(calls.value(0, calls.fieldIndex("TEL")).toString(), QStringLiteral("01011112222"));
    }

    void ledgerFollowsTheCustomer()
    {
        addCustomer(m_db->dm(), 1, QStringLiteral("가"));
        addCustomer(m_db->dm(), 2, QStringLiteral("나"));
        const QDateTime t(QDate(2026, 5, 1), QTime(10, 0));
        addSale(m_db->dm(), 10, 1, t);
        addSale(m_db->dm(), 11, 2, t);
        addSale(m_db->dm(), 12, 1, t.addDays(1));
        // The datasets were opened at connect, before these rows existed, so without the reopen
        // both would still be empty.
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        Dataset &s = m_db->dm().dtSales();
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 1);
        QCOMPARE(column(s, "SALESIDNO"), (QList<int> {12, 10})); // newest first
        // The move itself opens the ledger for the other customer; nothing else is called between
        // the two checks.
        QVERIFY(c.next());
        QCOMPARE(column(s, "SALESIDNO"), QList<int> {11});
        QVERIFY(c.prior());
        QCOMPARE(column(s, "SALESIDNO"), (QList<int> {12, 10}));

        // A change made by statement shows after the reopen, at the same customer.
        QVERIFY(c.next());
        addSale(m_db->dm(), 13, 2, t.addDays(2));
        m_db->dm().reopenCustomerAndLedger();
        // The reopen finds the customer again by key. Had it gone back to the first row, this
        // would be customer 1 with sales 12 and 10.
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 2);
        QCOMPARE(column(s, "SALESIDNO"), (QList<int> {13, 11}));
    }

    void failedPostWritesNothingAndLeavesTheDatasetUsable()
    {
        Dataset &c = m_db->dm().dtCustomer();
        c.append();
        c.setValue("GROUPNAME", QStringLiteral("실버"));
        c.setValue("CUSTNAME", QStringLiteral("가"));
        c.setValue("DMSMS", 2); // breaks the domain check
        QVERIFY_THROWS_EXCEPTION(fb::Error, c.post());
        // A refused post keeps the dataset in Insert with the entered values, so that the entry
        // can be corrected and posted again. Only DMSMS is set anew below; the name and the grade
        // are still there.
        QCOMPARE(c.state(), Dataset::State::Insert);
        // No caller has a transaction running here, so the post started its own and has to end it
        // when it fails.
        QVERIFY(!c.transaction().active());
        QCOMPARE(scalar(m_db->dm(), "SELECT COUNT(*) FROM TB_CUSTOMER").toInt(), 0);
        c.setValue("DMSMS", 1);
        c.post();
        QCOMPARE(scalar(m_db->dm(), "SELECT COUNT(*) FROM TB_CUSTOMER").toInt(), 1);
        // One row and not two: the refused attempt left nothing behind in the list.
        QCOMPARE(c.rowCount(), 1);
    }

    // Another connection deleted the row this one edits or deletes: before, or while this one waited
    // for the row. The program's own refusal, nothing written, the dataset still usable.
    void writeOfARowDeletedElsewhereIsRefused_data()
    {
        QTest::addColumn<bool>("editing"); // else deleting
        QTest::addColumn<bool>("whileWaiting");
        QTest::newRow("edit, deleted before") << true << false;
        QTest::newRow("edit, deleted while waiting") << true << true;
        QTest::newRow("deletion, deleted before") << false << false;
        QTest::newRow("deletion, deleted while waiting") << false << true;
    }
    void writeOfARowDeletedElsewhereIsRefused()
    {
        QFETCH(bool, editing);
        QFETCH(bool, whileWaiting);
        addCustomer(m_db->dm(), 1, QStringLiteral("가"));
        addCustomer(m_db->dm(), 2, QStringLiteral("나"));
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        QVERIFY(c.locate("CUSTOMERIDNO", 1));
        // The edit begins while the row still exists, and the other connection deletes it only
        // afterwards, as when a customer's form is open at one counter.
        if (editing) {
            c.edit();
            c.setValue("CUSTNAME", QStringLiteral("다"));
        }

        // The other counter deletes in a thread of its own, so that this one can wait for it.
        auto other = m_db->folder.attach();
        // Written in one thread and read in the other, hence atomic. It is set after the DELETE
        // has run but before the commit, so once it is true the row is held by the other
        // transaction.
        std::atomic<bool> deleted = false;
        std::unique_ptr<QThread> otherCounter(QThread::create([&] {
            fb::Transaction tr(*other);
            tr.start();
            fb::Statement(tr, "DELETE FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").execute();
            deleted = true;
            // Keeps the delete uncommitted for a while, so that the post or removal below meets a
            // row held by another transaction and has to wait for the outcome.
            if (whileWaiting)
                QThread::msleep(300);
            tr.commit();
        }));
        otherCounter->start();
        QTRY_VERIFY(deleted);
        // For the cases without waiting the commit must be over before the write begins, or they
        // would turn into the waiting ones.
        if (!whileWaiting)
            QVERIFY(otherCounter->wait(5000));
        try {
            if (editing)
                c.post();
            else
                c.remove();
            QFAIL("written over a deleted row");
        } catch (const RowGone &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("선택한 내역이 이미 삭제되었거나 바뀌어 처리하지 않았습니다.\r\n목록을 다시 확인하세요."));
        }
        // When the write had to wait, the thread may still be finishing here. It uses variables of
        // this function by reference, so it must have ended before they go. For a thread that is
        // already done this returns at once.
        QVERIFY(otherCounter->wait(5000));
        QVERIFY(!c.transaction().active());
        // A refused edit stays open for the user, while a refused deletion never left Browse.
        QCOMPARE(c.state(), editing ? Dataset::State::Edit : Dataset::State::Browse);
        c.cancel();
        // Customer 1 is gone by the other counter's delete and was not written back by the edit.
        // The steps after this show that another row can still be edited and posted.
        QCOMPARE(sql::customerNames(m_db->dm().Database()), QStringList {QStringLiteral("나")});
        QVERIFY(c.locate("CUSTOMERIDNO", 2));
        c.edit();
        c.setValue("CUSTNAME", QStringLiteral("라"));
        c.post();
        QCOMPARE(sql::customerNames(m_db->dm().Database()), QStringList {QStringLiteral("라")});
    }

    void detailOpensForAnExplicitKey()
    {
        addCustomer(m_db->dm(), 1, QStringLiteral("가"));
        addCustomer(m_db->dm(), 2, QStringLiteral("나"));
        // Only customer 2 gets a picture, so the row count alone tells whose pictures the detail
        // holds.
        exec(m_db->dm(), "INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (5, 2, ?)", {QByteArray("jpeg")});
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        Dataset &images = m_db->dm().dtImage();
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 1);
        // Opens the detail for customer 2 while the master still stands on customer 1, without
        // moving the master.
        images.openFor({{"CUSTOMERIDNO", 2}});
        QCOMPARE(images.rowCount(), 1);
        QCOMPARE(images.value("IMAGE").toByteArray(), QByteArray("jpeg"));
        QVERIFY(c.next()); // follows its master again
        QCOMPARE(images.rowCount(), 1);
        // The step forward gave one row, just as the explicit key did. It is this step back to
        // customer 1, with no picture, that proves the detail follows the master again.
        QVERIFY(c.prior());
        QCOMPARE(images.rowCount(), 0);
    }

    // A post inside a transaction of the caller's shows once that transaction commits, and never
    // when it rolls back.
    void rowsChangeOnlyWithTheDatabase()
    {
        Dataset &calls = m_db->dm().dtCidList();
        calls.open();
        // This is the transaction the dataset itself posts in. Because it is started here first,
        // the post joins it and leaves the commit or rollback to the test.
        fb::Transaction &tr = calls.transaction();
        // The rollback comes first: if its row lingered in memory, the round that commits would
        // find it.
        for (bool commit : {false, true}) {
            tr.start();
            calls.append();
            calls.setValue("CALLTIME", QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
            calls.setValue("TEL", QStringLiteral("0212345678"));
            calls.post();
            // The post is over as far as the dataset's state goes, yet the row is held back from
            // the list until the outcome of the transaction is known.
            QCOMPARE(calls.state(), Dataset::State::Browse);
            QCOMPARE(calls.rowCount(), 0);
            if (commit)
                tr.commit();
            else
                tr.rollback();
            QCOMPARE(calls.rowCount(), commit ? 1 : 0);
            QCOMPARE(scalar(m_db->dm(), "SELECT COUNT(*) FROM TB_CALLLIST").toInt(), commit ? 1 : 0);
        }
        QCOMPARE(calls.value("TEL").toString(), QStringLiteral("0212345678"));
    }

    void detailEditIsPostedBeforeTheMasterMoves()
    {
        addCustomer(m_db->dm(), 1, QStringLiteral("가"));
        addCustomer(m_db->dm(), 2, QStringLiteral("나"));
        addSale(m_db->dm(), 10, 1, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        Dataset &s = m_db->dm().dtSales();
        s.edit();
        s.setValue("SBIGO", QStringLiteral("고친 메모"));
        // The memo has not been posted when the master moves. The move has to write it first,
        // since the ledger is then filled with the sales of the other customer.
        QVERIFY(c.next());
        QCOMPARE(scalar(m_db->dm(), "SELECT SBIGO FROM TB_SALES WHERE SALESIDNO = 10").toString(),
                 QStringLiteral("고친 메모"));
        // A detail edit the database refuses keeps the master where it was, edit and all.
        QVERIFY(c.prior());
        s.edit();
        s.setValue("SGJONG", QStringLiteral("너무긴종류")); // CHAR(2)
        // The error of the detail's post comes out of the master's move. The move is given up, so
        // the refused edit is still on screen beside its own customer.
        QVERIFY_THROWS_EXCEPTION(fb::Error, c.next());
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 1);
        QCOMPARE(s.state(), Dataset::State::Edit);
        s.cancel();
    }

    // Many customers: the list shows its first rows at once and fetches the rest between events;
    // moves, locates and reopens meanwhile behave as after a full fetch, and the ledger opens once.
    void longListArrivesInChunks()
    {
        exec(m_db->dm(),
             "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
             "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (:I, '실버', '손님'); "
             "I = I + 1; END END");
        addSale(m_db->dm(), 10, 2500, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
        Dataset &c = m_db->dm().dtCustomer();
        Dataset &s = m_db->dm().dtSales();
        // No model tester here: it asks for every row at each change, which is what must not happen.
        DatasetModel model(c);
        c.open();
        // No events have been handled since the open, so the remaining chunks cannot have come in
        // yet. A QTRY macro before these checks would let them arrive.
        QVERIFY(c.isFetching());
        QVERIFY(c.rowCount() < 3000);
        QCOMPARE(model.rowCount(), c.rowCount());
        // The locate has to fetch on by itself until it reaches the row; waiting for the event
        // loop would leave it not found.
        QVERIFY(c.locate("CUSTOMERIDNO", 2500)); // beyond what has arrived
        QCOMPARE(column(s, "SALESIDNO"), QList<int> {10});

        // Set up after the locate, so that it counts only what the reopen does. One signal means
        // that the ledger was not opened for a first row and then again for customer 2500.
        QSignalSpy ledgerOpens(&s, &Dataset::opened);
        QVERIFY(m_db->dm().reopenCustomerAndLedger());
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 2500);
        QCOMPARE(ledgerOpens.size(), 1);
        QCOMPARE(column(s, "SALESIDNO"), QList<int> {10});

        QSignalSpy finished(&c, &Dataset::fetchFinished);
        // To get back to customer 2500 the reopen fetches at least that far and may have reached
        // the end, so both outcomes are allowed.
        QVERIFY(c.isFetching() || c.rowCount() == 3000);
        // Lets events run until the list is complete. The rows that arrive are added behind the
        // current one and must not move it.
        QTRY_COMPARE(c.rowCount(), 3000);
        QCOMPARE(model.rowCount(), 3000);
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 2500);
        QVERIFY(c.last());
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 3000);
    }

    // After a posting, only the one customer is read again: the list stays on it with its new totals,
    // and its ledger shows the new row.
    void postingRefreshesTheOneCustomer()
    {
        for (int id = 1; id <= 3; ++id)
            addCustomer(m_db->dm(), id, QStringLiteral("고객%1").arg(id));
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        QVERIFY(c.locate("CUSTOMERIDNO", 2));
        // These two statements stand in for a posting: the total of the customer changes and a
        // sale is added, neither through the datasets.
        exec(m_db->dm(), "UPDATE TB_CUSTOMER SET TOTAMOUNT = 5000 WHERE CUSTOMERIDNO = 2");
        addSale(m_db->dm(), 20, 2, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
        QVERIFY(m_db->dm().refreshCustomerAndLedger());
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 2);
        QCOMPARE(c.value("TOTAMOUNT").value<Currency>(), Currency::fromWhole(5000));
        QCOMPARE(column(m_db->dm().dtSales(), "SALESIDNO"), QList<int> {20});
        QCOMPARE(c.rowCount(), 3);
    }

    void databaseWithoutSpeedIndexesGetsThemAtConnect()
    {
        // The module must let go of the database first, since an index cannot be dropped while a
        // prepared statement uses it.
        m_db->dm().DataModuleDestroy();
        {
            auto att = m_db->folder.attach();
            for (const char *ix : {"IX_TB_SALES_SCUSTIDNO", "IX_TB_CUSTOMER_HP", "IX_TB_CALLLIST_CALLTIME"})
                sql::exec(*att, QStringLiteral("DROP INDEX %1").arg(QLatin1String(ix)));
            sql::exec(*att,
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP) VALUES (1, '골드', '가', "
                      "'010-1234-5678')");
        }
        // GEN_ID with a step of 0 reads the generator without advancing it, so looking at the
        // version does not change it.
        const QVariant versionBefore
            = sql::scalar(*m_db->folder.attach(), "SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE");
        QVERIFY(m_db->dm().ConnectDatabase());
        auto att = m_db->folder.attach();
        // Goes through the whole list the program keeps, not just the three dropped above, so an
        // index added to that list is checked here as well.
        for (const auto &ix : data::speedIndexes())
            QVERIFY2(
                sql::scalar(*att, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {QLatin1String(ix.name)})
                        .toInt()
                    == 1,
                ix.name);
        QCOMPARE(sql::scalar(*att, "SELECT HP FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").toString(),
                 QStringLiteral("010-1234-5678"));
        // Making the indexes must not count as a change of the data version.
        QCOMPARE(sql::scalar(*att, "SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"), versionBefore);
        QCOMPARE(m_db->dm().dtCustomer().rowCount(), 1);
    }

    void lostConnectionEndsTheProgramWithItsMessage()
    {
        int exitCode = -1;
        // Replaces the end of the program, so that the test process survives. While exitCode is -1
        // nobody has asked for the end.
        m_db->dm().setProgramEnd([&](int code) { exitCode = code; });
        // The number of the module's own connection. Deleting its row in MON$ATTACHMENTS from a
        // second attachment makes the server close that connection.
        const QVariant id = sql::scalar(m_db->dm().Database(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        {
            auto other = m_db->folder.attach();
            sql::exec(*other, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {id});
        }
        // Has to exist before the connection fails: it takes the place of the user for the boxes
        // shown during its life and records them.
        MessageBox::Script boxes;
        QVERIFY_THROWS_EXCEPTION(fb::Error, m_db->dm().dtCustomer().open());
        // A second failing call, to prove that one lost connection gives one message and not one
        // for each failure.
        QVERIFY_THROWS_EXCEPTION(fb::Error, m_db->dm().dtSales().open());
        // Told from the event loop, once, not from inside the failing calls.
        QCOMPARE(exitCode, -1);
        QTRY_VERIFY(exitCode > 0);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("서버와의 연결이 끊겠습니다.\r프로그램을 종료합니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Information);
    }

    void editCancelDeleteAndTheModel()
    {
        for (int id = 1; id <= 3; ++id)
            addCustomer(m_db->dm(), id, QStringLiteral("고객%1").arg(id));
        m_db->dm().reopenCustomerAndLedger();
        Dataset &c = m_db->dm().dtCustomer();
        DatasetModel model(c);
        // Checks every announcement of the model against what it then reports.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 3);
        // Set up before the cancelled edit, so the single signal expected further down also says
        // that editing and cancelling announced nothing to the view.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QVERIFY(c.locate("CUSTNAME", QStringLiteral("고객2")));
        c.edit();
        c.setValue("CUSTNAME", QStringLiteral("바뀜"));
        c.cancel();
        QCOMPARE(c.value("CUSTNAME").toString(), QStringLiteral("고객2"));

        c.edit();
        c.setValue("HP", QStringLiteral("010-1234-5678"));
        c.setValue("BONUSPOINT", QVariant::fromValue(Currency::fromWhole(1234567)));
        c.post();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(scalar(m_db->dm(), "SELECT HP FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2").toString(),
                 QStringLiteral("010-1234-5678"));
        const int points = c.fieldIndex("BONUSPOINT");
        // The model formats money with thousands separators and no decimals for a whole amount,
        // while the telephone number passes through as text.
        QCOMPARE(model.data(model.index(1, points)).toString(), QStringLiteral("1,234,567"));
        QCOMPARE(model.data(model.index(1, c.fieldIndex("HP"))).toString(), QStringLiteral("010-1234-5678"));

        c.remove();
        QCOMPARE(model.rowCount(), 2);
        // With customer 2 removed, the one after it takes over its row and becomes current.
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 3);
        QCOMPARE(scalar(m_db->dm(), "SELECT COUNT(*) FROM TB_CUSTOMER").toInt(), 2);

        c.reopen(); // keeps the customer
        QCOMPARE(c.value("CUSTOMERIDNO").toInt(), 3);

        // The customers above were given ids 1 to 3 without the generator. Left alone it would
        // hand out 1 to the new row, which is taken; now it gives 4.
        exec(m_db->dm(), "SET GENERATOR GEN_TB_CUSTOMER_IDNO TO 3"); // past the numbers given above
        c.append();
        c.setValue("GROUPNAME", QStringLiteral("골드"));
        c.setValue("CUSTNAME", QStringLiteral("새고객"));
        c.post();
        QCOMPARE(model.rowCount(), 3);
        // The new row stands behind the two that remain, customers 1 and 3, so its model row is 2.
        QCOMPARE(model.data(model.index(2, c.fieldIndex("CUSTNAME"))).toString(), QStringLiteral("새고객"));
        c.close();
        QCOMPARE(model.rowCount(), 0);
    }
};

// The test class is declared in a source file, so the code moc makes for it has to be included
// below, after the class.
QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
