/*
 * Checks how a database comes into being, from the built-in schema script or from a script file in
 * its place, and what start-up does when that fails. The first tests share one database made in
 * initTestCase and roll back what they insert. The later ones each take a TestFolder of their own,
 * put a script or an obstacle in it, and drive TDm. Message boxes are recorded by a
 * MessageBox::Script, and the program's end is caught by a callback, so that both can be compared.
 */
#include "MessageBox.h"
#include "SchemaScript.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Statement.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QVariant scalar(fb::Attachment &att, const QString &statement)
{
    return sql::scalar(att, statement);
}

// Makes the parent folder first, since a new TestFolder need not have it yet. The file is closed
// when f goes out of scope, so its content is complete before the caller lets TDm open it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

    TestFolder m_folder; // one fresh database shared by the tests that only read or roll back
    // Declared after m_folder and therefore destroyed before it: the attachment ends while the
    // folder object still exists.
    std::unique_ptr<fb::Attachment> m_att;

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
    }

    void freshDatabaseHasEveryTableEmpty()
    {
        const QStringList tables = {"TB_POINTRATE", "TB_CUSTOMER", "TB_GOODSCODE",     "TB_SALES",    "TB_CALLLIST",
                                    "TB_EMPLOYEE",  "TB_WORKTIME", "TB_SCHEDULE_INIT", "TB_SCHEDULE", "TB_ZIPCODE",
                                    "TB_USERINFO",  "TB_USERLIST", "TB_IMAGES"};
        // The number of user relations together with the loop below fixes the exact set: each of
        // the 13 names must answer a query, and a table or view beyond them would raise the count.
        QCOMPARE(scalar(*m_att, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0").toInt(), tables.size());
        for (const QString &t : tables)
            QCOMPARE(scalar(*m_att, "SELECT COUNT(*) FROM " + t).toInt(), 0);
        QCOMPARE(scalar(*m_att, "SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 8192);
        QCOMPARE(scalar(*m_att, "SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
        QCOMPARE(scalar(*m_att, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
                 QStringLiteral("UTF8"));
    }

    // Has to stay ahead of the test that inserts a customer. Qt Test runs the slots in the order
    // of their declaration, and a generator keeps its new value even when the transaction that
    // advanced it is rolled back.
    void generatorsStartAtZeroButTheVersionMark()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement st(tr, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0");
        st.execute();
        QStringList names;
        while (st.next())
            names << st.value(0).toString();
        QCOMPARE(names.size(), 13);
        for (const QString &name : names) {
            const qint64 expected = name == QLatin1String("GEN_DATA_VERSION") ? 1 : 0;
            // GEN_ID with a step of 0 reads the generator without moving it.
            QCOMPARE(scalar(*m_att, "SELECT GEN_ID(" + name + ", 0) FROM RDB$DATABASE").toLongLong(), expected);
        }
    }

    void firstCustomerGetsNumberOneAndConstraintsHold()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement insert(tr,
                             "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, DMSMS) "
                             "VALUES (GEN_ID(GEN_TB_CUSTOMER_IDNO, 1), :G, :N, :D) RETURNING CUSTOMERIDNO");
        insert.bind("G", QStringLiteral("실버"));
        insert.bind("N", QStringLiteral("홍길동"));
        insert.bind("D", 1);
        insert.execute();
        QVERIFY(insert.next());
        // Holds only while nothing has drawn from this generator before: it stands at 0, and the
        // step of 1 gives 1. The rollback below removes the row but not the advance, so a second
        // test expecting number 1 on this database would fail.
        QCOMPARE(insert.value(0).toInt(), 1);

        // Each entry breaks just one rule: no group, no name, or a DMSMS of 2. The other two
        // values stay valid, so a refusal can be put down to that one column.
        const struct
        {
            const char *group;
            const char *name;
            int dmsms;
        } bad[] = {{nullptr, "이름", 0}, {"실버", nullptr, 0}, {"실버", "이름", 2}};
        // The same prepared statement is bound anew and run again, so it must remain usable after
        // an execute that threw.
        for (const auto &b : bad) {
            insert.bind("G", b.group ? QVariant(QString::fromUtf8(b.group)) : QVariant());
            insert.bind("N", b.name ? QVariant(QString::fromUtf8(b.name)) : QVariant());
            insert.bind("D", b.dmsms);
            QVERIFY_THROWS_EXCEPTION(fb::Error, insert.execute());
        }
        tr.rollback();
    }

    void substrWorksThroughTheDeclaredFunction()
    {
        fb::Transaction tr(*m_att);
        tr.start();
        fb::Statement insert(tr, "INSERT INTO TB_SALES (SALESIDNO, SDATETIME) VALUES (1, :T)");
        insert.bind("T", QDateTime(QDate(2026, 3, 9), QTime(14, 5, 6)));
        insert.execute();
        // The cast drops the time and leaves 2026-03-09 as text, whose first seven characters are
        // 2026-03.
        fb::Statement st(tr, "SELECT SUBSTR(CAST(SDATETIME AS DATE), 1, 7) FROM TB_SALES");
        st.execute();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toString(), QStringLiteral("2026-03"));
        // Leaves TB_SALES empty again for other tests on the shared database.
        tr.rollback();
    }

    void scriptFileReplacesTheBuiltInScript()
    {
        TestFolder folder;
        // The text holds two traps for splitting into statements: the apostrophe in the comment
        // must not open a string, and the semicolon inside 'x;y' must not end the statement. If
        // either went wrong, the two tables counted below would not both be there.
        writeFile(folder.paths().createDbScriptFile(),
                  "SET SQL DIALECT 3;\nSET NAMES UTF8;\n-- a shop's own schema\n"
                  "CREATE TABLE T_ONE (A INTEGER);\nCREATE TABLE T_TWO (B VARCHAR(10) DEFAULT 'x;y');\n");
        MessageBox::Script boxes;
        TDm dm(folder.paths());
        reportThroughMessageBoxes(dm);
        QVERIFY(dm.CreateDatabaseFile());
        QVERIFY(boxes.shown().isEmpty());
        auto att = folder.attach();
        QCOMPARE(scalar(*att, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0").toInt(), 2);
    }

    // A script that fails halfway leaves no database that a later start would take as complete: this
    // start ends, and the next one builds the database anew.
    void failingScriptLeavesNoDatabase()
    {
        TestFolder folder;
        // The built-in script runs first, so the appended TB_SALES meets a table of that name and
        // fails late, with much of the schema already made. T_AFTER stands behind the failing
        // statement.
        writeFile(
            folder.paths().createDbScriptFile(),
            (data::builtInSchemaScript() + "CREATE TABLE TB_SALES (A INTEGER);\nCREATE TABLE T_AFTER (C INTEGER);\n")
                .toUtf8());
        {
            MessageBox::Script boxes;
            TDm dm(folder.paths());
            reportThroughMessageBoxes(dm);
            int exitCode = 0;
            // Takes the place of ending the program: the code is only stored, and the test goes on
            // to look at the folder.
            dm.setProgramEnd([&](int code) { exitCode = code; });
            QVERIFY(!dm.DataModuleCreate());
            // The order tells the path of the failure: first the script's error naming the table,
            // then the failed connection, then the end of the program.
            QCOMPARE(boxes.shown().size(), 3);
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류"));
            QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
            QVERIFY2(boxes.shown()[0].text.contains("TB_SALES"), qPrintable(boxes.shown()[0].text));
            QCOMPARE(boxes.shown()[1].caption, QStringLiteral("DB 접속 오류"));
            QCOMPARE(boxes.shown()[2].caption, QStringLiteral("프로그램 종료"));
            QVERIFY(exitCode > 0);
        }
        // Looked at only after the block has destroyed dm, so nothing it held open can hide or
        // keep a file. The next line goes further than the database file: the data folder must
        // hold no file at all.
        QVERIFY(!folder.paths().databaseFileExists());
        QCOMPARE(QDir(folder.paths().dataDir()).entryList(QDir::Files), QStringList());

        // With the script file gone, the second start in the same folder falls back to the
        // built-in schema.
        QFile::remove(folder.paths().createDbScriptFile());
        MessageBox::Script boxes;
        TDm dm(folder.paths());
        reportThroughMessageBoxes(dm);
        dm.setProgramEnd([](int) { QFAIL("the program must not end"); });
        QVERIFY(dm.DataModuleCreate());
        QVERIFY(boxes.shown().isEmpty());
        // The schema's 13 tables, and what the connection adds: the card-number guard, the sales day sums,
        // the telephone digits, the shop rules, the carried-over balances, the grade changes and monthly
        // reviews, the lapse runs, the lapse notices, the connection's lapsing list, and the change journal
        // with its head.
        QCOMPARE(scalar(dm.Database(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0").toInt(), 25);
    }

    // A shop's own script with PSQL and transaction control, as isql would run it.
    void replacementScriptWithTermAndCommit()
    {
        TestFolder folder;
        // SET TERM makes ^ the terminator, so the semicolons in the two bodies do not cut them
        // apart. Row 1 is kept by COMMIT and row 2 is undone by ROLLBACK WORK. Row 3 has no COMMIT
        // after it, so it is kept only if the end of the script commits.
        writeFile(folder.paths().createDbScriptFile(),
                  "SET SQL DIALECT 3;\nSET NAMES UTF8;\n"
                  "CREATE TABLE T_LOG (ID INTEGER, NOTE VARCHAR(20));\nCOMMIT WORK;\n"
                  "SET TERM ^ ;\n"
                  "CREATE PROCEDURE P_ADD (N INTEGER) AS BEGIN INSERT INTO T_LOG VALUES (:N, 'a;b'); END^\n"
                  "CREATE TRIGGER T_LOG_BI FOR T_LOG BEFORE INSERT AS BEGIN NEW.NOTE = UPPER(NEW.NOTE); END^\n"
                  "SET TERM ; ^\n"
                  "EXECUTE PROCEDURE P_ADD(1);\nCOMMIT;\n"
                  "INSERT INTO T_LOG VALUES (2, 'gone');\nROLLBACK WORK;\n"
                  "EXECUTE PROCEDURE P_ADD(3);\n");
        MessageBox::Script boxes;
        TDm dm(folder.paths());
        reportThroughMessageBoxes(dm);
        QVERIFY(dm.CreateDatabaseFile());
        // value(0) gives a default box when the list is empty, where [0] would be out of range.
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.shown().value(0).text));
        auto att = folder.attach();
        const auto rows = sql::rows(*att, "SELECT ID, NOTE FROM T_LOG ORDER BY ID");
        // Rows 1 and 3 remain. The trigger has turned 'a;b' into 'A;B', which also shows that the
        // quoted semicolon came through whole.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["NOTE"].toString(), QStringLiteral("A;B"));
        QCOMPARE(rows[1]["ID"].toInt(), 3);
    }

    void fileThatIsNotADatabaseEndsStartUpAndIsKept()
    {
        TestFolder folder;
        writeFile(folder.paths().databaseFile(), "not a database");
        MessageBox::Script boxes;
        TDm dm(folder.paths());
        reportThroughMessageBoxes(dm);
        int exitCode = -1;
        dm.setProgramEnd([&](int code) { exitCode = code; });
        QVERIFY(!dm.DataModuleCreate());
        QVERIFY(exitCode > 0);
        // Two boxes, not the three of a failing script: a file is already there, so no creation
        // error comes before the connection error.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("DB 접속 오류"));
        QCOMPARE(boxes.shown()[0].text,
                 '"' + folder.paths().databaseFile() + QStringLiteral("\" 에 연결 할 수가 없습니다."));
        QCOMPARE(boxes.shown()[1].caption, QStringLiteral("프로그램 종료"));
        QCOMPARE(boxes.shown()[1].text, QStringLiteral("프로그램을 종료합니다.\r\n\r\n다시 실행하세요."));
        QFile f(folder.paths().databaseFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must come through the failed start byte for byte, unlike the half-built
        // database of a failing script, which is removed.
        QCOMPARE(f.readAll(), QByteArray("not a database"));
    }

    void creationFailureShowsTheDatabaseText()
    {
        TestFolder folder;
        // The Data folder cannot be made: a file stands in its place.
        writeFile(folder.paths().dataDir(), "in the way");
        MessageBox::Script boxes;
        TDm dm(folder.paths());
        reportThroughMessageBoxes(dm);
        QVERIFY(!dm.CreateDatabaseFile());
        // CreateDatabaseFile is called directly here, so only its own box appears; the boxes for
        // the connection and the program's end belong to DataModuleCreate.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("데이터 생성 오류"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(!boxes.shown()[0].text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
