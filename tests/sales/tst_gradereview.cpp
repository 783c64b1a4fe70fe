/*
 * Runs the grade review against a real database in a test folder: which customers are proposed a
 * new grade from their spending, how a chosen list is applied in one transaction, and how the
 * monthly review marks each month it has done. The database is built once, while the tables in
 * play are emptied and the rule row is reset before each case or data row. Cases add customers and
 * ledger rows, call proposeGrades, applyGrades or reviewGradesOfTheMonth, then read the tables
 * back. Customers are named by the order they are added in, so the expected texts depend on that
 * order.
 */
#include "GradeChanges.h"
#include "GradeReview.h"
#include "ShopRules.h"
#include "ShopRulesTable.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QTest>

using core::AppError;
using core::Currency;
using namespace sales;

namespace {

// A fixed day keeps the spending period still: with six months it runs from 2023-12-16 to
// 2024-06-15.
const QDate kToday(2024, 6, 15);
const QDateTime kNow(kToday, QTime(9, 30));

} // namespace

class TestGradeReview : public QObject
{
    Q_OBJECT

    TestFolder m_folder;
    // Declared after m_folder, so it is destroyed first and the connection closes before the
    // folder goes.
    std::unique_ptr<fb::Attachment> m_att;
    int m_added = 0; // customers of the case so far; they are named by it

    // TOTAMOUNT and ORDCNT stay 0, so a proposal can only come from TB_SALES rows. The 777 points
    // are there for the apply case, which checks that their sum does not move.
    int addCustomer(const QString &grade, bool dormant = false)
    {
        const int id = sql::scalar(*m_att, "SELECT GEN_ID(GEN_TB_CUSTOMER_IDNO, 1) FROM RDB$DATABASE").toInt();
        sql::exec(*m_att,
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT, "
                  "DORMANCY) VALUES (?, ?, ?, 0, 0, 777, 0, ?)",
                  {id, grade, QStringLiteral("고객%1").arg(++m_added), dormant ? 1 : 0});
        return id;
    }
    // Every row is stamped at noon, so only its day decides whether it falls in the period. A
    // negative amount is a return, and customer number 0 stands for a sale to nobody.
    void addRow(int custNo, const QString &kind, qint64 amount, const QDate &day)
    {
        sql::exec(*m_att,
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SBONUSPOINT) "
                  "VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), ?, ?, ?, ?, 0)",
                  {custNo, kind, QDateTime(day, QTime(12, 0)), QVariant::fromValue(Currency::fromWhole(amount))});
    }
    QString grade(int custNo)
    {
        return sql::scalar(*m_att, "SELECT GROUPNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {custNo})
            .toString()
            .trimmed();
    }
    // These rules are built in memory and handed to proposeGrades, so the twelve months that init
    // stores do not count there. The monthly review takes no rules argument, which is why its
    // cases update TB_SHOPRULES instead.
    ShopRules rules(bool mayGoDown = false)
    {
        ShopRules r;
        r.gradesMayGoDown = mayGoDown;
        r.gradeMonths = 6;
        return r;
    }
    // One text per proposal, such as "고객1 실버>골드 300000", in the order returned, so a comparison
    // checks the order too.
    static QStringList texts(const QList<GradeProposal> &list)
    {
        QStringList out;
        for (const GradeProposal &p : list)
            out << QStringLiteral("%1 %2>%3 %4").arg(p.name, p.current, p.proposed, p.spending.toString());
        return out;
    }

private slots:
    void initTestCase()
    {
        m_folder.createDatabase();
        m_att = m_folder.attach();
        data::addShopRules(*m_att);
        data::addGradeChanges(*m_att);
    }

    void init()
    {
        // TB_GRADEREVIEWS has to be emptied as well: a month left marked there would make the next
        // case's review return -1.
        for (const char *table : {"TB_SALES", "TB_CUSTOMER", "TB_GRADECHANGES", "TB_GRADEREVIEWS"})
            sql::exec(*m_att, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // This is an UPDATE, so the rule row must already exist when the first case starts.
        sql::exec(*m_att, "UPDATE TB_SHOPRULES SET REVIEWMONTHLY = 0, GRADESDOWN = 0, GRADEMONTHS = 12");
        m_added = 0;
    }

    // Sales of the last months decide, returns counted; other kinds, older sales and dormant customers
    // do not; a grade goes down only when the rules allow it.
    void proposals_data()
    {
        QTest::addColumn<bool>("mayGoDown");
        QTest::addColumn<QStringList>("expected");
        // Customers 3 and 4 would go down and are missing here, and customer 5 already has the
        // right grade. Customer 6 has no known grade, so it is proposed even with nothing spent.
        QTest::newRow("never down") << false
                                    << QStringList {"고객1 실버>골드 300000", "고객2 골드>VIP 1050000",
                                                    "고객6 X>실버 0"};
        QTest::newRow("down allowed") << true
                                      << QStringList {"고객1 실버>골드 300000", "고객2 골드>VIP 1050000",
                                                      "고객3 VIP>실버 250000", "고객4 VVIP>골드 999999",
                                                      "고객6 X>실버 0"};
    }
    void proposals()
    {
        QFETCH(bool, mayGoDown);
        QFETCH(QStringList, expected);
        const int c1 = addCustomer("실버"); // exactly the threshold, on the period's first day
        // Only this row counts. If the one a day earlier counted too, the sum would be 1,200,000
        // and the proposal VIP instead of 골드.
        addRow(c1, "판매", 300000, QDate(2023, 12, 16));
        addRow(c1, "판매", 900000, QDate(2023, 12, 15)); // a day before the period
        const int c2 = addCustomer("골드");
        addRow(c2, "판매", 1200000, QDate(2024, 6, 15));
        addRow(c2, "판매", -150000, QDate(2024, 6, 15)); // a return
        const int c3 = addCustomer("VIP");
        // 250,000 is below the 300,000 that 골드 needs, so the result is 실버. With the deposit or the
        // payment counted, it would be far above the VIP limit.
        addRow(c3, "판매", 250000, QDate(2024, 3, 1));
        addRow(c3, "선불", 5000000, QDate(2024, 3, 1)); // a deposit is no spending
        addRow(c3, "입금", 5000000, QDate(2024, 3, 1));
        const int c4 = addCustomer("VVIP");
        // One short of the 1,000,000 that makes VIP in the next case, so VVIP falls to 골드.
        addRow(c4, "판매", 999999, QDate(2024, 1, 1));
        const int c5 = addCustomer("골드"); // stays
        addRow(c5, "판매", 400000, QDate(2024, 5, 1));
        addCustomer("X"); // no grade of the four: the one its spending gives
        const int dormant = addCustomer("실버", true);
        addRow(dormant, "판매", 5000000, QDate(2024, 5, 1));
        addRow(0, "판매", 5000000, QDate(2024, 5, 1)); // nobody's sale
        QCOMPARE(texts(proposeGrades(*m_att, rules(mayGoDown), kToday)), expected);
    }

    // One transaction: every chosen change or none, each recorded; a grade changed at another counter
    // meanwhile, or a row another counter holds, is left alone; the ledger and points stay.
    void applyChangesOnlyWhatWasShown()
    {
        const int a = addCustomer("실버"), b = addCustomer("실버"), c = addCustomer("실버"), held = addCustomer("실버");
        for (int id : {a, b, c, held})
            addRow(id, "판매", 1000000, QDate(2024, 6, 1));
        // The list is a snapshot holding the grade each customer had when it was shown. What
        // follows changes the database behind it, so applyGrades meets proposals that no longer
        // hold.
        const QList<GradeProposal> shown = proposeGrades(*m_att, rules(), kToday);
        QCOMPARE(shown.size(), 4);
        sql::exec(*m_att, "UPDATE TB_CUSTOMER SET GROUPNAME = '골드' WHERE CUSTOMERIDNO = ?", {b});

        // An uncommitted update holds the whole row, although it touches only MEMO1. The
        // transaction must stay open until applyGrades has returned; rolled back earlier, it would
        // let the fourth customer change too.
        fb::Transaction other(*m_att);
        other.start();
        fb::Statement hold(other, "UPDATE TB_CUSTOMER SET MEMO1 = 'busy' WHERE CUSTOMERIDNO = :ID");
        hold.bind("ID", held);
        hold.execute();

        const GradeApplied applied = applyGrades(*m_att, shown, QStringLiteral("관리자"), kNow);
        other.rollback();
        QCOMPARE(applied.changed, 2);
        QCOMPARE(applied.leftAlone, (QList<int> {b, held}));
        QCOMPARE((QStringList {grade(a), grade(b), grade(c), grade(held)}),
                 (QStringList {"VIP", "골드", "VIP", "실버"}));
        const auto recorded = sql::rows(*m_att,
                                        "SELECT CUSTOMERIDNO, OLDGRADE, NEWGRADE, SPENDING, CHANGEDBY, CHANGEDAT, "
                                        "REVIEWMONTH FROM TB_GRADECHANGES ORDER BY CUSTOMERIDNO");
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(recorded[0].value("CUSTOMERIDNO").toInt(), a);
        QCOMPARE(recorded[1].value("CUSTOMERIDNO").toInt(), c);
        for (const QVariantMap &r : recorded) {
            QCOMPARE(r.value("OLDGRADE").toString() + ">" + r.value("NEWGRADE").toString(), QStringLiteral("실버>VIP"));
            QCOMPARE(r.value("SPENDING").value<Currency>(), Currency::fromWhole(1000000));
            QCOMPARE(r.value("CHANGEDBY").toString(), QStringLiteral("관리자"));
            QCOMPARE(r.value("CHANGEDAT").toDateTime(), kNow);
            // Empty for changes applied by hand; the monthly review writes its month here, such as
            // "2024-06".
            QVERIFY(r.value("REVIEWMONTH").isNull());
        }
        QCOMPARE(sql::scalar(*m_att, "SELECT SUM(BONUSPOINT) FROM TB_CUSTOMER").value<Currency>(),
                 Currency::fromWhole(4 * 777));
        QCOMPARE(sql::scalar(*m_att, "SELECT COUNT(*) FROM TB_SALES").toInt(), 4);

        // A failure half-way stores none of it.
        sql::exec(*m_att, "UPDATE TB_CUSTOMER SET GROUPNAME = '실버'");
        // Every customer is back at 실버, so all four proposals match again. The trigger refuses one
        // of them, and a change kept for the other three would show as VIP.
        sql::exec(*m_att, "CREATE EXCEPTION E_GRADE_REFUSED 'refused by the test'");
        sql::exec(*m_att,
                  QStringLiteral("CREATE TRIGGER T_GRADE_REFUSED FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN "
                                 "IF (OLD.CUSTOMERIDNO = %1) THEN EXCEPTION E_GRADE_REFUSED; END")
                      .arg(held));
        QVERIFY_THROWS_EXCEPTION(AppError, applyGrades(*m_att, shown, QStringLiteral("관리자"), kNow));
        // The trigger uses the exception, so it has to be dropped first.
        sql::exec(*m_att, "DROP TRIGGER T_GRADE_REFUSED");
        sql::exec(*m_att, "DROP EXCEPTION E_GRADE_REFUSED");
        QCOMPARE((QStringList {grade(a), grade(b), grade(c), grade(held)}),
                 (QStringList {"실버", "실버", "실버", "실버"}));
        // Still the two entries of the first run: the failed one left none behind.
        QCOMPARE(sql::scalar(*m_att, "SELECT COUNT(*) FROM TB_GRADECHANGES").toInt(), 2);
    }

    // The monthly review applies itself once per month for the whole shop, and only when asked for.
    void monthlyReviewOncePerMonth()
    {
        const int a = addCustomer("실버");
        addRow(a, "판매", 3000000, QDate(2024, 6, 1));
        // -1 says that no review ran, here because init left REVIEWMONTHLY at 0.
        QCOMPARE(reviewGradesOfTheMonth(*m_att, "관리자", kNow), -1);
        QCOMPARE(grade(a), QStringLiteral("실버"));

        sql::exec(*m_att, "UPDATE TB_SHOPRULES SET REVIEWMONTHLY = 1, GRADESDOWN = 1");
        QCOMPARE(reviewGradesOfTheMonth(*m_att, "관리자", kNow), 1);
        QCOMPARE(grade(a), QStringLiteral("VVIP"));
        // Puts the old grade back, so that a second review in June would have something to change
        // and could not pass unnoticed.
        sql::exec(*m_att, "UPDATE TB_CUSTOMER SET GROUPNAME = '실버'");
        QCOMPARE(reviewGradesOfTheMonth(*m_att, "관리자", kNow.addDays(10)), -1); // done this month
        QCOMPARE(grade(a), QStringLiteral("실버"));
        QCOMPARE(sql::scalar(*m_att, "SELECT REVIEWMONTH || ' ' || CHANGED FROM TB_GRADEREVIEWS").toString(),
                 QStringLiteral("2024-06 1"));
        QCOMPARE(sql::scalar(*m_att, "SELECT REVIEWMONTH FROM TB_GRADECHANGES").toString(), QStringLiteral("2024-06"));

        // July: a year's sales now count from 2023-07-02; the June sale still makes VVIP.
        QCOMPARE(reviewGradesOfTheMonth(*m_att, "관리자", QDateTime(QDate(2024, 7, 1), QTime(8, 0))), 1);
        QCOMPARE(grade(a), QStringLiteral("VVIP"));
        QCOMPARE(sql::scalar(*m_att, "SELECT COUNT(*) FROM TB_GRADEREVIEWS").toInt(), 2);
    }

    // Two counters starting at once: the one that marks the month first applies it; the other stores
    // nothing and, once that is committed, finds the month done.
    void theMonthIsAppliedByOneCounterOnly()
    {
        const int a = addCustomer("실버");
        addRow(a, "판매", 3000000, QDate(2024, 6, 1));
        sql::exec(*m_att, "UPDATE TB_SHOPRULES SET REVIEWMONTHLY = 1");
        auto other = m_folder.attach();
        fb::Transaction first(*other);
        first.start();
        // The mark is not committed yet, so the review below can neither store its own mark for
        // June nor count the month as done. It throws instead of returning -1.
        fb::Statement mark(first,
                           "INSERT INTO TB_GRADEREVIEWS (REVIEWMONTH, APPLIEDAT, CHANGED) VALUES ('2024-06', "
                           "CURRENT_TIMESTAMP, 0)");
        mark.execute();
        QVERIFY_THROWS_EXCEPTION(AppError, reviewGradesOfTheMonth(*m_att, "관리자", kNow));
        QCOMPARE(grade(a), QStringLiteral("실버"));
        first.commit();
        // Now the committed mark is visible and the review returns -1. The mark was made by hand
        // and changed no grade, so the customer stays at 실버.
        QCOMPARE(reviewGradesOfTheMonth(*m_att, "관리자", kNow), -1);
        QCOMPARE(grade(a), QStringLiteral("실버"));
        QCOMPARE(sql::scalar(*m_att, "SELECT COUNT(*) FROM TB_GRADECHANGES").toInt(), 0);
    }
};

// No window is needed, so the test runs without a GUI application. The moc include comes last
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGradeReview)
#include "tst_gradereview.moc"
