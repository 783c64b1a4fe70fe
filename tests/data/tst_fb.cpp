/*
 * Tests the Firebird layer on its own: parsing of parameters and scripts, values going in and out,
 * transactions, errors, prepared statements kept for reuse, and locations of databases. One
 * database and one attachment are made before the first test and shared by all, so tests roll back
 * or delete what they write, or keep to ids no other test uses. The counts of kept statements are
 * mostly compared with a count taken earlier, because statements kept by one test stay on the
 * shared attachment. Tests that cut, reconnect or change the schema of a connection attach one of
 * their own.
 */
#include "Currency.h"
#include "TestFolder.h"
#include "fb/Script.h"
#include "fb/Service.h"
#include "fb/Statement.h"

#include <QTest>

using core::Currency;

// T_VALUES is the scratch table, where just row 1 stays for good. T_KEPT must hold its three
// seeded rows at the start of each test, because expected row counts are built on them.
class TestFb : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after the folder, so it is destroyed first and the connection is closed before the
    // folder that holds the database goes.
    std::unique_ptr<fb::Attachment> m_att;

    // Every row a statement gives, read as every caller reads them.
    struct Run
    {
        // One list for each row, with the values in the order of the columns.
        QList<QVariantList> rows;
        int affected = 0;
    };
    // Expects the parameters to be bound already, and reads to the end of the result. The number
    // of affected rows is taken right after the execution, before any row is fetched.
    static Run run(fb::Statement &st)
    {
        st.execute();
        Run r;
        r.affected = st.rowsAffected();
        while (st.next()) {
            QVariantList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
            r.rows << row;
        }
        return r;
    }

    // How many statements of this text the connection holds prepared, as the engine itself tells.
    static int preparedOnServer(fb::Attachment &att, const QString &sql, bool asWritten = false)
    {
        // A transaction of its own each time: the monitoring tables keep showing the state of
        // their first reading for as long as the transaction lasts.
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        tr.start();
        fb::Statement st(tr,
                         "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                         "AND MON$SQL_TEXT = CAST(:TEXT AS VARCHAR(8000))");
        // The engine knows a statement by the text it was sent, with question marks in place of
        // the names, so the text is translated the same way before it is compared. A statement run
        // as written was sent unchanged.
        st.bind("TEXT", asWritten ? sql : fb::parseParameters(sql).sql);
        st.execute();
        st.next();
        return st.value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
        fb::Transaction tr(*m_att);
        fb::runScript(tr,
                      "CREATE TABLE T_VALUES (ID INTEGER NOT NULL PRIMARY KEY, MONEY NUMERIC(10,2), "
                      "RATE NUMERIC(6,2), BIG BIGINT, SMALL SMALLINT, F FLOAT, KIND CHAR(2), NAME VARCHAR(60), "
                      "D DATE, T TIME, TS TIMESTAMP, MEMO BLOB SUB_TYPE 1, PIC BLOB SUB_TYPE 0);"
                      "CREATE TABLE T_KEPT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), AMOUNT NUMERIC(6,2));");
        // In Firebird a new table can be used only after the transaction that created it commits,
        // so the rows are inserted in a second one.
        tr.commit();
        tr.start();
        fb::runScript(tr,
                      "INSERT INTO T_KEPT VALUES (1, '첫째', 1.5); INSERT INTO T_KEPT VALUES (2, '둘째', 2.5);"
                      "INSERT INTO T_KEPT VALUES (3, '셋째', 3.5);");
        tr.commit();
    }

    // Each row gives a text, the text the engine should get, and the names in the order of the
    // question marks. Names come out in capitals. A name written with a question mark keeps it,
    // which tells a value from the master apart from an ordinary one, and a bare question mark has
    // an empty name.
    void parameterNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("named and old") << "UPDATE T SET A = :A WHERE ID = :OLD_ID"
                                       << "UPDATE T SET A = ? WHERE ID = ?" << QStringList {"A", "OLD_ID"};
        QTest::newRow("master column") << "SELECT * FROM S WHERE C = ?CUSTOMERIDNO"
                                       << "SELECT * FROM S WHERE C = ?" << QStringList {"?CUSTOMERIDNO"};
        QTest::newRow("positional") << "SELECT ? FROM R"
                                    << "SELECT ? FROM R" << QStringList {""};
        // None of the first three colons starts a parameter: they stand in a string, a quoted
        // identifier and comments. The line break ends the last comment, so p0 after it counts.
        QTest::newRow("quotes and comments")
            << "SELECT ':X', \"a:b\" /* :Y */ FROM R -- :Z\nWHERE A=:p0"
            << "SELECT ':X', \"a:b\" /* :Y */ FROM R -- :Z\nWHERE A=?" << QStringList {"P0"};
        // A doubled quote is a quote within the string and does not end it. A parser that stopped
        // there would take :no for a parameter.
        QTest::newRow("doubled quote") << "SELECT 'it''s :no' FROM R WHERE A = :a"
                                       << "SELECT 'it''s :no' FROM R WHERE A = ?" << QStringList {"A"};
    }
    void parameterNames()
    {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        QFETCH(QStringList, names);
        const fb::ParsedSql parsed = fb::parseParameters(sql);
        QCOMPARE(parsed.sql, translated);
        QCOMPARE(parsed.names, names);
    }

    void scriptSplitsAtSemicolonsOutsideQuotesAndComments()
    {
        // Comments and blanks around a statement are dropped, the empty statement between two
        // semicolons gives no entry, and the last one counts without a semicolon.
        const QStringList statements = fb::splitScript("A 'x;y';\n-- c;\n/* d; */ B;;\n C");
        QCOMPARE(statements, (QStringList {"A 'x;y'", "B", "C"}));
        // After SET TERM the caret ends statements, so the semicolons inside the block do not
        // split it. The SET TERM lines come back as entries of their own, without their
        // terminator, and the semicolon is in force again for Z.
        QCOMPARE(fb::splitScript("SET TERM ^ ;\nBEGIN X; Y; END^\nSET TERM ; ^\nZ;"),
                 (QStringList {"SET TERM ^", "BEGIN X; Y; END", "SET TERM ;", "Z"}));
    }

    void valuesRoundTripExactly()
    {
        // The length is given because the data contains zero bytes, and a plain C string would end
        // at the first of them.
        const QByteArray picture("\x00\xFF\xD8 jpeg \x00 bytes", 17);
        const QString memo = QString(70000, QChar(0xD55C)); // longer than one blob segment
        const QDateTime ts(QDate(2026, 12, 31), QTime(23, 59, 58, 120));
        {
            fb::Transaction tr(*m_att);
            tr.start();
            fb::Statement st(tr,
                             "INSERT INTO T_VALUES VALUES (:ID, :MONEY, :RATE, :BIG, :SMALL, :F, :KIND, :NAME, "
                             ":D, :T, :TS, :MEMO, :PIC)");
            st.bind("ID", 1);
            // Raw -999999999900 is -99,999,999.99: ten digits, two of them decimals, which fills
            // NUMERIC(10,2) completely.
            st.bind("MONEY", QVariant::fromValue(Currency::fromRaw(-999999999900)));
            st.bind("RATE", QVariant::fromValue(Currency::fromRaw(15000)));
            // Too large for 32 bits, so a value cut to int anywhere on its way would not come back
            // equal.
            st.bind("BIG", qint64(1) << 40);
            st.bind("SMALL", -7);
            st.bind("F", 2.5);
            st.bind("KIND", QStringLiteral("판매"));
            st.bind("NAME", QStringLiteral("김치 10kg"));
            st.bind("D", QDate(2024, 2, 29));
            st.bind("T", QTime(7, 8, 9));
            st.bind("TS", ts);
            st.bind("MEMO", memo);
            st.bind("PIC", picture);
            st.execute();
            QCOMPARE(st.rowsAffected(), 1);
            tr.commit();
        }
        // Read in a new transaction after the commit, so the values come from the stored row and
        // not from what the first statement still holds.
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement st(tr, "SELECT * FROM T_VALUES WHERE ID = :ID");
        st.bind("ID", 1);
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value("MONEY").value<Currency>().raw(), qint64(-999999999900));
        QCOMPARE(st.value("RATE").value<Currency>().raw(), qint64(15000));
        QCOMPARE(st.value("BIG").toLongLong(), qint64(1) << 40);
        QCOMPARE(st.value("SMALL").toInt(), -7);
        QCOMPARE(st.value("F").toDouble(), 2.5);
        QCOMPARE(st.value("KIND").toString(), QStringLiteral("판매")); // without the CHAR padding
        QCOMPARE(st.value("NAME").toString(), QStringLiteral("김치 10kg"));
        QCOMPARE(st.value("D").toDate(), QDate(2024, 2, 29));
        QCOMPARE(st.value("T").toTime(), QTime(7, 8, 9));
        QCOMPARE(st.value("TS").toDateTime(), ts);
        QCOMPARE(st.value("MEMO").toString(), memo);
        QCOMPARE(st.value("PIC").toByteArray(), picture);
        QVERIFY(!st.next());
    }

    void nullsAndTextIntoNumbers()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement ins(tr, "INSERT INTO T_VALUES (ID, MONEY, NAME, D, TS) VALUES (2, :M, :N, :D, :TS)");
        // Text is accepted for a numeric column and converted: 1234.56 comes back as raw 12345600.
        ins.bind("M", QStringLiteral("1234.56"));
        ins.bind("N", QVariant());
        // An invalid date or time stamp is bound as NULL; there is no need to turn it into an
        // empty QVariant first.
        ins.bind("D", QDate()); // a cleared date field
        ins.bind("TS", QDateTime());
        ins.execute();
        fb::Statement st(tr, "SELECT MONEY, NAME, D, TS FROM T_VALUES WHERE ID = 2");
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).value<Currency>(), Currency::fromRaw(12345600));
        QVERIFY(st.value(1).isNull());
        QVERIFY(st.value(2).isNull());
        QVERIFY(st.value(3).isNull());
        tr.rollback();
    }

    void errorsCarryFirebirdsText()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement st(tr, "INSERT INTO T_VALUES (ID, NAME) VALUES (:ID, :NAME)");
        st.bind("ID", 3);
        // One character more than the column holds. The text must be refused and not silently cut
        // to 60.
        st.bind("NAME", QString(61, QLatin1Char('x')));
        try {
            st.execute();
            QFAIL("a 61-character name went into VARCHAR(60)");
        } catch (const fb::Error &e) {
            QVERIFY2(e.message().contains("string right truncation"), qPrintable(e.message()));
            QVERIFY(!e.isConnectionLost());
            QVERIFY(!e.isNumericOverflow());
        }
        fb::Statement small(tr, "INSERT INTO T_VALUES (ID, SMALL) VALUES (3, :SMALL)");
        // A SMALLINT ends at 32767. The transaction is the one in which the first insert failed: a
        // refused statement does not end it.
        small.bind("SMALL", 100000);
        try {
            small.execute();
            QFAIL("100000 went into a SMALLINT");
        } catch (const fb::Error &e) {
            QVERIFY2(e.isNumericOverflow(), qPrintable(e.message()));
            QVERIFY(!e.isLockConflict());
        }
        // A misspelt parameter name fails at the bind itself, not later as a value that was never
        // set.
        QVERIFY_THROWS_EXCEPTION(fb::Error, st.bind("NOPE", 1));
        // Nothing is executed here: the constructor prepares the statement, so faulty SQL already
        // throws there.
        QVERIFY_THROWS_EXCEPTION(fb::Error, fb::Statement(tr, "SELEKT 1 FROM RDB$DATABASE"));
    }

    void abandonedTransactionRollsBack()
    {
        {
            fb::Transaction tr(*m_att);
            tr.start();
            // Neither committed nor rolled back: the transaction object just goes out of scope,
            // and its destructor has to undo the insert.
            fb::Statement(tr, "INSERT INTO T_VALUES (ID) VALUES (4)").execute();
        }
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement st(tr, "SELECT COUNT(*) FROM T_VALUES WHERE ID = 4");
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), 0);
    }

    // Work in a joining scope is the caller's when the caller has a transaction running (neither
    // committed nor rolled back by the scope), its own otherwise.
    void joiningScopeOwnsOnlyWhatItStarted_data()
    {
        // The last column counts the rows left at the end. A caller that had a transaction running
        // rolls it back, so 0 is expected there even when the scope's work succeeded; only the
        // scope's own commit leaves a row.
        QTest::addColumn<bool>("callerRunning");
        QTest::addColumn<bool>("workFails");
        QTest::addColumn<bool>("activeAfterScope");
        QTest::addColumn<int>("storedAfterCallerRollsBack");
        QTest::newRow("own, committed") << false << false << false << 1;
        QTest::newRow("own, failed") << false << true << false << 0;
        QTest::newRow("joined, committed") << true << false << true << 0;
        QTest::newRow("joined, failed") << true << true << true << 0;
    }

    void joiningScopeOwnsOnlyWhatItStarted()
    {
        QFETCH(bool, callerRunning);
        QFETCH(bool, workFails);
        QFETCH(bool, activeAfterScope);
        QFETCH(int, storedAfterCallerRollsBack);
        fb::Transaction tr(*m_att);
        if (callerRunning)
            tr.start();
        try {
            // Starts the transaction if none is running and otherwise joins the running one. Who
            // started it decides what commit and the end of the scope may do.
            fb::JoiningScope scope(tr);
            QCOMPARE(scope.ownsTransaction(), !callerRunning);
            fb::Statement(tr, "INSERT INTO T_VALUES (ID) VALUES (20)").execute();
            // The repeated key throws before the commit is reached, so the scope ends without one:
            // it rolls back a transaction of its own and leaves a joined one running.
            if (workFails)
                fb::Statement(tr, "INSERT INTO T_VALUES (ID) VALUES (20)").execute(); // the key again
            scope.commit();
        } catch (const fb::Error &) {
            QVERIFY(workFails);
        }
        // In the joined cases the transaction must still be active, even after scope.commit():
        // ending it is up to the caller.
        QCOMPARE(tr.active(), activeAfterScope);
        if (callerRunning) {
            // The first insert is still in the caller's transaction, however the work ended.
            fb::Statement seen(tr, "SELECT COUNT(*) FROM T_VALUES WHERE ID = 20");
            seen.execute();
            QVERIFY(seen.next());
            QCOMPARE(seen.value(0).toInt(), 1);
            // Closes the cursor before the transaction it was opened in ends.
            seen.close();
            tr.rollback();
        }
        tr.start();
        fb::Statement st(tr, "SELECT COUNT(*) FROM T_VALUES WHERE ID = 20");
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), storedAfterCallerRollsBack);
        st.close();
        // The row with the committed insert leaves id 20 stored. It is removed so that the next
        // row of test data can insert the same key.
        fb::Statement(tr, "DELETE FROM T_VALUES WHERE ID = 20").execute();
        tr.commit();
    }

    // What a transaction's second read sees of a row another connection committed after its first.
    void isolationDecidesWhatLaterReadsSee_data()
    {
        QTest::addColumn<int>("isolation");
        QTest::addColumn<int>("seenLater");
        // Both readers count 0 first. Then the row is committed elsewhere: a read committed
        // transaction sees it at its next statement, while a snapshot goes on showing the database
        // as it was at its start.
        QTest::newRow("read committed") << int(fb::Transaction::Isolation::ReadCommitted) << 1;
        QTest::newRow("snapshot") << int(fb::Transaction::Isolation::Snapshot) << 0;
    }
    void isolationDecidesWhatLaterReadsSee()
    {
        QFETCH(int, isolation);
        QFETCH(int, seenLater);
        fb::Transaction reader(*m_att, fb::Transaction::Mode::ReadOnly,
                               static_cast<fb::Transaction::Isolation>(isolation));
        reader.start();
        // Makes a new Statement at each call, but in the same reader transaction, so a difference
        // between two calls can only come from the isolation.
        auto count = [&] {
            fb::Statement st(reader, "SELECT COUNT(*) FROM T_VALUES WHERE ID = 6");
            st.execute();
            st.next();
            return st.value(0).toInt();
        };
        QCOMPARE(count(), 0);
        auto other = m_folder.attach();
        {
            // Written through another connection and committed there, while the reader's
            // transaction stays open.
            fb::Transaction writer(*other);
            writer.start();
            fb::Statement(writer, "INSERT INTO T_VALUES (ID) VALUES (6)").execute();
            writer.commit();
        }
        QCOMPARE(count(), seenLater);
        reader.commit();
        fb::Transaction tr(*other);
        tr.start();
        fb::Statement(tr, "DELETE FROM T_VALUES WHERE ID = 6").execute();
        tr.commit();
    }

    void killedAttachmentReportsALostConnection()
    {
        // A connection of its own to be killed; the shared one does the killing and has to survive
        // for the other tests.
        auto victim = m_folder.attach();
        int lost = 0;
        victim->setLostConnectionHandler([&](const fb::Error &e) {
            QVERIFY(e.isConnectionLost());
            ++lost;
        });
        fb::Transaction victimTr(*victim);
        victimTr.start();
        fb::Statement who(victimTr, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        who.execute();
        QVERIFY(who.next());
        // The number must be read before the kill, as the victim cannot be asked afterwards.
        const qint64 id = who.value(0).toLongLong();
        who.close();

        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement kill(tr, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID");
        kill.bind("ID", id);
        kill.execute();
        tr.commit();

        // Running a statement and then committing both fail on the dead connection, yet the
        // handler is called only at the first failure.
        QVERIFY_THROWS_EXCEPTION(fb::Error, fb::Statement(victimTr, "SELECT 1 FROM RDB$DATABASE").execute());
        QVERIFY_THROWS_EXCEPTION(fb::Error, victimTr.commit());
        QCOMPARE(lost, 1); // told once, however many calls fail afterwards
    }

    // A kept statement reads and writes exactly as one prepared for the occasion, in each transaction it
    // is used in, and stays prepared in between while the fresh ones go.
    void keptStatementGivesWhatAFreshOneGives_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("asWritten");
        // The length of the list is the number of rounds, and each entry is the number of rows
        // expected in that round. The id bound is the round plus one.
        QTest::addColumn<QList<int>>("rowsPerRound");
        // Adding 10 keeps clear of the seeded keys 1 to 3: the rounds insert 11 and 12.
        QTest::newRow("insert returning")
            << "INSERT INTO T_KEPT (ID, NAME, AMOUNT) VALUES (:ID + 10, :NAME, :AMOUNT) RETURNING ID, NAME, AMOUNT"
            << false << QList<int> {1, 1};
        QTest::newRow("update returning old and new")
            << "UPDATE T_KEPT SET AMOUNT = AMOUNT + :AMOUNT, NAME = :NAME WHERE ID = :ID "
               "RETURNING OLD.AMOUNT AS OLD_AMOUNT, NEW.AMOUNT, OLD.NAME"
            << false << QList<int> {1, 1};
        // The ids asked for are 101 and 102, which do not exist, so RETURNING must give no row at
        // all rather than one full of NULLs.
        QTest::newRow("update finding no row")
            << "UPDATE T_KEPT SET AMOUNT = :AMOUNT WHERE ID = :ID + 100 RETURNING OLD.AMOUNT" << false
            << QList<int> {0, 0};
        QTest::newRow("delete returning")
            << "DELETE FROM T_KEPT WHERE ID = :ID RETURNING NAME, AMOUNT" << false << QList<int> {1, 1};
        // From id 1 on there are three rows, from id 2 on two. A kept statement that held on to
        // the value of the first round would give three again.
        QTest::newRow("select") << "SELECT ID, NAME, AMOUNT FROM T_KEPT WHERE ID >= :ID ORDER BY ID" << false
                                << QList<int> {3, 2};
        // Here :N and :S are variables of the block. The text has to reach the engine as written,
        // since a translation of names would replace them with question marks.
        QTest::newRow("block as written") << "EXECUTE BLOCK RETURNS (N INTEGER, S NUMERIC(10,2)) AS BEGIN "
                                             "SELECT COUNT(*), SUM(AMOUNT) FROM T_KEPT INTO :N, :S; SUSPEND; END"
                                          << true << QList<int> {1, 1};
    }
    void keptStatementGivesWhatAFreshOneGives()
    {
        QFETCH(QString, sql);
        QFETCH(bool, asWritten);
        QFETCH(QList<int>, rowsPerRound);
        const auto text = asWritten ? fb::Statement::Text::AsWritten : fb::Statement::Text::Named;
        // The shared attachment may already keep statements of earlier tests, so only the increase
        // is checked.
        const int keptBefore = m_att->keptStatements();
        for (int round = 0; round < rowsPerRound.size(); ++round) {
            // Index 0 holds the fresh run and index 1 the kept one, from the comparison used as an
            // index below.
            Run results[2];
            for (const auto reuse : {fb::Statement::Reuse::Fresh, fb::Statement::Reuse::Kept}) {
                fb::Transaction tr(*m_att);
                tr.start();
                fb::Statement st(tr, sql, text, reuse);
                const std::pair<QString, QVariant> values[] = {
                    {"ID", round + 1},
                    {"NAME", round ? QStringLiteral("나중") : QStringLiteral("처음")},
                    {"AMOUNT", QVariant::fromValue(Currency::fromRaw(12500 * (round + 1)))},
                };
                // The statements use different subsets of the three values, and binding a name a
                // statement does not have would throw.
                for (const auto &[name, value] : values)
                    if (st.hasParameter(name))
                        st.bind(name, value);
                results[reuse == fb::Statement::Reuse::Kept] = run(st);
                tr.rollback(); // each round and each way sees the seeded rows
            }
            const Run &fresh = results[0], &kept = results[1];
            QCOMPARE(fresh.rows.size(), rowsPerRound[round]);
            QCOMPARE(kept.rows, fresh.rows);
            QCOMPARE(kept.affected, fresh.affected);
        }
        // Two rounds with a kept statement add just one, so the second round reused that of the
        // first.
        QCOMPARE(m_att->keptStatements(), keptBefore + 1);
        // The engine's own count confirms it: the fresh statements of this text are gone from the
        // server and one remains.
        QCOMPARE(preparedOnServer(*m_att, sql, asWritten), 1);
    }

    // A second Statement of a text in use prepares its own; the two run side by side, and only one of
    // them is kept afterwards.
    void nestedUseOfAKeptText()
    {
        const QString sql = "SELECT ID FROM T_KEPT WHERE ID >= :ID ORDER BY ID";
        auto ids = [](const Run &r) {
            QList<int> out;
            for (const QVariantList &row : r.rows)
                out << row[0].toInt();
            return out;
        };
        // The count covers statements waiting for reuse, not those in use. It stays at this value
        // while the outer one runs, rises by one when the inner one is put back, and falls again
        // when the next Statement takes it.
        const int keptBefore = m_att->keptStatements();
        fb::Transaction tr(*m_att);
        tr.start();
        {
            fb::Statement outer(tr, sql, fb::Statement::Reuse::Kept);
            outer.bind("ID", 1);
            outer.execute();
            QVERIFY(outer.next());
            QCOMPARE(outer.value(0).toInt(), 1);
            {
                fb::Statement inner(tr, sql, fb::Statement::Reuse::Kept);
                inner.bind("ID", 2);
                QCOMPARE(ids(run(inner)), (QList<int> {2, 3}));
            }
            QCOMPARE(m_att->keptStatements(), keptBefore + 1);
            {
                fb::Statement again(tr, sql, fb::Statement::Reuse::Kept); // the inner one's, reused
                again.bind("ID", 3);
                QCOMPARE(ids(run(again)), (QList<int> {3}));
                QCOMPARE(m_att->keptStatements(), keptBefore);
            }
            // The outer cursor goes on where it stood, at id 2, although two other runs of the
            // same text took place in between with other values.
            QVERIFY(outer.next());
            QCOMPARE(outer.value(0).toInt(), 2);
            QVERIFY(outer.next());
            QVERIFY(!outer.next());
        }
        // Both statements have been given back by now, but only one is held for this text; the
        // other was freed.
        QCOMPARE(m_att->keptStatements(), keptBefore + 1);
        QCOMPARE(preparedOnServer(*m_att, sql), 1);

        // A transaction that ends while the cursor is still open leaves nothing unusable behind.
        {
            fb::Statement open(tr, sql, fb::Statement::Reuse::Kept);
            open.bind("ID", 1);
            open.execute();
            QVERIFY(open.next());
            // The commit comes while the cursor has rows left and the Statement still exists. The
            // statement is put back only after this, and must be fit to run in the transaction
            // started next.
            tr.commit();
        }
        QCOMPARE(m_att->keptStatements(), keptBefore + 1);
        tr.start();
        fb::Statement after(tr, sql, fb::Statement::Reuse::Kept);
        after.bind("ID", 2);
        QCOMPARE(ids(run(after)), (QList<int> {2, 3}));
    }

    // Reconnecting frees what was kept; a Statement alive across the reconnect gives nothing of the old
    // connection back, and the text is prepared anew on the new one.
    void keptStatementAcrossAReconnect()
    {
        const QString sql = "SELECT NAME FROM T_KEPT WHERE ID = :ID";
        // The test detaches, so it works on a connection of its own and leaves the shared one and
        // its kept statements alone.
        auto att = m_folder.attach();
        // Each call has its own transaction, which the end of the call rolls back. Only the kept
        // statement passes from one call to the next.
        auto name = [&](int id) {
            fb::Transaction tr(*att);
            tr.start();
            fb::Statement st(tr, sql, fb::Statement::Reuse::Kept);
            st.bind("ID", id);
            st.execute();
            return st.next() ? st.value(0).toString() : QString();
        };
        QCOMPARE(name(1), QStringLiteral("첫째"));
        QCOMPARE(att->keptStatements(), 1);
        {
            fb::Transaction tr(*att);
            tr.start();
            // Held by pointer, so that it can be destroyed at a chosen moment: after the
            // reconnect, not at the end of a block.
            auto alive = std::make_unique<fb::Statement>(tr, sql, fb::Statement::Reuse::Kept);
            alive->bind("ID", 2);
            alive->execute();
            QVERIFY(alive->next());
            tr.rollback();
            att->detach();
            QCOMPARE(att->keptStatements(), 0);
            att->open(m_folder.paths().databaseFile());
            // The statement belongs to the connection that was closed. When it is destroyed it
            // must not be put among those of the new connection, so the count stays 0.
            alive.reset();
            QCOMPARE(att->keptStatements(), 0);
        }
        QCOMPARE(name(2), QStringLiteral("둘째"));
        QCOMPARE(att->keptStatements(), 1);
        QCOMPARE(preparedOnServer(*att, sql), 1);

        // This time the statement lies idle at the detach, whereas above it was in use. Both ways
        // must end with nothing kept.
        att->detach(); // with one kept
        QCOMPARE(att->keptStatements(), 0);
        att->open(m_folder.paths().databaseFile());
        QCOMPARE(name(3), QStringLiteral("셋째"));
        QCOMPARE(preparedOnServer(*att, sql), 1);
    }

    // The engine drops nothing a prepared statement uses, not even for the connection holding it: a
    // change of the schema on a connection frees what it kept first, and what was in use meanwhile is
    // prepared anew afterwards.
    void schemaChangeOnTheConnectionFreesWhatItKept()
    {
        auto att = m_folder.attach();
        const QString byName = "SELECT ID FROM T_DDL WHERE NAME = :NAME";
        // Keeps its statement between calls, so the first call leaves behind a prepared statement
        // on the very table and column whose index is dropped below.
        auto find = [&] {
            fb::Transaction tr(*att);
            tr.start();
            fb::Statement st(tr, byName, fb::Statement::Reuse::Kept);
            st.bind("NAME", QStringLiteral("하나"));
            return run(st).rows;
        };
        {
            fb::Transaction tr(*att);
            tr.start();
            fb::runScript(tr,
                          "CREATE TABLE T_DDL (ID INTEGER, NAME VARCHAR(10)); CREATE INDEX IX_T_DDL ON T_DDL (NAME);");
            tr.commit();
            tr.start();
            fb::Statement(tr, "INSERT INTO T_DDL VALUES (7, '하나')").execute();
            tr.commit();
        }
        QCOMPARE(find(), (QList<QVariantList> {{7}}));
        QCOMPARE(att->keptStatements(), 1);
        {
            fb::Transaction tr(*att);
            tr.start();
            // This one is still in use when the index goes, unlike the idle one left by find.
            fb::Statement inUse(tr, "SELECT COUNT(*) FROM T_DDL", fb::Statement::Reuse::Kept);
            QCOMPARE(run(inUse).rows, (QList<QVariantList> {{1}}));
            fb::Statement(tr, "DROP INDEX IX_T_DDL").execute();
            tr.commit();
            // Nothing is waiting for reuse after the change, neither the lookup by name nor the
            // count still in use.
            QCOMPARE(att->keptStatements(), 0);
        }
        // The count statement has now been destroyed. It was prepared before the schema changed,
        // so it is freed and not put back for reuse.
        QCOMPARE(att->keptStatements(), 0);
        QCOMPARE(find(), (QList<QVariantList> {{7}}));
        QCOMPARE(att->keptStatements(), 1);
        fb::Transaction tr(*att);
        tr.start();
        // Removes the table so that the shared database is left as it was. The lookup by name is
        // kept again at this point, so this drop too depends on it being freed first.
        fb::Statement(tr, "DROP TABLE T_DDL").execute();
        tr.commit();
    }

    // A run the database refuses leaves the kept statement as it was: the next posting's attempt, in a
    // new transaction, reuses it.
    void failedRunLeavesTheKeptStatementUsable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("amountRaw");
        QTest::addColumn<QString>("message");
        QTest::newRow("key taken") << 1 << "넷째" << qint64(10000) << "violation of PRIMARY or UNIQUE KEY";
        QTest::newRow("text too long") << 40 << QString(21, QLatin1Char('x')) << qint64(10000)
                                       << "string right truncation";
        // The amount is a hundred million. Firebird holds NUMERIC(6,2) as a 32-bit count of
        // hundredths, so a number only slightly above 9999.99 would still be taken; ten thousand
        // million hundredths do not fit.
        QTest::newRow("number too big") << 40 << "넷째" << qint64(100000000) * Currency::kScale
                                        << "numeric value is out of range";
    }
    void failedRunLeavesTheKeptStatementUsable()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(qint64, amountRaw);
        QFETCH(QString, message);
        const QString sql = "INSERT INTO T_KEPT (ID, NAME, AMOUNT) VALUES (:ID, :NAME, :AMOUNT) RETURNING NAME";
        // The statement lives only within one call. When the execution throws, it is given back on
        // the way out, and that is the case under test.
        auto insert = [&](fb::Transaction &tr, int rowId, const QString &rowName, qint64 raw) {
            fb::Statement st(tr, sql, fb::Statement::Reuse::Kept);
            st.bind("ID", rowId);
            st.bind("NAME", rowName);
            st.bind("AMOUNT", QVariant::fromValue(Currency::fromRaw(raw)));
            st.execute();
            return st.next() ? st.value(0).toString() : QString();
        };
        {
            fb::Transaction tr(*m_att);
            tr.start();
            try {
                insert(tr, id, name, amountRaw);
                QFAIL("the database took the row");
            } catch (const fb::Error &e) {
                QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            }
        }
        // Counted after the failure and not before it: from the second row of test data on, the
        // statement is already kept from the first, so a fixed increase would not hold.
        const int kept = m_att->keptStatements();
        fb::Transaction tr(*m_att);
        tr.start();
        // The same count afterwards and a single statement on the server mean that this insert ran
        // with the one whose last run failed.
        QCOMPARE(insert(tr, 41, QStringLiteral("다섯째"), 20000), QStringLiteral("다섯째"));
        QCOMPARE(m_att->keptStatements(), kept);
        QCOMPARE(preparedOnServer(*m_att, sql), 1);
        // Frees id 41 again for the next row of test data.
        tr.rollback();
    }

    void returningGivesTheStoredRowOrNone()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement(tr, "INSERT INTO T_VALUES (ID, MONEY) VALUES (10, 100)").execute();
        fb::Statement update(tr, "UPDATE T_VALUES SET MONEY = :M WHERE ID = :ID RETURNING OLD.MONEY, NEW.MONEY");
        update.bind("M", 250);
        update.bind("ID", 10);
        update.execute();
        QVERIFY(update.next());
        QCOMPARE(update.value(0).value<Currency>(), Currency::fromWhole(100));
        QCOMPARE(update.value(1).value<Currency>(), Currency::fromWhole(250));
        // Only the id is bound anew; the amount keeps its value of 250 from the first run. With no
        // row found, RETURNING gives none, and nothing of the previous result may still be
        // readable.
        update.bind("ID", 11); // no such row
        update.execute();
        QCOMPARE(update.rowsAffected(), 0);
        QVERIFY(!update.next());
        fb::Statement remove(tr, "DELETE FROM T_VALUES WHERE ID = :ID RETURNING MONEY");
        remove.bind("ID", 10);
        remove.execute();
        QVERIFY(remove.next());
        // Runs again with the id still bound. The row was deleted a moment ago in the same
        // transaction, so this time nothing comes back.
        remove.execute();
        QVERIFY(!remove.next());
        tr.rollback();
    }

    void textTooLongForAParameterIsRefused()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        const QString longText(40000, QLatin1Char('x'));
        fb::Statement compare(tr, "SELECT COUNT(*) FROM T_VALUES WHERE NAME = :N");
        compare.bind("N", longText);
        // The bind accepts the text and the execution refuses it. In a comparison a cut text could
        // match a wrong row, so an error is the only acceptable outcome.
        QVERIFY_THROWS_EXCEPTION(fb::Error, compare.execute());
        // A blob parameter takes any length.
        fb::Statement ins(tr, "INSERT INTO T_VALUES (ID, MEMO) VALUES (12, :MEMO)");
        ins.bind("MEMO", longText);
        ins.execute();
        fb::Statement back(tr, "SELECT MEMO FROM T_VALUES WHERE ID = 12");
        back.execute();
        QVERIFY(back.next());
        QCOMPARE(back.value(0).toString(), longText);
        tr.rollback();
    }

    void afterCommitRunsOnlyOnCommit()
    {
        fb::Transaction tr(*m_att);
        int runs = 0;
        // Without a running transaction there is no commit to wait for, so the function runs
        // before the call returns.
        tr.afterCommit([&] { ++runs; }); // nothing running: at once
        QCOMPARE(runs, 1);
        tr.start();
        tr.afterCommit([&] { ++runs; });
        tr.rollback();
        // The function registered before the rollback must be dropped with it. If it stayed on the
        // list, this empty transaction would run it and the count would be 2.
        tr.start();
        tr.commit();
        QCOMPARE(runs, 1);
        tr.start();
        tr.afterCommit([&] { ++runs; });
        QCOMPARE(runs, 1);
        tr.commit();
        QCOMPARE(runs, 2);
    }

    // Which server a backup or restore speaks to, and the database's path there.
    void locationsSplitIntoServerAndPath_data()
    {
        // The server part keeps its port and the path is taken over unchanged. The rows cover the
        // places where a colon does not separate the two.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::newRow("host and port") << "shop/3050:/srv/kelvo/data.fdb"
                                       << "shop/3050"
                                       << "/srv/kelvo/data.fdb";
        QTest::newRow("host alone") << "10.0.0.5:/srv/data.fdb"
                                    << "10.0.0.5"
                                    << "/srv/data.fdb";
        // The colons within the brackets belong to the address; the one after the port is the
        // separator.
        QTest::newRow("IPv6 host") << "[::1]/3051:/srv/data.fdb"
                                   << "[::1]/3051"
                                   << "/srv/data.fdb";
        // Only the first colon separates. The second belongs to the drive letter and stays in the
        // path.
        QTest::newRow("Windows path on a server") << "office:C:\\kelvo\\data.fdb"
                                                  << "office"
                                                  << "C:\\kelvo\\data.fdb";
        // With no colon there is no server, and the whole text is the path.
        QTest::newRow("local file") << "/home/shop/Data/data.fdb" << QString() << "/home/shop/Data/data.fdb";
    }
    void locationsSplitIntoServerAndPath()
    {
        QFETCH(QString, location);
        QFETCH(QString, server);
        QFETCH(QString, path);
        const fb::ServerPath split = fb::splitLocation(location);
        QCOMPARE(split.server, server);
        QCOMPARE(split.path, path);
    }
};

// Nothing here needs a window, so the tests run with a plain QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestFb)
#include "tst_fb.moc"
