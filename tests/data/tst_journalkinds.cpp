/*
 * Makes one change at a time against a freshly started data module and compares the journal rows
 * it added with what was expected. A table of named lambdas holds the changes, and a data table
 * holds the expected kind, operator, customer, texts and point figures under the same names;
 * eachChangeWritesOneEntry joins the two by name. Before every row init rebuilds the database, the
 * login record, the master account and one customer, whose number the lambdas and the checks share
 * through m_custNo. A last test makes two saves that must fail and expects the journal not to
 * grow.
 */
#include "CustomerChange.h"
#include "CustomerImport.h"
#include "CustomerPhotos.h"
#include "Customers.h"
#include "DormantCustomers.h"
#include "GradeReview.h"
#include "IniFile.h"
#include "Journal.h"
#include "Ledger.h"
#include "OperatorLogIn.h"
#include "Operators.h"
#include "RunRecords.h"
#include "ShopRules.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QFile>
#include <QTest>
#include <functional>

using data::Dataset;
using data::JournalKind;

namespace {

// The operator for every change except the log-ins. It reaches the entries two ways, through the
// login record set in init and as an argument, so OPNAME must match it on both.
const QString kClerk = QStringLiteral("김점원");

// Expects a dataset already set up and open. The password goes in enciphered, and the caller's
// plain text serves again as a string the journal must not contain.
void addAccount(Dataset &accounts, const QString &name, const QString &password, int grade)
{
    accounts.append();
    accounts.setValue(staff::operators::col::kName, name);
    accounts.setValue(staff::operators::col::kPassword, staff::operators::encipherPassword(password));
    accounts.setValue(staff::operators::col::kGrade, grade);
    accounts.post();
}

} // namespace

// Every kind of change the program journals: one entry per change, with what changed and nothing
// more, and none for a change that did not stand.
class TestJournalKinds : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_started;
    // Set anew by init for each row; the lambdas change this customer, and rows marked "ours"
    // expect it in CUSTNO.
    int m_custNo = 0;

    // Valid only between init and cleanup, since it dereferences m_started.
    TDm &dm() { return m_started->dm(); }
    fb::Attachment &db() { return dm().Database(); }
    // The order by SEQ matters: callers count the entries before a change and take those past that
    // count as the new ones.
    QList<QVariantMap> entries() { return sql::rows(db(), "SELECT * FROM TB_JOURNAL ORDER BY SEQ"); }

    // Reopens the lists first, so rows written by plain SQL since the last open are found. A
    // missing customer ends the whole program, because going on would edit whichever row the
    // dataset happened to stand on.
    Dataset &customer()
    {
        dm().reopenCustomerAndLedger();
        if (!dm().dtCustomer().locate(QStringLiteral("CUSTOMERIDNO"), m_custNo))
            qFatal("customer not listed");
        return dm().dtCustomer();
    }
    // Keys are column names. If post throws, the exception passes to the caller, who then has to
    // cancel the edit, as refusedChangesWriteNone does.
    void saveCustomer(const QVariantMap &values)
    {
        Dataset &c = customer();
        c.edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            c.setValue(it.key(), it.value());
        c.post();
    }

    using Change = std::function<void(TestJournalKinds &)>;
    // Static, so the table filled once in initTestCase serves every data row. The lambdas take the
    // test object as an argument instead of capturing it.
    static QHash<QString, Change> &changes()
    {
        static QHash<QString, Change> all;
        return all;
    }

private slots:
    // Only stores the lambdas. No data module exists yet at this point, so nothing here may touch
    // the database outside a lambda body.
    void initTestCase()
    {
        auto &c = changes();
        c["customer added"] = [](TestJournalKinds &t) {
            Dataset &list = t.dm().dtCustomer();
            list.append();
            list.setValue(QStringLiteral("GROUPNAME"), QStringLiteral("실버"));
            list.setValue(QStringLiteral("CUSTNAME"), QStringLiteral("이순신"));
            list.setValue(QStringLiteral("MEMO1"), QStringLiteral("비밀 메모"));
            list.post();
        };
        c["customer changed"] = [](TestJournalKinds &t) {
            t.saveCustomer({{"CUSTNAME", QStringLiteral("박영희")}, {"MEMO1", QStringLiteral("새 메모")}});
        };
        // The fixture's customer has 100 points, so typing 5000 must show as a typed difference of
        // 4900.
        c["totals typed"] = [](TestJournalKinds &t) { t.saveCustomer({{"BONUSPOINT", 5000}}); };
        c["dormancy"] = [](TestJournalKinds &t) {
            customers::makeDormant(t.customer(), kClerk, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        };
        c["activation"] = [](TestJournalKinds &t) {
            // Made dormant by plain SQL, not by makeDormant, whose own entry would be counted too
            // and break the expected single one.
            sql::exec(t.db(), "UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = ?", {t.m_custNo});
            reports::activateCustomer(t.dm().trQuery(), t.m_custNo, kClerk, QDateTime::currentDateTime());
        };
        c["permanent deletion"] = [](TestJournalKinds &t) {
            // One sale for this customer, so that the deletion entry has a row to count: "거래 행 1".
            sql::exec(t.db(),
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME) VALUES (1, ?, '판매', "
                      "'2026-12-01 10:00')",
                      {t.m_custNo});
            reports::deleteCustomerForGood(t.dm().trScripter(), t.m_custNo, kClerk);
        };
        // The spending of the proposal is expected again in the entry's text, as "구매금액 350000",
        // beside the old and new grade.
        c["grade change"] = [](TestJournalKinds &t) {
            sales::GradeProposal p;
            p.custNo = t.m_custNo;
            p.current = QStringLiteral("실버");
            p.proposed = QStringLiteral("골드");
            p.spending = core::Currency::fromWhole(350000);
            QCOMPARE(sales::applyGrades(t.db(), {p}, kClerk, QDateTime::currentDateTime()).changed, 1);
        };
        // Two balances give a result of two elements, yet the journal must gain a single entry
        // naming both.
        c["opening balances"] = [](TestJournalKinds &t) {
            sales::Ledger ledger(t.db(), kClerk);
            sales::OpeningBalances balances;
            balances.points = core::Currency::fromWhole(700);
            balances.receivable = core::Currency::fromWhole(3000);
            QCOMPARE(ledger.InsertOpeningBalances(t.m_custNo, balances, QDate::currentDate(), QStringLiteral("직접 입력"))
                         .size(),
                     2);
        };
        // The amount comes from a callback that is handed a transaction; here it is a fixed 60.
        // The entry tells it in its text as "사용P 60", while its three point columns stay 0.
        c["point lapse"] = [](TestJournalKinds &t) {
            sales::Ledger ledger(t.db(), kClerk);
            QVERIFY(ledger.InsertLapse(
                        t.m_custNo, QDate::currentDate(), [](fb::Transaction &) { return core::Currency::fromWhole(60); },
                        QStringLiteral("소멸 기간"))
                    > 0);
        };
        c["point rate"] = [](TestJournalKinds &t) {
            Dataset &rates = t.dm().dtPointRate();
            rates.reopen();
            rates.edit();
            rates.setValue(QStringLiteral("GOLDCASH"), 7);
            rates.post();
        };
        // Old and new rules are both handed over and differ in lapseMonths alone, so the entry
        // must not mention GRADEMONTHS.
        c["shop rule"] = [](TestJournalKinds &t) {
            fb::Transaction tr(t.db());
            const sales::ShopRules before = sales::loadShopRules(tr);
            sales::ShopRules after = before;
            after.lapseMonths = 24;
            sales::storeShopRules(tr, before, after, kClerk);
        };
        c["account added"] = [](TestJournalKinds &t) {
            fb::Transaction tr(t.db());
            Dataset accounts(tr);
            staff::operators::setUpAccounts(accounts, kClerk);
            accounts.open();
            addAccount(accounts, QStringLiteral("점원"), QStringLiteral("pw1"), 2);
        };
        // Works on the master account that init brought into being, with grade 1, hence the
        // expected "USERGRADE 1→2".
        c["account changed"] = [](TestJournalKinds &t) {
            fb::Transaction tr(t.db());
            Dataset accounts(tr);
            staff::operators::setUpAccounts(accounts, kClerk);
            accounts.open();
            accounts.locate(staff::operators::col::kName, staff::operators::masterName());
            accounts.edit();
            accounts.setValue(staff::operators::col::kPassword,
                              staff::operators::encipherPassword(QStringLiteral("새암호")));
            accounts.setValue(staff::operators::col::kGrade, 2);
            accounts.post();
        };
        c["account deleted"] = [](TestJournalKinds &t) {
            fb::Transaction tr(t.db());
            Dataset accounts(tr);
            staff::operators::setUpAccounts(accounts, kClerk);
            accounts.open();
            accounts.locate(staff::operators::col::kName, staff::operators::masterName());
            accounts.remove();
        };
        c["log-in"] = [](TestJournalKinds &t) {
            core::TLogInInfo record;
            fb::Transaction tr(t.db());
            QCOMPARE(staff::operators::logIn(tr, staff::operators::masterName(), QStringLiteral("0000"), record),
                     staff::operators::LogInResult::LoggedIn);
        };
        c["wrong password"] = [](TestJournalKinds &t) {
            core::TLogInInfo record;
            fb::Transaction tr(t.db());
            QCOMPARE(staff::operators::logIn(tr, staff::operators::masterName(), QStringLiteral("1234"), record),
                     staff::operators::LogInResult::WrongPassword);
        };
        // No such account exists, but the entry must still carry the name that was typed as its
        // operator.
        c["unknown name"] = [](TestJournalKinds &t) {
            core::TLogInInfo record;
            fb::Transaction tr(t.db());
            QCOMPARE(staff::operators::logIn(tr, QStringLiteral("도둑"), QStringLiteral("1234"), record),
                     staff::operators::LogInResult::UnknownName);
        };
        c["log-off"] = [](TestJournalKinds &t) { staff::operators::logOff(t.db(), kClerk); };
        c["import"] = [](TestJournalKinds &t) {
            const QString file = t.m_started->folder.root() + QStringLiteral("/명단.csv");
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QStringLiteral("성명,휴대폰\r\n홍길동,010-1234-5678\r\n김철수,010-2222-3333").toUtf8());
            // Closing writes out what QFile still buffers; without it the reader below could find
            // a short or empty file.
            out.close();
            const customers::ImportTable table = customers::readImportFile(file);
            customers::ImportSettings settings;
            // The column mapping is worked out from the header row of the table, here name and
            // mobile phone.
            settings.columns
                = customers::ImportSettings::load(core::IniFile(file + ".ini"), table.rows.value(0)).columns;
            customers::CustomerImport import(t.db(), table, 7);
            import.setSettings(settings);
            import.setOperatorName(kClerk);
            // Two customers come in through one run, which must leave one entry saying "고객 2", not
            // one per customer.
            QVERIFY(import.run([] { return qint64(0); }).ok);
        };
    }

    // Qt Test calls this before every data row, so no change sees the traces of another.
    void init()
    {
        m_started = std::make_unique<StartedDataModule>();
        core::logInInfo().FUserName = kClerk; // after the start, which resets the login record
        {
            core::TLogInInfo record;
            QStringList names;
            fb::Transaction tr(db());
            staff::operators::readLogInNames(tr, names); // the master account
        }
        // These are the old values that the expected texts quote, such as "CUSTNAME 김영희→박영희" and
        // "BONUSPOINT 100→5000".
        m_custNo = sql::addCustomer(
            db(), {{"CUSTNAME", QStringLiteral("김영희")}, {"BONUSPOINT", 100}, {"MEMO1", QStringLiteral("옛 메모")}});
        // Inserted before the dataset is opened, so that it holds a row to edit. GOLDCASH starts
        // at 6, which the point rate row expects as "6→7".
        sql::exec(db(), "INSERT INTO TB_POINTRATE VALUES (1, 5, 2, 1, 6, 3, 2, 7, 4, 3, 8, 5, 4)");
        dm().dtPointRate().open();
    }
    void cleanup() { m_started.reset(); }

    // The first start makes the master account: that too is an entry, made by nobody logged in.
    void theMasterAccountOfTheFirstStartIsAnEntry()
    {
        const QList<QVariantMap> list = entries();
        // Exactly one also shows that the plain SQL inserts in init add no entries of their own.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].value("KIND").toInt(), int(JournalKind::OperatorAdd));
        QCOMPARE(list[0].value("OPNAME").toString(), QStringLiteral("(처음 시작)"));
        QCOMPARE(list[0].value("CHANGES").toString(), QStringLiteral("USERNAME 마스터; USERGRADE 1"));
    }

    // The first string is both the row's name and the key into changes(). A name missing there
    // yields an empty std::function, and calling that throws. The untold strings are either
    // private text, such as memos and passwords, or columns that did not change.
    void eachChangeWritesOneEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("customer"); // none, ours (the fixture's) or new
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("untold");
        QTest::addColumn<QString>("points"); // awarded used typed
        auto row = [](const char *change, JournalKind kind, const QString &op, const char *customer, QStringList told,
                      QStringList untold = {}) {
            // The point figures follow from the kind: 5000 typed over 100 gives "0 0 4900", the
            // opening balance of 700 gives "700 0 0", and all other kinds expect zeros.
            QTest::newRow(change) << QString::fromUtf8(change) << int(kind) << op << QString::fromLatin1(customer)
                                  << told << untold
                                  << (kind == JournalKind::TotalsTyped       ? "0 0 4900"
                                          : kind == JournalKind::LedgerInsert ? "700 0 0"
                                                                              : "0 0 0");
        };
        row("customer added", JournalKind::CustomerAdd, kClerk, "new", {"CUSTNAME 이순신", "MEMO1 변경됨"},
            {"비밀 메모"});
        // A name is told as old and new value, a memo only as changed, so neither memo text may
        // appear.
        row("customer changed", JournalKind::CustomerChange, kClerk, "ours", {"CUSTNAME 김영희→박영희", "MEMO1 변경됨"},
            {"새 메모", "옛 메모", "BONUSPOINT", "HP"});
        row("totals typed", JournalKind::TotalsTyped, kClerk, "ours", {"BONUSPOINT 100→5000"}, {"CUSTNAME"});
        row("dormancy", JournalKind::Dormancy, kClerk, "ours", {"DORMANCY 0→1"});
        row("activation", JournalKind::Activation, kClerk, "ours", {"DORMANCY 1→0"});
        row("permanent deletion", JournalKind::CustomerDelete, kClerk, "ours",
            {"CUSTNAME 김영희", "BONUSPOINT 100", "거래 행 1"});
        row("grade change", JournalKind::GradeChange, kClerk, "ours", {"GROUPNAME 실버→골드", "구매금액 350000"});
        row("opening balances", JournalKind::LedgerInsert, kClerk, "ours", {"구분 이월", "적립금 700", "미수금 3000"});
        row("point lapse", JournalKind::PointLapse, kClerk, "ours", {"구분 소멸", "사용P 60"});
        row("point rate", JournalKind::PointRate, kClerk, "none", {"NUM 1", "GOLDCASH 6→7"}, {"SILVERCASH"});
        row("shop rule", JournalKind::ShopRule, kClerk, "none", {"LAPSEMONTHS 0→24"}, {"GRADEMONTHS"});
        row("account added", JournalKind::OperatorAdd, kClerk, "none",
            {"USERNAME 점원", "USERGRADE 2", "USERPWD 변경됨"}, {"pw1"});
        row("account changed", JournalKind::OperatorChange, kClerk, "none",
            {"USERNAME 마스터", "USERGRADE 1→2", "USERPWD 변경됨"}, {"새암호"});
        row("account deleted", JournalKind::OperatorDelete, kClerk, "none", {"USERNAME 마스터"}, {"USERPWD"});
        row("log-in", JournalKind::LogIn, QStringLiteral("마스터"), "none", {});
        row("wrong password", JournalKind::LogInRefused, QStringLiteral("마스터"), "none", {"비밀번호 틀림"}, {"1234"});
        row("unknown name", JournalKind::LogInRefused, QStringLiteral("도둑"), "none", {"등록되지 않은 이름"},
            {"1234"});
        row("log-off", JournalKind::LogOff, kClerk, "none", {});
        row("import", JournalKind::Import, kClerk, "none", {"파일 명단.csv", "고객 2"});
    }
    void eachChangeWritesOneEntry()
    {
        QFETCH(QString, change);
        QFETCH(int, kind);
        QFETCH(QString, operatorName);
        QFETCH(QString, customer);
        QFETCH(QStringList, told);
        QFETCH(QStringList, untold);
        QFETCH(QString, points);
        // Not zero even at the start, since the master account has already left an entry.
        const int before = entries().size();
        changes().value(change)(*this);
        // A failed QCOMPARE or QVERIFY inside a lambda returns from that lambda only, so the
        // failure has to be asked for here before the checks go on.
        if (QTest::currentTestFailed())
            return;
        const QList<QVariantMap> list = entries().mid(before);
        QCOMPARE(list.size(), 1);
        const QVariantMap &e = list[0];
        QCOMPARE(e.value("KIND").toInt(), kind);
        QCOMPARE(e.value("OPNAME").toString(), operatorName);
        // "new" stands for the customer just added, recognised by the highest number in the table.
        if (customer == QLatin1String("none"))
            QVERIFY(e.value("CUSTNO").isNull());
        else if (customer == QLatin1String("ours"))
            QCOMPARE(e.value("CUSTNO").toInt(), m_custNo);
        else
            QCOMPARE(e.value("CUSTNO").toInt(), sql::scalar(db(), "SELECT MAX(CUSTOMERIDNO) FROM TB_CUSTOMER").toInt());
        // A null amount converts to 0, so this comparison does not tell null from zero.
        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(e.value("PAWARDED").toLongLong())
                     .arg(e.value("PUSED").toLongLong())
                     .arg(e.value("PTYPED").toLongLong()),
                 points);
        const QString text = e.value("CHANGES").toString();
        for (const QString &part : told)
            QVERIFY2(text.contains(part), qPrintable(text));
        // A plain substring test: an untold word such as HP may not occur anywhere in the text,
        // not even inside another word.
        for (const QString &part : untold)
            QVERIFY2(!text.contains(part), qPrintable(text));
        // Whatever the change was, the journal must afterwards also pass checkJournal, which is
        // expected to return an empty string.
        fb::Transaction tr(db());
        fb::TransactionScope scope(tr);
        QCOMPARE(data::checkJournal(tr, {}), QString());
    }

    // Saves that are refused leave no entry: a taken card number, an import with a bad row.
    void refusedChangesWriteNone()
    {
        // Gives the card number to a second customer before the count is taken, so only the
        // refused save can alter the count.
        sql::addCustomer(db(), {{"CARDNO", QStringLiteral("0000042")}});
        const int before = entries().size();
        QVERIFY_THROWS_EXCEPTION(data::CardNumberTaken, saveCustomer({{"CARDNO", QStringLiteral("0000042")}}));
        // Drops the edit that the refused post left unfinished.
        dm().dtCustomer().cancel();

        customers::ImportTable bad;
        // Month 13 and day 45 make the birth date impossible, while the name beside it is fine.
        bad.rows = {{"성명", "생년월일"}, {"홍길동", "1970-13-45"}};
        bad.fileName = QStringLiteral("bad.csv");
        customers::ImportSettings settings;
        settings.columns
            = customers::ImportSettings::load(core::IniFile(m_started->folder.root() + "/x.ini"), bad.rows[0]).columns;
        customers::CustomerImport import(db(), bad, 7);
        import.setSettings(settings);
        import.setOperatorName(kClerk);
        // A bad row is reported through the result, not by an exception, unlike the taken card
        // number.
        QVERIFY(!import.run([] { return qint64(0); }).ok);
        // The count dates from before both attempts, so this one comparison covers the two of
        // them.
        QCOMPARE(entries().size(), before);
    }
};

QTEST_MAIN(TestJournalKinds)
#include "tst_journalkinds.moc"
