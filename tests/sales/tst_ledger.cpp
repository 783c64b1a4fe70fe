/*
 * Checks the ledger: how sales, payments, deposits and opening balances are posted, edited and
 * deleted, and how the customer's running totals move with them. One database serves all cases and
 * is never emptied between them, so each case works on its own customer and compares differences,
 * not absolute values. The usual path is to add a customer, read it as a form would, post through
 * Ledger, then read the row and the totals back. Later cases add a second attachment as another
 * counter, to check stale copies, waiting for held rows and refusals. The rule behind most of them
 * is that totals equal what the rows left hold.
 */
#include "CarriedOver.h"
#include "Journal.h"
#include "Ledger.h"
#include "PointRates.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Statement.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

using core::AppError;
using core::Currency;

using namespace sales;

namespace {

// The operator on rows by default. Cases that edit use another name, to show that the row takes
// the name of the last one to write it.
const QString kClerk = QStringLiteral("김점원");

// Passed through the data tables as int, which QTest can store without registering a type.
enum Action { New, Edit, Delete };

// "sale cash card etc use mi bonus", the order of TPayInfo's amounts and of the ledger's columns.
TPayInfo payInfo(const QString &amounts, TPayInfo pay = {})
{
    // The seven amounts overwrite those in `pay`, and the rest of `pay` is kept. An edit passes
    // what payInfoForEdit made of the ledger row, so the call still knows which row it edits.
    const QStringList parts = amounts.split(QLatin1Char(' '));
    Currency *fields[]
        = {&pay.Salepay, &pay.CashPay, &pay.CardPay, &pay.EtcPay, &pay.UsePoint, &pay.MiPay, &pay.BonusPoint};
    // Stops the whole run, because a wrong count is a mistake in the test data. Empty parts are
    // kept by split, so a double blank in the text also ends here.
    if (parts.size() != 7)
        qFatal("seven amounts expected: %s", qPrintable(amounts));
    for (int i = 0; i < 7; ++i)
        if (!Currency::parse(parts[i], fields[i]))
            qFatal("not an amount: %s", qPrintable(parts[i]));
    return pay;
}

// Uses the same order as payInfo, so what was posted and what was stored can be written as the
// same kind of text.
QString storedAmounts(const QVariantMap &row)
{
    QStringList parts;
    for (const char *column : {"SSALEPAY", "SCASHPAY", "SCARDPAY", "SETCPAY", "SUSEPOINT", "SMIPAY", "SBONUSPOINT"})
        parts << row.value(column).value<Currency>().toString();
    return parts.join(QLatin1Char(' '));
}

// A copy of the customer's running totals at one moment. Cases take one before and one after and
// look at the difference, since a new customer already starts with non-zero values.
struct Totals
{
    Currency totAmount;
    Currency misuPay;
    Currency bonusPoint;
    qint64 ordCnt = 0;
    qint64 issuedCnt = 0;
    QDate lastOrder;
};

// "tot misu bonus ord": how the totals moved from `from` to `to`.
QString movement(const Totals &from, const Totals &to)
{
    // For example, points going from 20,000 to 11,150 give "-8850" as the third part. ISSUEDCNT
    // and LASTORDER are not in the text and have to be checked on their own.
    return QStringList {(to.totAmount - from.totAmount).toString(), (to.misuPay - from.misuPay).toString(),
                        (to.bonusPoint - from.bonusPoint).toString(), QString::number(to.ordCnt - from.ordCnt)}
        .join(QLatin1Char(' '));
}

// Ledger rows hold whole seconds. With the clock at 10:00:05.700 and a row stamped 10:00:05, an
// untrimmed start time would make the row look older than its own posting.
QTime wholeSeconds(const QTime &t)
{
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

class TestLedger : public QObject
{
    Q_OBJECT

    TestFolder m_folder; // one database; every case works on customers of its own
    std::unique_ptr<fb::Attachment> m_att;

    void execute(const QString &statement) { sql::exec(*m_att, statement); }

    // A customer with a history: every total non-zero, so that a write-back or a lost increment shows.
    int addCustomer(const QDate &lastOrder, int custNo = -1)
    {
        // A negative number means "draw the next one". Zero is a real argument: one case needs a
        // customer row with exactly that number.
        if (custNo < 0)
            custNo = sql::scalar(*m_att, "SELECT GEN_ID(GEN_TB_CUSTOMER_IDNO, 1) FROM RDB$DATABASE").toInt();
        // An invalid date is stored as NULL, which stands for a customer who has not ordered yet.
        sql::exec(*m_att,
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, "
                  "BONUSPOINT, ORDCNT, ISSUEDCNT, LASTORDER) VALUES (?, '실버', '홍길동', '1234', "
                  "100000, 50000, 20000, 5, 2, ?)",
                  {custNo, lastOrder.isValid() ? QVariant(lastOrder) : QVariant()});
        return custNo;
    }

    // Ends the run when the customer is missing, so a case that deletes its customer must not ask
    // for the totals afterwards.
    QVariantMap customerRow(int custNo)
    {
        const auto rows = sql::rows(*m_att, "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {custNo});
        if (rows.isEmpty())
            qFatal("no customer %d", custNo);
        return rows.first();
    }

    // What the dispatcher hands a form.
    TCustInfo custInfo(int custNo)
    {
        const QVariantMap row = customerRow(custNo);
        // This is a copy of the moment: later postings from elsewhere do not reach it. Cases use
        // that to act with a form that is behind the database, or change LastOrdDate by hand to
        // get the same effect.
        TCustInfo info;
        info.CustNo = custNo;
        info.CardNo = row.value("CARDNO").toString();
        info.CustName = row.value("CUSTNAME").toString();
        info.LastOrdDate = row.value("LASTORDER").toDate();
        info.orgBonusPoint = row.value("BONUSPOINT").value<Currency>();
        info.PetIssueCnt = static_cast<qint16>(row.value("ISSUEDCNT").toInt());
        return info;
    }

    Totals totals(int custNo)
    {
        const QVariantMap row = customerRow(custNo);
        // The values are matched by position, so their order has to follow the fields of Totals.
        return {row.value("TOTAMOUNT").value<Currency>(),  row.value("MISUPAY").value<Currency>(),
                row.value("BONUSPOINT").value<Currency>(), row.value("ORDCNT").toLongLong(),
                row.value("ISSUEDCNT").toLongLong(),       row.value("LASTORDER").toDate()};
    }

    // The ledger row by column name; empty when it is gone.
    QVariantMap salesRow(int salesIdno)
    {
        const auto rows = sql::rows(*m_att, "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {salesIdno});
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    // The current ledger row as the main window's grid holds it.
    LedgerRow ledgerRow(int salesIdno)
    {
        // Also filled by position. Read just before an edit or a deletion it is a fresh copy; kept
        // while another counter works, it becomes the stale row that some cases need.
        const QVariantMap row = salesRow(salesIdno);
        return {row.value("SALESIDNO").toInt(),
                row.value("SCUSTIDNO").toInt(),
                row.value("SGJONG").toString(),
                row.value("SDATETIME").toDateTime(),
                row.value("SSALEPAY").value<Currency>(),
                row.value("SMIPAY").value<Currency>(),
                row.value("SBONUSPOINT").value<Currency>(),
                row.value("SUSEPOINT").value<Currency>()};
    }

    // Without an id no parameter is passed. With one it goes in by position, so statements may
    // write it as ? or as :ID.
    QVariant scalar(const QString &statement, const QVariant &id = {})
    {
        return sql::scalar(*m_att, statement, id.isValid() ? QVariantList {id} : QVariantList {});
    }

    static int post(Ledger &ledger, const QString &kind, TCustInfo &cust, const TPayInfo &pay, const QDate &date,
                    const QString &goodsName, const QString &memo, bool newCardIn = false)
    {
        // Only a sale takes the goods name; payments and deposits get their own fixed text. Any
        // kind other than sale and payment is posted as a deposit. No goods-list entry is asked
        // for here, so cases about that call InsertSales directly.
        if (kind == kSaleKind)
            return ledger.InsertSales(cust, pay, date, goodsName, memo, false, newCardIn);
        if (kind == kInpayKind)
            return ledger.InsertInpay(cust, pay, date, memo, newCardIn);
        return ledger.InsertPrepaid(cust, pay, date, memo, newCardIn);
    }

    // The points the edited row holds afterwards.
    static Currency edit(Ledger &ledger, const QString &kind, TCustInfo &cust, const TPayInfo &pay, const QDate &date,
                         const QString &goodsName, const QString &memo, bool newCardIn = false)
    {
        // Chooses the call in the same way as post. An edit has to use the kind the row was posted
        // with.
        if (kind == kSaleKind)
            return ledger.UpdateSales(cust, pay, date, goodsName, memo, newCardIn);
        if (kind == kInpayKind)
            return ledger.UpdateInpay(cust, pay, date, memo, newCardIn);
        return ledger.UpdatePrepaid(cust, pay, date, memo, newCardIn);
    }

private slots:
    void initTestCase()
    {
        // Runs once for all cases. There is no init that clears tables, so a count over a whole
        // table has to be compared with the count before the action.
        m_folder.createDatabase();
        m_att = m_folder.attach();
        data::addCarriedOver(*m_att);
        // Refusals on demand, for the all-or-nothing cases: a goods name, and a customer marked locked.
        execute("CREATE EXCEPTION E_REFUSED 'refused by the test'");
        // The exception must exist before a trigger can name it. The goods entry comes late in a
        // posting, so refusing it shows whether the earlier statements are undone.
        execute("CREATE TRIGGER T_REFUSE_GOODS FOR TB_GOODSCODE BEFORE INSERT AS BEGIN "
                "IF (NEW.GOODSNAME = '거절상품') THEN EXCEPTION E_REFUSED; END");
        // The trigger looks at the old MEMO1. The update that writes 'locked' therefore still goes
        // through, and the next update of that customer is refused.
        execute("CREATE TRIGGER T_REFUSE_CUSTOMER FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN "
                "IF (OLD.MEMO1 = 'locked') THEN EXCEPTION E_REFUSED; END");
    }

    // Asked of the database each time: the row may come from another screen after the first question.
    void salesWaitForTheRateRow()
    {
        // The row is written through another attachment, so an answer remembered from the first
        // question would be wrong. The deletion at the end leaves the table empty again for the
        // cases that follow.
        auto otherScreen = m_folder.attach();
        fb::Transaction tr(*m_att);
        QVERIFY(!ratesAreSet(tr));
        sql::exec(*otherScreen, "INSERT INTO TB_POINTRATE (NUM) VALUES (1)");
        QVERIFY(ratesAreSet(tr));
        sql::exec(*otherScreen, "DELETE FROM TB_POINTRATE");
        QVERIFY(!ratesAreSet(tr));
    }

    void gradeTakesItsThreeRates_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<double>>("rates");
        QTest::newRow("실버") << "실버" << QList<double> {1.1, 1.2, 1.3};
        QTest::newRow("골드") << "골드" << QList<double> {2.1, 2.2, 2.3};
        QTest::newRow("VIP") << "VIP" << QList<double> {3.1, 3.2, 3.3};
        QTest::newRow("VVIP") << "VVIP" << QList<double> {4.1, 4.2, 4.3};
        // Grades are compared exactly. An unknown one leaves the three rates as they were, which
        // the 9 set beforehand makes visible.
        QTest::newRow("lower case is no grade") << "vip" << QList<double> {9, 9, 9};
        QTest::newRow("empty is no grade") << "" << QList<double> {9, 9, 9};
    }
    void gradeTakesItsThreeRates()
    {
        QFETCH(QString, group);
        QFETCH(QList<double>, rates);
        // One group each for 실버, 골드, VIP and VVIP, in that order, and within a group the rates for
        // cash, card and other means.
        const PointRates table {{1.1, 1.2, 1.3}, {2.1, 2.2, 2.3}, {3.1, 3.2, 3.3}, {4.1, 4.2, 4.3}};
        TCustInfo cust;
        cust.CashRate = cust.CreditcardRate = cust.EtcRate = 9;
        SetCustPointRate(cust, table, group);
        QCOMPARE((QList<double> {cust.CashRate, cust.CreditcardRate, cust.EtcRate}), rates);
    }

    void earnedPointsAreHeldExactlyAndWrittenWhole_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("paid"); // cash card etc
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("written");
        // 3,333 at 1.5 percent is 49.995. The form holds that exact value, and only the stored row
        // and the balance get the rounded 50.
        QTest::newRow("3,333 cash at 1.50") << "골드"
                                            << "3333 0 0"
                                            << "49.995"
                                            << "50";
        QTest::newRow("half a point rounds away from zero") << "골드"
                                                            << "300 0 0"
                                                            << "4.5"
                                                            << "5";
        // Cash, card and other are counted apart and then added: 1000 at 10, 2000 at 6 and 3000 at
        // 3 percent give 100 + 120 + 90 = 310.
        QTest::newRow("each means at its own rate") << "VVIP"
                                                    << "1000 2000 3000"
                                                    << "310"
                                                    << "310";
        QTest::newRow("card at 4.00") << "VIP"
                                      << "0 3333 0"
                                      << "133.32"
                                      << "133";
        QTest::newRow("vip in lower case earns nothing") << "vip"
                                                         << "10000 10000 10000"
                                                         << "0"
                                                         << "0";
        QTest::newRow("no grade earns nothing") << ""
                                                << "10000 10000 10000"
                                                << "0"
                                                << "0";
    }
    void earnedPointsAreHeldExactlyAndWrittenWhole()
    {
        QFETCH(QString, group);
        QFETCH(QString, paid);
        QFETCH(QString, held);
        QFETCH(QString, written);
        const PointRates table {{5, 3, 1}, {1.5, 2.5, 0.5}, {7, 4, 2}, {10, 6, 3}};
        const int custNo = addCustomer(QDate(2024, 3, 10));
        TCustInfo cust = custInfo(custNo);
        // No rates are set beforehand in this case. For "vip" or an empty group the call changes
        // none, and the expected result is 0 points.
        SetCustPointRate(cust, table, group);

        // `paid` brings three amounts into the one placeholder, which makes the seven that payInfo
        // insists on. The sale amount is then set to their sum.
        TPayInfo pay = payInfo(QStringLiteral("0 %1 0 0 0").arg(paid));
        pay.Salepay = pay.CashPay + pay.CardPay + pay.EtcPay;
        pay.BonusPoint = earnedPoints(cust, pay.CashPay, pay.CardPay, pay.EtcPay);
        QCOMPARE(pay.BonusPoint.toString(), held);

        const Totals before = totals(custNo);
        Ledger ledger(*m_att, kClerk);
        const int id = ledger.InsertSales(cust, pay, QDate(2024, 3, 3), "상품", "", false, false);
        QCOMPARE(salesRow(id).value("SBONUSPOINT").value<Currency>().toString(), written);
        // The balance must move by the same rounded number that the row holds, or a later deletion
        // of the row would not bring it back to where it was.
        QCOMPARE((totals(custNo).bonusPoint - before.bonusPoint).toString(), written);
    }

    void postingsMoveTotals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("posted"); // sale cash card etc use mi bonus
        QTest::addColumn<QString>("edited"); // the same, for an edit
        QTest::addColumn<QString>("stored"); // the row's amounts afterwards, in the same order
        QTest::addColumn<QString>("moved"); // tot misu bonus ord, by the action alone

        // The four ways of paying make up the sale: 5000 + 30000 + 10000 + 5000 = 50000. Points
        // earned less points spent give 1150 - 10000 = -8850, and the unpaid 5000 goes to MISUPAY.
        QTest::newRow("new sale, split payment") << kSaleKind << int(New) << "50000 5000 30000 0 10000 5000 1150"
                                                 << ""
                                                 << "50000 5000 30000 0 10000 5000 1150"
                                                 << "50000 5000 -8850 1";
        // The row keeps the sale amount as 1234.57, while cash and points are written whole, as
        // 1235 and 62. The customer's total also moves by a whole number, 1235.
        QTest::newRow("new sale keeps two decimals of its amount only")
            << kSaleKind << int(New) << "1234.565 1234.565 0 0 0 0 61.7283"
            << ""
            << "1234.57 1235 0 0 0 0 62"
            << "1235 0 62 1";
        // Each total moves by new less old: 12000 - 10000 on the amount, 2000 - 0 on the
        // receivable, 300 - 500 on the points. It is still the same order, so the order count
        // stays.
        QTest::newRow("edited sale moves by the difference") << kSaleKind << int(Edit) << "10000 10000 0 0 0 0 500"
                                                             << "12000 0 10000 0 0 2000 300"
                                                             << "12000 0 10000 0 0 2000 300"
                                                             << "2000 2000 -200 0";
        // Every total moves by the written values: 4.5 points are written as 5, so 10 points spent
        // leave -5 on the row and -5 on the balance (not round(4.5 - 10) = -6).
        QTest::newRow("half a point earned with points spent") << kSaleKind << int(New) << "300 300 0 0 10 0 4.5"
                                                               << ""
                                                               << "300 300 0 0 10 0 5"
                                                               << "300 0 -5 1";
        // 1000.495 is kept as 1000.50, and that rounds to 1001. Rounding the posted amount
        // directly would give 1000 and leave 1 behind on the total after the deletion.
        QTest::newRow("deleted sale of 1000.495 takes back what was added")
            << kSaleKind << int(Delete) << "1000.495 1000 0 0 0 0 0"
            << ""
            << ""
            << "-1001 0 0 -1";
        // The first posting wrote 5 points. The edit writes 2 and spends 10, a net of -8, so the
        // balance moves by -13. The receivable goes from -300 to -110, which is +190.
        QTest::newRow("edited payment with half points") << kInpayKind << int(Edit) << "0 300 0 0 0 -300 4.5"
                                                         << "0 100 0 0 10 -110 1.5"
                                                         << "0 100 0 0 10 -110 2"
                                                         << "0 190 -13 0";
        QTest::newRow("re-posted unchanged sale") << kSaleKind << int(Edit) << "10000 10000 0 0 0 0 500"
                                                  << "10000 10000 0 0 0 0 500"
                                                  << "10000 10000 0 0 0 0 500"
                                                  << "0 0 0 0";
        // Rates raised since the sale offer 800 points for the same amounts; a memo edit keeps the 500.
        QTest::newRow("edit changing no amount keeps the points") << kSaleKind << int(Edit) << "10000 10000 0 0 0 0 500"
                                                                  << "10000 10000 0 0 0 0 800"
                                                                  << "10000 10000 0 0 0 0 500"
                                                                  << "0 0 0 0";
        // Cash fell by 2000 and the receivable rose by it. An amount has changed, so the newly
        // offered 800 points replace the 500 and the balance gains 300.
        QTest::newRow("edit moving an amount takes the new points")
            << kSaleKind << int(Edit) << "10000 10000 0 0 0 0 500"
            << "10000 8000 0 0 0 2000 800"
            << "10000 8000 0 0 0 2000 800"
            << "0 2000 300 0";
        // The sale had earned 500 points and spent 200, so undoing it takes 300 off the balance.
        QTest::newRow("deleted sale") << kSaleKind << int(Delete) << "10000 9800 0 0 200 0 500"
                                      << ""
                                      << ""
                                      << "-10000 0 -300 -1";

        // A payment settles debt: MISUPAY falls by what was paid. It is no purchase, so neither
        // the total nor the order count moves.
        QTest::newRow("new payment") << kInpayKind << int(New) << "0 30000 0 0 0 -30000 1500"
                                     << ""
                                     << "0 30000 0 0 0 -30000 1500"
                                     << "0 -30000 1500 0";
        // The 700 given as a sale amount is dropped. Here the debt is paid with points, so the
        // receivable and the balance both fall by 10,000.
        QTest::newRow("payment carries no sale amount") << kInpayKind << int(New) << "700 0 0 0 10000 -10000 0"
                                                        << ""
                                                        << "0 0 0 0 10000 -10000 0"
                                                        << "0 -10000 -10000 0";
        QTest::newRow("edited payment") << kInpayKind << int(Edit) << "0 30000 0 0 0 -30000 1500"
                                        << "0 20000 0 0 0 -20000 1000"
                                        << "0 20000 0 0 0 -20000 1000"
                                        << "0 10000 -500 0";
        // The amounts are the same as before, so the 3000 points offered are ignored and the 1500
        // on the row stay, as they do for a sale.
        QTest::newRow("payment edit changing no amount keeps the points")
            << kInpayKind << int(Edit) << "0 30000 0 0 0 -30000 1500"
            << "0 30000 0 0 0 -30000 3000"
            << "0 30000 0 0 0 -30000 1500"
            << "0 0 0 0";
        // Removing a payment brings the debt back and takes away the points it earned.
        QTest::newRow("deleted payment") << kInpayKind << int(Delete) << "0 5000 0 0 0 -5000 250"
                                         << ""
                                         << ""
                                         << "0 5000 -250 0";

        // A deposit goes into the same balance as the points: 20,000 in cash and 30,000 by card
        // add 50,000 to BONUSPOINT.
        QTest::newRow("new deposit") << kPrepaidKind << int(New) << "0 20000 30000 0 0 0 50000"
                                     << ""
                                     << "0 20000 30000 0 0 0 50000"
                                     << "0 0 50000 0";
        // The sale amount, spent points and receivable are all written as 0, whatever the caller
        // passes, so only the balance moves.
        QTest::newRow("deposit spends nothing and owes nothing")
            << kPrepaidKind << int(New) << "700 100000 0 0 300 -100 100000"
            << ""
            << "0 100000 0 0 0 0 100000"
            << "0 0 100000 0";
        QTest::newRow("edited deposit") << kPrepaidKind << int(Edit) << "0 100000 0 0 0 0 100000"
                                        << "0 50000 0 0 0 0 50000"
                                        << "0 50000 0 0 0 0 50000"
                                        << "0 0 -50000 0";
        QTest::newRow("deleted deposit") << kPrepaidKind << int(Delete) << "0 100000 0 0 0 0 100000"
                                         << ""
                                         << ""
                                         << "0 0 -100000 0";
    }
    void postingsMoveTotals()
    {
        QFETCH(QString, kind);
        QFETCH(int, action);
        QFETCH(QString, posted);
        QFETCH(QString, edited);
        QFETCH(QString, stored);
        QFETCH(QString, moved);

        // Dated before the customer's last order, without a new card: LASTORDER and ISSUEDCNT stay.
        const QDate date(2024, 3, 3);
        const int custNo = addCustomer(QDate(2024, 3, 10));
        TCustInfo cust = custInfo(custNo);
        const Totals opened = totals(custNo);
        Ledger ledger(*m_att, kClerk);
        const int id = post(ledger, kind, cust, payInfo(posted), date, "김치", "첫 메모");

        // For an edit or a deletion the starting point is read again after the first posting, so
        // `moved` covers the action alone and not the posting before it.
        Totals before = opened;
        if (action != New) {
            before = totals(custNo);
            // Another operator's edit names that operator on the row.
            Ledger other(*m_att, QStringLiteral("박점원"));
            if (action == Edit) {
                const Currency points = edit(other, kind, cust, payInfo(edited, payInfoForEdit(ledgerRow(id))), date,
                                             "배추", "고친 메모");
                // The caller is told the points the row really holds. That can differ from what
                // was asked, as when an edit changes no amount.
                QCOMPARE(points, salesRow(id).value("SBONUSPOINT").value<Currency>());
            } else
                other.DeleteSales(ledgerRow(id));
        }
        const Totals after = totals(custNo);
        QCOMPARE(movement(before, after), moved);
        // Compared with `opened`, from before the first posting, so neither the posting nor the
        // action may touch these values.
        QCOMPARE(after.issuedCnt, opened.issuedCnt);
        QCOMPARE(after.lastOrder, opened.lastOrder);
        QCOMPARE(cust.PetIssueCnt, qint16(opened.issuedCnt));

        const QVariantMap row = salesRow(id);
        if (action == Delete) {
            QVERIFY(row.isEmpty());
            return;
        }
        QCOMPARE(storedAmounts(row), stored);
        QCOMPARE(row.value("SCUSTIDNO").toInt(), custNo);
        QCOMPARE(row.value("SGJONG").toString(), kind);
        // 3 March 2024 is a Sunday.
        QCOMPARE(row.value("SYOIL").toString(), QStringLiteral("일"));
        // Only a sale shows the name that was passed in. The other two kinds keep their fixed
        // texts through an edit as well.
        const QString goods = kind == kSaleKind ? QString(action == Edit ? "배추" : "김치")
                                                : QString(kind == kInpayKind ? "미수금 입금" : "선불 입금");
        QCOMPARE(row.value("SGOODSNAME").toString(), goods);
        QCOMPARE(row.value("SBIGO").toString(), QString(action == Edit ? "고친 메모" : "첫 메모"));
        QCOMPARE(row.value("SDAMDANG").toString(), QString(action == Edit ? "박점원" : "김점원"));
    }

    void lastOrderAndIssuedCards_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<QDate>("stored"); // LASTORDER in the database when posting
        QTest::addColumn<QDate>("openedWith"); // TCustInfo.LastOrdDate
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("newCardIn");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<int>("issued");

        const QDate none;
        const QDate d1(2024, 3, 1), d5(2024, 3, 5), d10(2024, 3, 10), d20(2024, 3, 20);
        // With no last order on the form, any date counts as later and is taken.
        QTest::newRow("first order ever") << kSaleKind << false << none << none << d5 << false << d5 << 0;
        QTest::newRow("payment dated before the last order")
            << kInpayKind << false << d10 << d10 << d5 << false << d10 << 0;
        // The form's date decides, and a posting on that same day does not write LASTORDER. The
        // later day already in the database therefore stays.
        QTest::newRow("same day is not later") << kSaleKind << false << d20 << d5 << d5 << false << d20 << 0;
        // Here the posting is later than the 1 March the form knows, so 5 March is written even
        // though the database holds 20 March.
        QTest::newRow("compared with the date the form opened with")
            << kPrepaidKind << false << d20 << d1 << d5 << false << d5 << 0;
        QTest::newRow("edited deposit moved to a later day")
            << kPrepaidKind << true << d1 << d1 << d5 << false << d5 << 0;
        // The card count and the date are separate: the posting is too early to move LASTORDER,
        // yet ISSUEDCNT goes up by one.
        QTest::newRow("new card with a sale") << kSaleKind << false << d10 << d10 << d5 << true << d10 << 1;
        QTest::newRow("new card with an edited payment") << kInpayKind << true << d10 << d10 << d5 << true << d10 << 1;
    }
    void lastOrderAndIssuedCards()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isEdit);
        QFETCH(QDate, stored);
        QFETCH(QDate, openedWith);
        QFETCH(QDate, date);
        QFETCH(bool, newCardIn);
        QFETCH(QDate, expected);
        QFETCH(int, issued);

        const int custNo = addCustomer(stored);
        TCustInfo cust = custInfo(custNo);
        // Replaces the date just read from the database, to act as a form that was opened at
        // another time.
        cust.LastOrdDate = openedWith;
        Ledger ledger(*m_att, kClerk);
        const QString amounts = QStringLiteral("0 10000 0 0 0 0 0");
        // The row being edited dates from before anything the customer shows.
        const int id = isEdit ? post(ledger, kind, cust, payInfo(amounts), QDate(2024, 1, 2), "", "") : 0;
        // Read after the row to be edited has been posted, so only the edit itself is measured.
        const Totals before = totals(custNo);
        const qint16 petIssueCnt = cust.PetIssueCnt;
        if (isEdit)
            edit(ledger, kind, cust, payInfo(amounts, payInfoForEdit(ledgerRow(id))), date, "", "", newCardIn);
        else
            post(ledger, kind, cust, payInfo(amounts), date, "", "", newCardIn);
        QCOMPARE(totals(custNo).lastOrder, expected);
        QCOMPARE(totals(custNo).issuedCnt - before.issuedCnt, issued);
        // The count in the caller's own TCustInfo has to follow the database, because the form
        // goes on using it.
        QCOMPARE(cust.PetIssueCnt - petIssueCnt, issued);
    }

    // A row dated years ahead by mistake, corrected or deleted: LASTORDER follows the rows left.
    void lastOrderFollowsTheLatestRow_data()
    {
        QTest::addColumn<QList<QDate>>("rows"); // the customer's ledger, by date
        QTest::addColumn<QDate>("stored"); // LASTORDER before the action
        QTest::addColumn<int>("acted"); // the row edited or deleted
        QTest::addColumn<QDate>("movedTo"); // the edit's new date; null for a deletion
        QTest::addColumn<QDate>("expected");

        const QDate none, reg(2023, 5, 1), d1(2024, 3, 1), d5(2024, 3, 5), d9(2024, 3, 9), future(2029, 3, 1);
        QTest::newRow("future row deleted") << QList<QDate> {d1, future} << future << 1 << none << d1;
        // With no row left the date falls back to the customer's REGDATE, which the case sets to
        // 2023-05-01.
        QTest::newRow("last row deleted") << QList<QDate> {future} << future << 0 << none << reg;
        QTest::newRow("another row on the same day stays") << QList<QDate> {d5, d5} << d5 << 1 << none << d5;
        QTest::newRow("earlier row deleted") << QList<QDate> {d1, d5} << d5 << 0 << none << d5;
        QTest::newRow("future date corrected") << QList<QDate> {d1, future} << future << 1 << d5 << d5;
        // The edited row moves to 1 March, but the other row is from 5 March. The latest of all
        // the rows wins, not the date of the edit.
        QTest::newRow("corrected to before another row") << QList<QDate> {d5, future} << future << 1 << d1 << d5;
        QTest::newRow("latest row moved later") << QList<QDate> {d1, d5} << d5 << 1 << d9 << d9;
        // An edit that keeps the date leaves LASTORDER alone, even when that date lies years
        // ahead.
        QTest::newRow("same date kept") << QList<QDate> {d1, future} << future << 1 << future << future;
        QTest::newRow("earlier row moved") << QList<QDate> {d1, d9} << d9 << 0 << d5 << d9;
    }
    void lastOrderFollowsTheLatestRow()
    {
        QFETCH(QList<QDate>, rows);
        QFETCH(QDate, stored);
        QFETCH(int, acted);
        QFETCH(QDate, movedTo);
        QFETCH(QDate, expected);

        const int custNo = addCustomer(QDate());
        TCustInfo cust = custInfo(custNo);
        Ledger ledger(*m_att, kClerk);
        QList<int> ids;
        for (const QDate &date : rows)
            ids << ledger.InsertPrepaid(cust, payInfo("0 1000 0 0 0 0 1000"), date, "", false);
        // Written after the postings, which have moved LASTORDER themselves. This gives each data
        // row its exact starting point, with REGDATE as the fallback.
        sql::exec(*m_att, "UPDATE TB_CUSTOMER SET LASTORDER = ?, REGDATE = '2023-05-01' WHERE CUSTOMERIDNO = ?",
                  {stored, custNo});
        // Read again, so that the form's last order date equals the one just stored.
        cust = custInfo(custNo);
        if (movedTo.isValid())
            ledger.UpdatePrepaid(cust, payInfo("0 1000 0 0 0 0 1000", payInfoForEdit(ledgerRow(ids[acted]))), movedTo,
                                 "", false);
        else
            ledger.DeleteSales(ledgerRow(ids[acted]));
        QCOMPARE(totals(custNo).lastOrder, expected);
    }

    void saleForNoCustomerTouchesNoCustomer()
    {
        // A customer row numbered 0 would catch an update aimed at "no customer".
        const int custNo = addCustomer(QDate(2024, 3, 1), 0);
        QCOMPARE(custNo, 0);
        const Totals before = totals(0);
        TCustInfo cust = custInfo(0);
        Ledger ledger(*m_att, kClerk);
        // A new card is passed in as well, and even that must not be counted: the customer stored
        // under number 0 and the caller's copy both stay as they were.
        const int id
            = ledger.InsertSales(cust, payInfo("5000 5000 0 0 0 0 250"), QDate(2024, 3, 5), "상품", "", false, true);
        QCOMPARE(salesRow(id).value("SCUSTIDNO").toInt(), 0);
        QCOMPARE(movement(before, totals(0)), QStringLiteral("0 0 0 0"));
        QCOMPARE(totals(0).lastOrder, before.lastOrder);
        QCOMPARE(totals(0).issuedCnt, before.issuedCnt);
        QCOMPARE(cust.PetIssueCnt, qint16(before.issuedCnt));
    }

    void editKeepsOrReplacesTheTimeOfDay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dateChanged");
        for (const QString &kind : {kSaleKind, kInpayKind, kPrepaidKind}) {
            QTest::addRow("%s, same date", qPrintable(kind)) << kind << false;
            QTest::addRow("%s, new date", qPrintable(kind)) << kind << true;
        }
    }
    void editKeepsOrReplacesTheTimeOfDay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dateChanged);
        // 4 March 2024 is a Monday and 9 March a Saturday, so a changed date also shows in the
        // weekday column. The customer's last order is later than both.
        const QDate monday(2024, 3, 4), saturday(2024, 3, 9);
        const int custNo = addCustomer(QDate(2024, 3, 20));
        TCustInfo cust = custInfo(custNo);
        Ledger ledger(*m_att, kClerk);

        QTime clockBefore = wholeSeconds(QTime::currentTime());
        const int id = post(ledger, kind, cust, payInfo("1000 1000 0 0 0 0 0"), monday, "", "");
        QTime clockAfter = QTime::currentTime();
        QDateTime posted = salesRow(id).value("SDATETIME").toDateTime();
        QCOMPARE(posted.date(), monday);
        QCOMPARE(posted.time(), wholeSeconds(posted.time()));
        QVERIFY(posted.time() >= clockBefore && posted.time() <= clockAfter);
        QCOMPARE(salesRow(id).value("SYOIL").toString(), QStringLiteral("월"));

        // A time of day no clock will show while this runs, unless the row keeps it.
        const QDateTime early(monday, QTime(3, 4, 5));
        {
            // Committed before the edit starts, so that the Ledger's own transaction reads the
            // early time.
            fb::Transaction tr(*m_att);
            tr.start();
            fb::Statement st(tr, "UPDATE TB_SALES SET SDATETIME = :T WHERE SALESIDNO = :ID");
            st.bind("T", early);
            st.bind("ID", id);
            st.execute();
            tr.commit();
        }
        clockBefore = wholeSeconds(QTime::currentTime());
        edit(ledger, kind, cust, payInfo("2000 2000 0 0 0 0 0", payInfoForEdit(ledgerRow(id))),
             dateChanged ? saturday : monday, "", "");
        clockAfter = QTime::currentTime();
        const QVariantMap row = salesRow(id);
        posted = row.value("SDATETIME").toDateTime();
        // An edit on the same date keeps 03:04:05. Moving the row to another day stamps it with
        // the time of the edit and writes the new weekday.
        if (!dateChanged) {
            QCOMPARE(posted, early);
            QCOMPARE(row.value("SYOIL").toString(), QStringLiteral("월"));
        } else {
            QCOMPARE(posted.date(), saturday);
            QVERIFY(posted.time() >= clockBefore && posted.time() <= clockAfter);
            QCOMPARE(row.value("SYOIL").toString(), QStringLiteral("토"));
        }
    }

    void refusedPostingStoresNothing_data()
    {
        QTest::addColumn<QString>("goodsName");
        QTest::addColumn<QString>("message");
        // 61 characters are one too many for the column. The database itself refuses them, so the
        // error arrives as fb::Error in its own words.
        QTest::newRow("goods name over 60 characters") << QString(61, QChar(0xAE40)) << "string right truncation";
        // The goods-list entry is the last statement: the row and the totals before it must go too.
        QTest::newRow("goods list refuses the entry") << "거절상품"
                                                      << "refused by the test";
    }
    void refusedPostingStoresNothing()
    {
        QFETCH(QString, goodsName);
        QFETCH(QString, message);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        TCustInfo cust = custInfo(custNo);
        const TCustInfo opened = cust;
        const Totals before = totals(custNo);
        const QVariant goodsBefore = scalar("SELECT COUNT(*) FROM TB_GOODSCODE");
        Ledger ledger(*m_att, kClerk);
        try {
            // The goods-list entry and the new card are both asked for, so the posting has as much
            // as possible to undo: the row, the totals, the last order date, the card count and
            // the list entry.
            ledger.InsertSales(cust, payInfo("10000 10000 0 0 0 0 500"), QDate(2024, 3, 5), goodsName, "", true, true);
            QFAIL("the posting went through");
        } catch (const fb::Error &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = :ID", custNo).toInt(), 0);
        const Totals after = totals(custNo);
        QCOMPARE(movement(before, after), QStringLiteral("0 0 0 0"));
        QCOMPARE(after.lastOrder, before.lastOrder);
        QCOMPARE(after.issuedCnt, before.issuedCnt);
        // The caller's copy is no part of the transaction, so a rollback cannot restore it. It may
        // only be raised once the posting has succeeded.
        QCOMPARE(cust.PetIssueCnt, opened.PetIssueCnt);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TB_GOODSCODE"), goodsBefore);
    }

    void goodsListEntryOnlyWhenAskedAndNamed_data()
    {
        QTest::addColumn<bool>("addGoodsCode");
        QTest::addColumn<QString>("goodsName");
        QTest::addColumn<int>("added");
        QTest::newRow("asked") << true << "목록상품" << 1;
        QTest::newRow("not asked") << false << "목록상품" << 0;
        // A sale may go without a goods name, and then there is nothing to put on the list even
        // when an entry is asked for.
        QTest::newRow("no name") << true << "" << 0;
    }
    void goodsListEntryOnlyWhenAskedAndNamed()
    {
        QFETCH(bool, addGoodsCode);
        QFETCH(QString, goodsName);
        QFETCH(int, added);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        TCustInfo cust = custInfo(custNo);
        const int before = scalar("SELECT COUNT(*) FROM TB_GOODSCODE").toInt();
        Ledger ledger(*m_att, kClerk);
        ledger.InsertSales(cust, payInfo("7000.5 7000.5 0 0 0 0 0"), QDate(2024, 3, 5), goodsName, "", addGoodsCode,
                           false);
        QCOMPARE(scalar("SELECT COUNT(*) FROM TB_GOODSCODE").toInt() - before, added);
        if (added) {
            // Finds the newest entry by its highest number, since other cases may have left
            // entries of their own in the table.
            const QString newest = "FROM TB_GOODSCODE WHERE GDIDNO = (SELECT MAX(GDIDNO) FROM TB_GOODSCODE)";
            QCOMPARE(scalar("SELECT GOODSNAME " + newest).toString(), goodsName);
            // The list price is written whole: 7000.5 becomes 7001.
            QCOMPARE(scalar("SELECT GDOUTPAY " + newest).value<Currency>().toString(), QStringLiteral("7001"));
        }
    }

    // What a second counter did meanwhile, before this one acts on the copy it still shows.
    void staleCopiesDoNotMoveTotals_data()
    {
        QTest::addColumn<QString>("meanwhile"); // "edit" or "delete"
        QTest::addColumn<int>("action"); // what this counter then does with its stale copy
        QTest::addColumn<QString>("moved"); // tot misu bonus ord from the first posting on
        QTest::addColumn<bool>("refused");
        // The other counter's deletion has already taken the 10,000 back. A second one must be
        // refused, or the total would end 10,000 too low.
        QTest::newRow("deleted twice") << "delete" << int(Delete) << "0 0 0 0" << true;
        QTest::newRow("edit of a deleted row") << "delete" << int(Edit) << "0 0 0 0" << true;
        // 10,000 edited to 30,000 elsewhere, then the 10,000 still on screen is deleted.
        QTest::newRow("deletion after an edit elsewhere") << "edit" << int(Delete) << "0 0 0 0" << false;
        // The total ends at the 20,000 now on the row. Taking the difference from the stale 10,000
        // would add only 10,000 to the 30,000 already counted and leave 40,000.
        QTest::newRow("edit after an edit elsewhere") << "edit" << int(Edit) << "20000 0 0 1" << false;
    }
    void staleCopiesDoNotMoveTotals()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, action);
        QFETCH(QString, moved);
        QFETCH(bool, refused);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        const Totals start = totals(custNo);
        TCustInfo cust = custInfo(custNo);
        Ledger counterA(*m_att, kClerk);
        auto otherAttachment = m_folder.attach();
        Ledger counterB(*otherAttachment, kClerk);
        const int id
            = counterA.InsertSales(cust, payInfo("10000 10000 0 0 0 0 0"), QDate(2024, 3, 5), "", "", false, false);
        // Taken before the other counter acts, so it still shows 10,000.
        const LedgerRow shownByA = ledgerRow(id);
        if (meanwhile == "delete")
            counterB.DeleteSales(ledgerRow(id));
        else
            counterB.UpdateSales(cust, payInfo("30000 30000 0 0 0 0 0", payInfoForEdit(ledgerRow(id))),
                                 QDate(2024, 3, 5), "", "", false);
        try {
            if (action == Delete)
                counterA.DeleteSales(shownByA);
            else
                counterA.UpdateSales(cust, payInfo("20000 20000 0 0 0 0 0", payInfoForEdit(shownByA)),
                                     QDate(2024, 3, 5), "", "", false);
            // Reached only when nothing was thrown, so a refusal that was expected but did not
            // come fails here.
            QVERIFY(!refused);
        } catch (const PostingRefused &e) {
            QVERIFY(refused);
            QCOMPARE(e.reason(), PostingRefused::RowMissing);
        }
        QCOMPARE(movement(start, totals(custNo)), moved);
        // The rule: the totals moved by exactly what the rows left hold.
        const Currency rowsSum
            = scalar("SELECT COALESCE(SUM(SSALEPAY), 0) FROM TB_SALES WHERE SCUSTIDNO = :ID", custNo).value<Currency>();
        QCOMPARE(totals(custNo).totAmount - start.totAmount, rowsSum);
    }

    // Another counter has deleted or changed the row (or deleted the customer for good) and not
    // committed yet; this counter's posting waits for it. Once it commits, this counter is told in the
    // program's own words, and the totals still equal the rows.
    void racingChangesAreRefusedInTheProgramsWords_data()
    {
        QTest::addColumn<QString>("meanwhile"); // "edit", "delete" or "delete customer"
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("refusal"); // -1: none
        QTest::newRow("delete while deleted") << "delete" << int(Delete) << int(PostingRefused::RowMissing);
        QTest::newRow("edit while deleted") << "delete" << int(Edit) << int(PostingRefused::RowMissing);
        // An uncommitted edit elsewhere only delays this counter. The row still exists afterwards,
        // so the action goes through and nothing is refused.
        QTest::newRow("delete while edited") << "edit" << int(Delete) << -1;
        QTest::newRow("edit while edited") << "edit" << int(Edit) << -1;
        QTest::newRow("sale while the customer is deleted")
            << "delete customer" << int(New) << int(PostingRefused::CustomerMissing);
    }
    void racingChangesAreRefusedInTheProgramsWords()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, action);
        QFETCH(int, refusal);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        const Totals start = totals(custNo);
        TCustInfo cust = custInfo(custNo);
        Ledger counterA(*m_att, kClerk);
        const int id
            = counterA.InsertSales(cust, payInfo("10000 10000 0 0 0 0 0"), QDate(2024, 3, 5), "", "", false, false);
        const LedgerRow shown = ledgerRow(id);

        auto otherAttachment = m_folder.attach();
        fb::Transaction other(*otherAttachment);
        other.start();
        // Written as plain statements because the transaction has to stay open while the first
        // counter tries its action. The edit touches only SBIGO, so no total has to move with it.
        const QStringList changes
            = meanwhile == "edit" ? QStringList {"UPDATE TB_SALES SET SBIGO = 'elsewhere' WHERE SALESIDNO = :ID"}
            : meanwhile == "delete"
            // The deleted row's totals go with it, as the other counter's deletion moves them.
            ? QStringList {"DELETE FROM TB_SALES WHERE SALESIDNO = :ID",
                           "UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT - 10000, ORDCNT = ORDCNT - 1 "
                           "WHERE CUSTOMERIDNO = :CUST"}
            : QStringList {"DELETE FROM TB_SALES WHERE SCUSTIDNO = :CUST",
                           "DELETE FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :CUST"};
        for (const QString &sql : changes) {
            fb::Statement change(other, sql);
            // Each statement names only the parameter it needs, so the binding follows the names
            // found in it.
            for (const QString &name : change.parameterNames())
                change.bind(name, name == "ID" ? id : custNo);
            change.execute();
        }

        int refused = -1;
        QString failure;
        // The action blocks until the other transaction ends, so it runs in a thread of its own
        // while this one commits. The lambda works on local variables by reference, and they may
        // not be read before the thread has finished. Until then this thread leaves m_att alone
        // too.
        std::unique_ptr<QThread> counter(QThread::create([&] {
            try {
                if (action == Delete)
                    counterA.DeleteSales(shown);
                else if (action == Edit)
                    counterA.UpdateSales(cust, payInfo("20000 20000 0 0 0 0 0", payInfoForEdit(shown)),
                                         QDate(2024, 3, 5), "", "", false);
                else
                    counterA.InsertSales(cust, payInfo("5000 5000 0 0 0 0 0"), QDate(2024, 3, 6), "", "", false,
                                         false);
            } catch (const PostingRefused &e) {
                refused = e.reason();
                failure = e.message();
            } catch (const AppError &e) {
                failure = e.message();
            }
        }));
        counter->start();
        // Still running after 300 ms means that it is waiting. If it had finished, the case would
        // not have tested a race at all.
        QVERIFY(!counter->wait(300)); // waits for the other counter's rows
        other.commit();
        QVERIFY(counter->wait(10000));
        QCOMPARE(refused, refusal);
        // Database errors come in English, so a message without Latin letters is one of the
        // program's own. Where no refusal is expected, no other error may have occurred either.
        if (refusal < 0)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        else
            QVERIFY2(!failure.contains(QRegularExpression("[A-Za-z]")), qPrintable(failure));
        // The customer is gone, so there are no totals to read; asking for them would end the run.
        // It is enough that the refused sale left no row.
        if (meanwhile == "delete customer") {
            QCOMPARE(scalar("SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = :ID", custNo).toInt(), 0);
            return;
        }
        const Currency rowsSum
            = scalar("SELECT COALESCE(SUM(SSALEPAY), 0) FROM TB_SALES WHERE SCUSTIDNO = :ID", custNo).value<Currency>();
        QCOMPARE(totals(custNo).totAmount - start.totAmount, rowsSum);
    }

    // A posting that finds its customer, or the change journal's head, held by another counter waits
    // without stopping the event loop: timers run (here one that lets the other counter go), the
    // notice brackets the wait, and a row held throughout refuses the posting after the lock wait.
    void waitingPostingKeepsTheEventLoopRunning_data()
    {
        QTest::addColumn<int>("releaseAfterMs"); // -1: held throughout
        QTest::addColumn<bool>("journalHead"); // else the customer's row
        QTest::newRow("let go while waiting") << 400 << false;
        QTest::newRow("held throughout") << -1 << false;
        QTest::newRow("journal's head let go while waiting") << 400 << true;
    }
    void waitingPostingKeepsTheEventLoopRunning()
    {
        QFETCH(int, releaseAfterMs);
        QFETCH(bool, journalHead);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        const Totals start = totals(custNo);
        TCustInfo cust = custInfo(custNo);
        // The journal is added only for this last data row, so the two before it run without one.
        // It stays in the database for the cases that follow.
        if (journalHead)
            data::addJournal(*m_att);
        auto otherAttachment = m_folder.attach();
        fb::Transaction other(*otherAttachment);
        other.start();
        if (journalHead) {
            // Another counter's change, its entry written, not yet committed.
            data::appendJournal(other, {data::JournalKind::LogIn, {}, {}, {}}, QStringLiteral("다른 점원"));
        } else {
            fb::Statement hold(other,
                               QStringLiteral("UPDATE TB_CUSTOMER SET MEMO1 = 'held' WHERE CUSTOMERIDNO = :ID"));
            hold.bind("ID", custNo);
            hold.execute();
        }

        int ticks = 0;
        // Its ticks count how often the event loop gets to run while the posting waits.
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(20);
        // InsertSales below runs on this same thread. The commit can only happen if the posting
        // lets events through, otherwise the row would stay held for the whole wait.
        if (releaseAfterMs >= 0)
            QTimer::singleShot(releaseAfterMs, [&] { other.commit(); });
        QList<bool> notices;
        Ledger ledger(*m_att, kClerk);
        ledger.setWaitNotice([&](bool waiting) { notices << waiting; });
        QElapsedTimer waited;
        waited.start();
        int refusal = -1;
        try {
            ledger.InsertSales(cust, payInfo("1000 1000 0 0 0 0 0"), QDate(2024, 3, 5), "", "", false, false);
        } catch (const PostingRefused &e) {
            refusal = e.reason();
        }
        const qint64 ms = waited.elapsed();
        // Exactly one notice at the start of the wait and one at its end, also when the posting is
        // refused, so that a hint on the screen does not stay up.
        QCOMPARE(notices, QList<bool>({true, false}));
        if (releaseAfterMs >= 0) {
            QCOMPARE(refusal, -1);
            // It cannot finish before the other counter lets go, and it has to notice soon after,
            // well before the wait would run out.
            QVERIFY2(ms >= releaseAfterMs && ms < 3000, qPrintable(QString::number(ms)));
            QCOMPARE(movement(start, totals(custNo)), QStringLiteral("1000 0 0 1"));
            if (journalHead)
                QCOMPARE(scalar("SELECT LIST(KIND, ' ') FROM (SELECT KIND FROM TB_JOURNAL ORDER BY SEQ)").toString(),
                         QStringLiteral("%1 %2").arg(int(data::JournalKind::LogIn)).arg(int(data::JournalKind::LedgerInsert)));
        } else {
            QCOMPARE(refusal, int(PostingRefused::CustomerBusy));
            // The wait lasts about five seconds before the posting gives up. The lower limit
            // leaves 100 ms for timer error, the upper one three seconds for a slow machine.
            QVERIFY2(ms >= 4900 && ms < 8000, qPrintable(QString::number(ms)));
            other.rollback();
            QCOMPARE(movement(start, totals(custNo)), QStringLiteral("0 0 0 0"));
        }
        // A third of the ticks due is enough on a busy machine. After 400 ms, 20 are due and 6 are
        // needed; a blocked loop would bring next to none.
        QVERIFY2(ticks >= ms / 20 / 3, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(ms)));
    }

    void postingForAMissingCustomerIsRefused()
    {
        TCustInfo nobody;
        // A number without a row behind it. That is not the same as number 0, which means "no
        // customer" and is accepted for a sale.
        nobody.CustNo = 999999;
        const int rowsBefore = scalar("SELECT COUNT(*) FROM TB_SALES").toInt();
        Ledger ledger(*m_att, kClerk);
        for (const QString &kind : {kSaleKind, kInpayKind, kPrepaidKind}) {
            try {
                post(ledger, kind, nobody, payInfo("1000 1000 0 0 0 0 0"), QDate(2024, 3, 5), "", "");
                QFAIL("a posting for nobody went through");
            } catch (const PostingRefused &e) {
                QCOMPARE(e.reason(), PostingRefused::CustomerMissing);
            }
        }
        // Counted over the whole table, so a row stored under any number would show.
        QCOMPARE(scalar("SELECT COUNT(*) FROM TB_SALES").toInt(), rowsBefore);
    }

    // Currency reaches 922,337,203,685,477 won; the columns would hold more, but a total beyond that
    // could never be read again by a list or a form.
    void postingBeyondTheReadableTotalsIsRefused_data()
    {
        QTest::addColumn<QString>("start"); // the customer's totals before the posting
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before"); // for an edit: the row as it was posted, else empty
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<bool>("refused");
        // Two of these make 1,800,000,000,000,000, about twice the largest amount, while one alone
        // still fits.
        const QString big = "900000000000000";
        const QString sale = big + " " + big + " 0 0 0 0 0";
        QTest::newRow("sale past the largest total") << "TOTAMOUNT = " + big << kSaleKind << "" << sale << true;
        // 22,337,203,685,477 + 900,000,000,000,000 is exactly the largest total of
        // 922,337,203,685,477, so this posting has to go through.
        QTest::newRow("sale up to the largest total")
            << "TOTAMOUNT = 22337203685477" << kSaleKind << "" << sale << false;
        QTest::newRow("receivable past the largest")
            << "MISUPAY = " + big << kSaleKind << "" << big + " 0 0 0 0 " + big + " 0" << true;
        QTest::newRow("deposit past the largest points")
            << "BONUSPOINT = " + big << kPrepaidKind << "" << "0 " + big + " 0 0 0 0 " + big << true;
        QTest::newRow("return below the smallest total")
            << "TOTAMOUNT = -" + big << kSaleKind << "" << "-" + big + " -" + big + " 0 0 0 0 0" << true;
        // The old and the new amount each fit, but the edit moves the total by their difference of
        // 1,800,000,000,000,000, which does not.
        QTest::newRow("edit of a return into a sale")
            << "TOTAMOUNT = 0" << kSaleKind << "-" + big + " -" + big + " 0 0 0 0 0" << sale << true;
        // This total is out of range before the posting starts, so it also has to be refused
        // without being read as a Currency.
        QTest::newRow("total beyond what the column holds")
            << "TOTAMOUNT = 92233720368547000" << kSaleKind << "" << sale << true;
    }
    void postingBeyondTheReadableTotalsIsRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, amounts);
        QFETCH(bool, refused);
        const int custNo = addCustomer(QDate(2024, 3, 1));
        TCustInfo cust = custInfo(custNo);
        Ledger ledger(*m_att, kClerk);
        // 0 means that there is no earlier row, and the action below is then a new posting.
        const int id = before.isEmpty() ? 0 : post(ledger, kind, cust, payInfo(before), QDate(2024, 3, 5), "", "");
        // Set after the first posting, which would otherwise have moved the total away from the
        // value under test.
        execute(QStringLiteral("UPDATE TB_CUSTOMER SET %1 WHERE CUSTOMERIDNO = %2").arg(start).arg(custNo));
        // As text: a total out of range must still be comparable.
        const QString totalsSql = "SELECT TOTAMOUNT || ' ' || MISUPAY || ' ' || BONUSPOINT || ' ' || ORDCNT "
                                  "FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :ID";
        const QString totalsBefore = scalar(totalsSql, custNo).toString();
        const QString rowsSql = "SELECT LIST(SALESIDNO || ':' || SSALEPAY || ':' || SMIPAY || ':' || SBONUSPOINT) "
                                "FROM TB_SALES WHERE SCUSTIDNO = :ID";
        const QString rowsBefore = scalar(rowsSql, custNo).toString();
        try {
            if (id)
                edit(ledger, kind, cust, payInfo(amounts, payInfoForEdit(ledgerRow(id))), QDate(2024, 3, 5), "", "");
            else
                post(ledger, kind, cust, payInfo(amounts), QDate(2024, 3, 5), "", "");
            QVERIFY2(!refused, "the posting went through");
            // Just one data row is expected to go through, and it ends exactly on the largest
            // total.
            QCOMPARE(totals(custNo).totAmount.toString(), QStringLiteral("922337203685477"));
        } catch (const PostingRefused &e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.reason(), PostingRefused::AmountOutOfRange);
            QCOMPARE(e.message(), QStringLiteral("금액이 너무 커서 처리하지 않았습니다."));
            // After a refusal the customer and the rows have to read the same, character for
            // character.
            QCOMPARE(scalar(totalsSql, custNo).toString(), totalsBefore);
            QCOMPARE(scalar(rowsSql, custNo).toString(), rowsBefore);
        }
    }

    // One "이월" row per balance; points and deposit move BONUSPOINT, the receivable MISUPAY, and a
    // deletion takes back exactly its own balance with its carried-over row.
    void openingBalancesPostAndDeleteLikeAnyRow()
    {
        const int custNo = addCustomer(QDate(2024, 3, 1));
        const Totals before = totals(custNo);
        Ledger ledger(*m_att, kClerk);
        OpeningBalances balances;
        balances.points = Currency::fromWhole(1000);
        balances.pointsAwarded = QDate(2023, 12, 24);
        balances.receivable = Currency::fromWhole(3000);
        balances.deposit = Currency::fromWhole(7000);
        // The numbers come back in the order points, deposit, receivable, and the deletions below
        // rely on that order.
        const QList<int> ids = ledger.InsertOpeningBalances(custNo, balances, QDate(2024, 3, 5), "직접 입력");
        QCOMPARE(ids.size(), 3);
        // Points and deposit share one balance: 1000 + 7000 = 8000. An opening balance is no
        // order, so the order count stays, and so does LASTORDER, although the rows are dated
        // later.
        QCOMPARE(movement(before, totals(custNo)), QStringLiteral("0 3000 8000 0"));
        QCOMPARE(totals(custNo).lastOrder, QDate(2024, 3, 1));
        QStringList carried;
        // Only points carry an award day. The other two have NULL there, shown as "-"; without
        // COALESCE the whole text would become NULL.
        for (int id : ids)
            carried << sql::rows(*m_att,
                                 "SELECT S.SGJONG || ' ' || O.BALANCE || ' ' || COALESCE(O.AWARDDAY, '-') || ' ' || "
                                 "S.SBIGO || ' ' || S.SDAMDANG AS T FROM TB_SALES S JOIN TB_CARRIEDOVER O "
                                 "ON O.SALESIDNO = S.SALESIDNO WHERE S.SALESIDNO = ?",
                                 {id})
                           .value(0)
                           .value("T")
                           .toString();
        QCOMPARE(carried,
                 (QStringList {"이월 P 2023-12-24 직접 입력 김점원", "이월 D - 직접 입력 김점원",
                               "이월 R - 직접 입력 김점원"}));

        // First the receivable goes, then the points. The deposit of 7000 stays in the balance it
        // shared with the points, which shows that each row takes back only its own part.
        ledger.DeleteSales(ledgerRow(ids[2]));
        QCOMPARE(movement(before, totals(custNo)), QStringLiteral("0 0 8000 0"));
        ledger.DeleteSales(ledgerRow(ids[0]));
        QCOMPARE(movement(before, totals(custNo)), QStringLiteral("0 0 7000 0"));
        // Only the deposit, at index 1, still has its carried-over row.
        for (int i : {0, 1, 2})
            QCOMPARE(scalar("SELECT COUNT(*) FROM TB_CARRIEDOVER WHERE SALESIDNO = ?", ids[i]).toInt(), i == 1 ? 1 : 0);

        // A balance that cannot be taken stores nothing.
        balances.receivable = Currency::fromWhole(-1);
        QVERIFY_THROWS_EXCEPTION(AppError, ledger.InsertOpeningBalances(custNo, balances, QDate(2024, 3, 5), "x"));
        QCOMPARE(movement(before, totals(custNo)), QStringLiteral("0 0 7000 0"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = ?", custNo).toInt(), 1);
    }

    void refusedDeletionKeepsRowAndTotals()
    {
        const int custNo = addCustomer(QDate(2024, 3, 1));
        TCustInfo cust = custInfo(custNo);
        Ledger ledger(*m_att, kClerk);
        const int id
            = ledger.InsertSales(cust, payInfo("10000 10000 0 0 0 0 500"), QDate(2024, 3, 5), "상품", "", false, false);
        const LedgerRow row = ledgerRow(id);
        {
            // The mark is committed on its own, so the trigger finds it when the deletion tries to
            // update the customer's totals.
            fb::Transaction tr(*m_att);
            tr.start();
            fb::Statement st(tr, "UPDATE TB_CUSTOMER SET MEMO1 = 'locked' WHERE CUSTOMERIDNO = :ID");
            st.bind("ID", custNo);
            st.execute();
            tr.commit();
        }
        const Totals before = totals(custNo);
        try {
            ledger.DeleteSales(row);
            QFAIL("the deletion went through");
        } catch (const fb::Error &e) {
            QVERIFY2(e.message().contains("refused by the test"), qPrintable(e.message()));
        }
        // The totals update is refused, so the removal of the row has to be undone as well.
        // Otherwise the total would still hold a sale that no row explains.
        QCOMPARE(salesRow(id).value("SALESIDNO").toInt(), id);
        QCOMPARE(movement(before, totals(custNo)), QStringLiteral("0 0 0 0"));
    }
};

// No window is needed, but an application object is: the waiting cases depend on timers and an
// event loop. The moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
