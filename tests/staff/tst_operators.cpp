/*
 * Checks that accounts written through the dataset set up by setUpAccounts work with logIn and
 * nameTaken. One database serves the whole run, and its account table is emptied before each test.
 * Rows are posted in one transaction and read through another or through the attachment, so the
 * checks don't rest on the dataset's own copy.
 */
#include "Dataset.h"
#include "OperatorLogIn.h"
#include "Operators.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Transaction.h"

#include <QTest>

using core::TLogInInfo;
using data::Dataset;

using namespace staff::operators;

// The accounts table as the operator list keeps it, without its window.
class TestOperators : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after m_folder and so destroyed before it: the attachment is gone before the folder
    // is.
    std::unique_ptr<fb::Attachment> m_att;

    void addAccount(Dataset &accounts, const QString &name, const QString &password, int grade)
    {
        accounts.append();
        accounts.setValue(col::kName, name);
        accounts.setValue(col::kPassword, encipherPassword(password));
        accounts.setValue(col::kGrade, grade);
        accounts.post();
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
    }
    void init() { sql::exec(*m_att, "DELETE FROM TB_USERLIST"); }

    void accountsAddedInTheListLogIn()
    {
        fb::Transaction names(*m_att);
        QStringList list;
        readLogInNames(names, list); // the first start makes the master
        fb::Transaction tr(*m_att);
        Dataset accounts(tr);
        setUpAccounts(accounts, QStringLiteral("관리자"));
        accounts.open();
        addAccount(accounts, QStringLiteral("점원"), QStringLiteral("pw1"), 2);
        addAccount(accounts, QStringLiteral("부점장"), QStringLiteral("pw2"), 1);

        list.clear();
        readLogInNames(names, list);
        // Order of entry is expected: by name 부점장 would precede 점원, and by grade 1 would precede
        // 2.
        QCOMPARE(list, QStringList({masterName(), QStringLiteral("점원"), QStringLiteral("부점장")}));
        TLogInInfo record;
        QCOMPARE(logIn(names, QStringLiteral("부점장"), QStringLiteral("pw2"), record), LogInResult::LoggedIn);
        QCOMPARE(record.FLevel, 1);
        QCOMPARE(logIn(names, QStringLiteral("점원"), QStringLiteral("pw2"), record), LogInResult::WrongPassword);
        // Taken as the login compares names: exactly, and not by the account itself.
        QVERIFY(nameTaken(*m_att, QStringLiteral("점원"), {}));
        // SQL's own = ignores trailing blanks, so this name would count as taken under a plain
        // comparison.
        QVERIFY(!nameTaken(*m_att, QStringLiteral("점원 "), {}));
        // 부점장 was posted last; this makes 점원 the current row, whose id the next check excludes.
        QVERIFY(accounts.locate(col::kName, QStringLiteral("점원")));
        QVERIFY(!nameTaken(*m_att, QStringLiteral("점원"), accounts.value(col::kIdNo)));
    }

    // Another counter changed the password meanwhile: a grade changed here keeps it.
    void anEditWritesOnlyWhatItChanged()
    {
        fb::Transaction tr(*m_att);
        Dataset accounts(tr);
        setUpAccounts(accounts, QStringLiteral("관리자"));
        accounts.open();
        addAccount(accounts, QStringLiteral("점원"), QStringLiteral("old"), 2);
        const int id = accounts.value(col::kIdNo).toInt();
        // Goes past the dataset, which still holds the enciphered "old". If post wrote every
        // column, it would put that back and the login with "new" would fail.
        sql::exec(*m_att, "UPDATE TB_USERLIST SET USERPWD = ? WHERE USERIDNO = ?", {encipherPassword("new"), id});

        accounts.edit();
        accounts.setValue(col::kGrade, 1);
        accounts.post();

        fb::Transaction check(*m_att);
        TLogInInfo record;
        QCOMPARE(logIn(check, QStringLiteral("점원"), QStringLiteral("new"), record), LogInResult::LoggedIn);
        QCOMPARE(record.FLevel, 1);
    }
};

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
