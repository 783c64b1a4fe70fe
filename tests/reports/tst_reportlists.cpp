/*
 * Opens the report lists on a real database and checks which rows they hold, how values are shown,
 * and what is handed on as recipients, addresses or export files. It also checks reactivating and
 * deleting dormant customers. Test rows are written and results read back through the attachment,
 * while the lists and the customer changes work on one shared transaction. The database is created
 * once for all tests, and the tables they fill are emptied before each, so ids can start again at
 * 1.
 */
#include "AppError.h"
#include "Dataset.h"
#include "DisplayText.h"
#include "DormantCustomers.h"
#include "ListExport.h"
#include "ListHandOver.h"
#include "ReportLists.h"
#include "Sql.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QTemporaryDir>
#include <QTest>

using core::AppError;
using core::Currency;
using data::Dataset;
using data::Field;
using messaging::TRecipientList;

using namespace reports;

// The report lists, their hand-overs and the dormant customers' changes, on a database of their own,
// without a window.
class TestReportLists : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // The transaction needs the attachment and the list needs the transaction. Members are
    // destroyed in reverse order of declaration, so this order takes the list down first and the
    // database folder last.
    std::unique_ptr<fb::Attachment> m_db;
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<Dataset> m_list;

    // Goes through the attachment and not through m_tr, so the transaction under test stays out of
    // the set-up.
    void exec(const QString &statement, const QVariantList &params = {}) { sql::exec(*m_db, statement, params); }

    // The keys of values are column names and are put into the statement as they are; the values
    // are passed as parameters. One extra entry such as DORMANCY gives four columns and four
    // question marks.
    void addCustomer(int id, const QString &name, const QVariantMap &values = {})
    {
        QStringList columns {"CUSTOMERIDNO", "GROUPNAME", "CUSTNAME"};
        QVariantList params {id, QStringLiteral("실버"), name};
        // Name and value are appended in the same pass, which keeps the two lists in step whatever
        // order the map yields.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << it.value();
        }
        exec(QStringLiteral("INSERT INTO TB_CUSTOMER (%1) VALUES (%2)")
                 .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
             params);
    }

    // A tenth of the amount is entered as unpaid, in whole numbers: 8000 gives 800. The customer
    // need not exist, and some tests use ids without a row in TB_CUSTOMER.
    void addSale(int id, int customer, const QDateTime &when, int amount, const QString &kind = "판매")
    {
        exec("INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SMIPAY) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, customer, kind, when, amount, amount, amount / 10});
    }

    // Opens a list and fetches all of it; returns a column's texts as shown, in the list's order.
    QStringList open(ListKind kind, const QString &field, const Period &period = {}, const QString &name = {})
    {
        openList(*m_list, kind, period, name);
        // Without this, rowCount could stop at the rows that have arrived so far.
        m_list->fetchAll();
        QStringList texts;
        // Looked up after opening, because the fields differ from list to list.
        const int f = m_list->fieldIndex(field);
        for (int r = 0; r < m_list->rowCount(); ++r)
            texts << m_list->value(r, f).toString();
        return texts;
    }

    QList<int> allRows() const
    {
        QList<int> rows;
        for (int r = 0; r < m_list->rowCount(); ++r)
            rows << r;
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_db = m_folder.attach();
        m_tr = std::make_unique<fb::Transaction>(*m_db);
        m_list = std::make_unique<Dataset>(*m_tr);
    }

    void init()
    {
        // The list of the previous test may still be open; it is closed before its rows are
        // deleted.
        m_list->close();
        for (const char *table : {"TB_SALES", "TB_CUSTOMER", "TB_IMAGES"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    void customerListsLeaveDormantCustomersOut()
    {
        // Nothing owed, a negative balance and a dormant debtor are the three cases the receivable
        // list has to leave out; the registered list drops just the dormant one.
        addCustomer(1, "가", {{"MISUPAY", 15000}});
        addCustomer(2, "나", {{"MISUPAY", 0}});
        addCustomer(3, "다", {{"MISUPAY", -500}});
        addCustomer(4, "라", {{"MISUPAY", 2500}, {"DORMANCY", 1}});
        addCustomer(5, "마", {{"MISUPAY", 7000}});
        QCOMPARE(open(ListKind::Registered, "CUSTNAME").size(), 4);
        QStringList owing = open(ListKind::Receivable, "CUSTNAME");
        // Sorted here because the test is about which customers are listed, not in what order.
        // Other tests do the same.
        owing.sort();
        QCOMPARE(owing, QStringList({"가", "마"}));
        QCOMPARE(m_list->field(m_list->fieldIndex("MISUPAY")).title, QStringLiteral("미수금액"));
        QCOMPARE(m_list->field(m_list->fieldIndex("CUSTOMERIDNO")).title, QStringLiteral("일련번호"));
        QCOMPARE(definition(ListKind::Receivable).footer.size(), 2);
    }

    void birthdayListIncludesBothEnds()
    {
        // One birthday on each side of both ends of April, one customer without a birthday, and a
        // dormant one inside the month.
        addCustomer(1, "전날", {{"YBIRTHDAY", QDate(2024, 3, 31)}});
        addCustomer(2, "첫날", {{"YBIRTHDAY", QDate(2024, 4, 1)}});
        addCustomer(3, "끝날", {{"YBIRTHDAY", QDate(2024, 4, 30)}});
        addCustomer(4, "다음날", {{"YBIRTHDAY", QDate(2024, 5, 1)}});
        addCustomer(5, "없음");
        addCustomer(6, "휴면", {{"YBIRTHDAY", QDate(2024, 4, 10)}, {"DORMANCY", 1}});
        // monthOf turns 17 April into the period from the 1st to the 30th.
        QStringList names = open(ListKind::Birthday, "CUSTNAME", monthOf(QDate(2024, 4, 17)));
        names.sort();
        QCOMPARE(names, QStringList({"끝날", "첫날"}));
    }

    void salesListsTakeTheWholeLastDay()
    {
        addCustomer(1, "가");
        // Sales 1 and 6 lie just outside the period, 2 and 5 just inside. Sale 5 is the telling
        // one: comparing its time with the bare date 30 April, which means midnight at the start
        // of that day, would lose it.
        addSale(1, 1, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)), 100); // before the period
        addSale(2, 1, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 1000);
        addSale(3, 1, QDateTime(QDate(2024, 2, 1), QTime(13, 0)), 2000, "입금");
        addSale(4, 9, QDateTime(QDate(2024, 3, 15), QTime(10, 0)), 4000); // a customer that is gone
        addSale(5, 1, QDateTime(QDate(2024, 4, 30), QTime(23, 59)), 8000);
        addSale(6, 1, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), 16000); // after the period
        const Period period {QDate(2024, 2, 1), QDate(2024, 4, 30)};

        QStringList ids = open(ListKind::Sales, "SALESIDNO", period);
        ids.sort();
        QCOMPARE(ids, QStringList({"2", "3", "4", "5"}));
        // Customer 9 was never added: the sale stays in the list and its customer name is null.
        const int gone = m_list->findRow("SALESIDNO", 4);
        QVERIFY(m_list->value(gone, m_list->fieldIndex("CUSTNAME")).isNull());
        QCOMPARE(definition(ListKind::Sales).hiddenFields, QStringList({"CUSTOMERIDNO", "DMSMS", "DMEMAIL", "DMPOST"}));

        QStringList days = open(ListKind::DailySales, "SDATE", period);
        days.sort();
        QCOMPARE(days, QStringList({"2024-02-01", "2024-03-15", "2024-04-30"}));
        // Both kinds of sale count toward the day: 1000 + 2000.
        QCOMPARE(
            m_list->value(m_list->findRow("SDATE", QDate(2024, 2, 1)), m_list->fieldIndex("SALE")).value<Currency>(),
            Currency::fromWhole(3000));

        // The monthly list groups by the first seven characters of the date's text.
        QStringList months = open(ListKind::MonthlySales, "SDATE", period);
        months.sort();
        QCOMPARE(months, QStringList({"2024-02", "2024-03", "2024-04"}));
        QCOMPARE(m_list->field(m_list->fieldIndex("SDATE")).title, QStringLiteral("연월"));
        // The month is a text here, so the row is looked up with a string; the daily list above
        // needs a QDate.
        const int april = m_list->findRow("SDATE", QStringLiteral("2024-04"));
        QCOMPARE(m_list->value(april, m_list->fieldIndex("SALE")).value<Currency>(), Currency::fromWhole(8000));
        QCOMPARE(m_list->value(april, m_list->fieldIndex("MIPAY")).value<Currency>(), Currency::fromWhole(800));

        // A period without sales gives no row at all, not a row of empty sums.
        QVERIFY(open(ListKind::DailySales, "SDATE", {QDate(2024, 6, 1), QDate(2024, 6, 30)}).isEmpty());
    }

    void amountsAndCountsShowGroupedKeysPlain()
    {
        // The raw amount counts ten-thousandths: 12345675000 is 1,234,567.5, which is shown
        // without decimals as 1,234,568. The customer is dormant because the dormant list is the
        // one opened here.
        addCustomer(12345, "가",
                    {{"ORDCNT", 1234},
                     {"TOTAMOUNT", QVariant::fromValue(Currency::fromRaw(12345675000))},
                     {"REGDATE", QDate(2024, 3, 5)},
                     {"DORMTIME", QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7))},
                     {"DORMANCY", 1}});
        openList(*m_list, ListKind::Dormant, {});
        // Formats the value with its field's definition and the list's display formats. That is
        // how the customer number stays 12345 while the order count becomes 1,234.
        const auto shown = [this](const char *field) {
            const Field &f = m_list->field(m_list->fieldIndex(field));
            return data::display::text(f, m_list->value(0, m_list->fieldIndex(field)), m_list->displayFormats());
        };
        QCOMPARE(shown("CUSTOMERIDNO"), QStringLiteral("12345"));
        QCOMPARE(shown("ORDCNT"), QStringLiteral("1,234"));
        QCOMPARE(shown("TOTAMOUNT"), QStringLiteral("1,234,568"));
        QCOMPARE(shown("REGDATE"), QStringLiteral("2024-03-05"));
        QCOMPARE(shown("DORMTIME"), QStringLiteral("2024-03-05 09:08:07"));
        QCOMPARE(countText(1234), QStringLiteral("1,234"));
    }

    void dormantSearchFindsAPartOfTheName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The ids are expected as texts, because open returns texts.
        QTest::newRow("none: all") << QString() << QStringList {"1", "2", "3"};
        QTest::newRow("start") << "홍길" << QStringList {"1"};
        QTest::newRow("middle") << "길" << QStringList {"1", "2"};
        QTest::newRow("end") << "동" << QStringList {"1"};
        QTest::newRow("a quote, literally") << "O'B" << QStringList {"3"};
        // The quotes are part of the text searched for, and no customer has such a name, so
        // nothing is found.
        QTest::newRow("no match") << "x' OR '1'='1" << QStringList {};
    }
    void dormantSearchFindsAPartOfTheName()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        addCustomer(1, "홍길동", {{"DORMANCY", 1}});
        addCustomer(2, "김길수", {{"DORMANCY", 1}});
        addCustomer(3, "O'Brien", {{"DORMANCY", 1}});
        // Matches "홍길" and "길" by name, so the rows "start" and "middle" would also find 4 if the
        // list let active customers in.
        addCustomer(4, "홍길순"); // active
        QStringList ids = open(ListKind::Dormant, "CUSTOMERIDNO", {}, text);
        ids.sort();
        QCOMPARE(ids, found);
    }

    void recipientsAreOnePerCustomerInTheOrderGiven()
    {
        addCustomer(1, "가", {{"HP", "010-1111-1111"}, {"YBIRTHDAY", QDate(2024, 5, 5)}});
        addCustomer(2, "나", {{"HP", "010-2222-2222"}, {"DMSMS", 1}});
        addCustomer(3, "다", {{"HP", "010-3333-3333"}});
        const QDateTime t(QDate(2024, 2, 1), QTime(10, 0));
        addSale(1, 1, t, 1000);
        addSale(2, 3, t.addSecs(60), 1000);
        addSale(3, 1, t.addSecs(120), 1000); // the same customer again
        addSale(4, 0, t.addSecs(180), 1000); // nobody's sale
        addSale(5, 2, t.addSecs(240), 1000); // refuses SMS
        open(ListKind::Sales, "SALESIDNO", {t.date(), t.date()});
        // The rows are passed from sale 5 down to sale 1, looked up by id so that the list's own
        // order plays no part.
        QList<int> rows;
        for (int id : {5, 4, 3, 2, 1})
            rows << m_list->findRow("SALESIDNO", id);
        QList<int> progress;
        // Sale 5 is dropped for the SMS refusal and 4 for having no customer; 3 gives 가, 2 gives
        // 다, and 1 is 가 again. Two recipients remain, in the order of first appearance.
        const TRecipientList recipients = collectRecipients(*m_list, rows, [&](int done) { progress << done; });
        // Progress counts the rows looked at, including those that yield no recipient, so it
        // reaches 5 for two recipients.
        QCOMPARE(progress, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(int(recipients.rows().size()), 2);
        QCOMPARE(recipients.rows()[0].CUSTNAME, QStringLiteral("가"));
        QCOMPARE(recipients.rows()[0].HP, QStringLiteral("010-1111-1111"));
        QCOMPARE(recipients.rows()[0].YBIRTHDAY, QDate(2024, 5, 5));
        QCOMPARE(recipients.rows()[1].CUSTNAME, QStringLiteral("다"));
        // No birthday this year: day 0 of the sender's calendar.
        QCOMPARE(recipients.rows()[1].YBIRTHDAY, QDate(1899, 12, 30));
        QVERIFY(!recipients.rows()[1].YEYAKDATETIME && !recipients.rows()[1].YMARRYDAY && !recipients.rows()[1].ENDDAY);

        // Refusing SMS does not keep a customer from the addresses: 2 comes first here, from sale
        // 5. Repeats and the sale without a customer are dropped as before.
        const QList<AddressRow> addresses = collectAddresses(*m_list, rows);
        QCOMPARE(addresses.size(), 3);
        QCOMPARE(addresses[0].custNo, 2);
        QVERIFY(addresses[0].postRefused == false);
        QCOMPARE(addresses[1].custNo, 1);
        QCOMPARE(addresses[2].custNo, 3);
    }

    void activationRecordsTheOperatorAndTime()
    {
        addCustomer(7, "가", {{"DORMANCY", 1}, {"LOGIN", "누군가"}});
        const QDateTime when(QDate(2024, 6, 1), QTime(9, 30));
        // The time is passed in, so the stored DORMTIME can be compared exactly.
        activateCustomer(*m_tr, 7, QStringLiteral("김점장"), when);
        // No WHERE is needed: init emptied the table and this test added one customer.
        const QVariantMap row = sql::rows(*m_db, "SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER").first();
        QCOMPARE(row["DORMANCY"].toInt(), 0);
        QCOMPARE(row["LOGIN"].toString(), QStringLiteral("김점장"));
        QCOMPARE(row["DORMTIME"].toDateTime(), when);
        // The change has ended its transaction, so the next list or change starts from a fresh
        // one.
        QVERIFY(!m_tr->active());
    }

    void deletionTakesLedgerAndPhotoOrNothing_data()
    {
        QTest::addColumn<bool>("photoRefused");
        QTest::newRow("all go") << false;
        QTest::newRow("a failure keeps all") << true;
    }
    void deletionTakesLedgerAndPhotoOrNothing()
    {
        QFETCH(bool, photoRefused);
        addCustomer(7, "가", {{"DORMANCY", 1}});
        addCustomer(8, "나", {{"DORMANCY", 1}});
        // Sales 1 and 2 go to customer 7, sale 3 to customer 8.
        for (int id : {1, 2, 3})
            addSale(id, id == 3 ? 8 : 7, QDateTime::currentDateTime(), 1000);
        exec("INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (1, 7, ?)", {QByteArray("jpeg")});
        exec("INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (2, 8, ?)", {QByteArray("jpeg")});
        // The trigger makes the photo's deletion fail inside the database, so the test can see
        // whether the customer and sales stay as well.
        if (photoRefused) {
            exec("CREATE EXCEPTION E_KEEP_PHOTO 'photo kept'");
            exec("CREATE TRIGGER T_KEEP_PHOTO FOR TB_IMAGES BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_PHOTO; END");
        }
        bool failed = false;
        try {
            deleteCustomerForGood(*m_tr, 7, QStringLiteral("관리자"));
        } catch (const AppError &e) {
            failed = true;
            // The database's own message must reach the caller inside the AppError.
            QVERIFY2(e.message().contains("photo kept"), qPrintable(e.message()));
        }
        // Dropped before the counts are checked: a failing QCOMPARE leaves the function at once,
        // and a trigger left behind would refuse the clean-up in init for the tests that follow.
        // The trigger goes first because it depends on the exception.
        if (photoRefused) {
            exec("DROP TRIGGER T_KEEP_PHOTO");
            exec("DROP EXCEPTION E_KEEP_PHOTO");
        }
        QCOMPARE(failed, photoRefused);
        // One customer row, two sales and one photo if everything was kept, none of them if
        // everything went. The factor left turns one set of checks into both cases.
        const int left = photoRefused ? 1 : 0;
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 7").toInt(), left);
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = 7").toInt(), 2 * left);
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_IMAGES WHERE IMGCUSTID = 7").toInt(), left);
        // The other customer is untouched either way.
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = 8").toInt(), 1);
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_IMAGES").toInt(), 1 + left);
        // Holds after success and after failure alike: neither leaves the transaction open.
        QVERIFY(!m_tr->active());
    }

    void deletionQuestionNamesWhatIsOwedAndHeld()
    {
        const auto won = [](int n) { return Currency::fromWhole(n); };
        // Each pair is what a customer owes and the points held. Owing are 15,000 and 5,000, so 2
        // customers and 20,000; holding is one with 2,300. The negative pair is neither counted
        // nor set off against the sums.
        const DeletionLoss loss
            = deletionLoss({{won(15000), won(2300)}, {won(0), won(0)}, {won(5000), won(0)}, {won(-100), won(-50)}});
        QCOMPARE(loss.owing, 2);
        QCOMPARE(loss.receivables, won(20000));
        QCOMPARE(loss.holding, 1);
        QCOMPARE(loss.points, won(2300));
        QCOMPARE(deletionQuestion("홍길동", loss),
                 QStringLiteral("[홍길동] 고객을 정말로 삭제 하시겠습니까?\r\n\r\n"
                                "미수금이 있는 고객 : 2 명, 합계 20,000 원\r\n"
                                "적립잔액이 있는 고객 : 1 명, 합계 2,300 점\r\n"
                                "삭제하면 미수금과 적립잔액도 함께 지워집니다."));
        // With nothing to lose the question is the first line alone, without the blank line after
        // it.
        QCOMPARE(deletionQuestion("홍길동", deletionLoss({{won(0), won(0)}})),
                 QStringLiteral("[홍길동] 고객을 정말로 삭제 하시겠습니까?"));
    }

    void exportArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The expected period when no dates are given: the whole month of 17 March 2024, the day
        // the test passes as today.
        const QDate march1(2024, 3, 1), march31(2024, 3, 31);
        QTest::newRow("this month") << QStringList {"sales", "a.csv"} << true << int(ExportKind::Csv) << march1
                                    << march31;
        // The capital letters check that the file's ending is matched regardless of case.
        QTest::newRow("period") << QStringList {"monthly-sales", "b.XLS", "--from", "2024-01-01", "--to", "2024-03-31"}
                                << true << int(ExportKind::Excel) << QDate(2024, 1, 1) << march31;
        QTest::newRow("html") << QStringList {"customers", "c.html"} << true << int(ExportKind::Html) << march1
                              << march31;
        // The refused rows fill the last three columns with placeholders, which the test returns
        // before reading.
        QTest::newRow("unknown list") << QStringList {"goods", "a.csv"} << false << 0 << QDate() << QDate();
        QTest::newRow("unknown kind") << QStringList {"sales", "a.pdf"} << false << 0 << QDate() << QDate();
        QTest::newRow("no file") << QStringList {"sales"} << false << 0 << QDate() << QDate();
        // The customer list has no period, so giving one is an error and is not quietly ignored.
        QTest::newRow("no period here") << QStringList {"customers", "a.csv", "--from", "2024-01-01"} << false << 0
                                        << QDate() << QDate();
        // 2024 is a leap year, but February still ends on the 29th.
        QTest::newRow("bad date") << QStringList {"sales", "a.csv", "--to", "2024-02-30"} << false << 0 << QDate()
                                  << QDate();
    }
    void exportArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        ExportRequest request;
        QString error;
        QCOMPARE(parseExportArguments(args, QDate(2024, 3, 17), &request, &error), ok);
        // An error text is given exactly when the arguments are refused.
        QCOMPARE(error.isEmpty(), ok);
        if (!ok)
            return;
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.period.from, from);
        QCOMPARE(request.period.to, to);
    }

    void exportWritesTitlesRowsAndFooter()
    {
        addCustomer(1, "가", {{"MISUPAY", 1500}, {"HP", "010-1"}});
        addCustomer(2, "나", {{"MISUPAY", 2500}});
        QTemporaryDir dir;
        ExportRequest request;
        request.list = ListKind::Receivable;
        request.kind = ExportKind::Csv;
        request.fileName = dir.filePath("receivables.csv");
        QString error;
        QVERIFY2(exportList(*m_db, request, &error), qPrintable(error));
        // The byte order mark is removed first; left in place, it would stand before the first
        // title and startsWith would fail.
        const QStringList lines
            = QString::fromUtf8(fileBytes(request.fileName)).remove(QChar(0xfeff)).split("\r\n", Qt::SkipEmptyParts);
        // The titles, two customers and the footer.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("일련번호,그룹명,고객성명,")));
        QVERIFY(lines[0].contains(QStringLiteral(",미수금액,")));
        // The order of the two customers is left open.
        QVERIFY(lines[1].contains(QStringLiteral("가")) || lines[2].contains(QStringLiteral("가")));
        // 1,500 + 2,500. The sum is in quotes because its thousands separator is also the CSV
        // separator.
        QVERIFY2(lines[3].startsWith(QStringLiteral("합계,")) && lines[3].contains(QStringLiteral("\"4,000\"")),
                 qPrintable(lines[3]));

        // The same request is reused, so what differs for the second file is set again: list,
        // period, name and kind.
        request.list = ListKind::Sales;
        request.period = {QDate(2024, 1, 1), QDate(2024, 1, 31)};
        request.fileName = dir.filePath("sales.txt");
        request.kind = ExportKind::Text;
        addSale(1, 1, QDateTime(QDate(2024, 1, 9), QTime(9, 0)), 1234000);
        QVERIFY2(exportList(*m_db, request, &error), qPrintable(error));
        const QStringList text = QString::fromUtf8(fileBytes(request.fileName)).split('\n', Qt::SkipEmptyParts);
        // The titles and one sale; this list adds no footer line.
        QCOMPARE(text.size(), 2);
        // Fetched for the hand-overs, never shown: the customer number and the refusal flags.
        QVERIFY(!text[0].contains(QStringLiteral("우편거부")));
        // Counts the titles that are exported, so adding or hiding a column of the sales list
        // changes this number.
        QCOMPARE(text[0].split('\t').size(), 24);
        QVERIFY(text[1].contains(QStringLiteral("2024-01-09 09:00:00\t")));
        // The tabs on both sides show that the amount fills its cell alone and is not quoted,
        // unlike in the CSV.
        QVERIFY(text[1].contains(QStringLiteral("\t1,234,000\t")));
    }
};

QTEST_MAIN(TestReportLists)
#include "tst_reportlists.moc"
