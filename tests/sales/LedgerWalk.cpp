/*
 * Plays a seeded random series of postings, edits and deletions against a ledger, and checks with
 * separate SQL that the customers' totals still match their rows. Customers are added first,
 * numbered from 1, because the steps draw customer numbers without looking them up. Each step
 * works from m_shown, a list of row copies taken when the rows were posted. Some copies go back on
 * the list after their row was edited or deleted, so later steps act on stale data. The two free
 * functions read the database and can be run after any step.
 */
#include "LedgerWalk.h"

#include "Customers.h"
#include "PointRates.h"
#include "Sql.h"
#include "fb/Attachment.h"

using core::Currency;

using namespace sales;

namespace {

// Rates with halves, so that earned points end in .5 now and then.
const PointRates kRates {{1.5, 2.5, 0.5}, {3.5, 1.5, 2}, {5, 4.5, 1}, {7.5, 6, 3}};
// Indexed by customer number modulo 4, both when the customer is stored and when customer()
// rebuilds it, so the two agree on the grade. Customer 1 is 골드 and customer 4 is 실버.
const QStringList kGrades {"실버", "골드", "VIP", "VVIP"};

// Builds the customer from its number alone, without reading the database; this holds only while
// addCustomers() gives out grades by the same rule.
TCustInfo customer(int custNo)
{
    TCustInfo cust;
    cust.CustNo = custNo;
    SetCustPointRate(cust, kRates, kGrades[custNo % 4]);
    return cust;
}

} // namespace

void LedgerWalk::addCustomers(fb::Attachment &db, int count)
{
    for (int i = 1; i <= count; ++i) {
        const int custNo = sql::addCustomer(db, {{"GROUPNAME", kGrades[i % 4]}, {"CUSTNAME", QStringLiteral("손님")}});
        // step() draws numbers from 1 to m_customers, so a gap or a different start would post to
        // customers that do not exist.
        if (custNo != i)
            qFatal("the walk's customers are numbered from 1 on a fresh database, not %d", custNo);
    }
}

// customers must not exceed the count given to addCustomers(), and must be at least 1 for step()
// to have a number to draw.
LedgerWalk::LedgerWalk(int customers, quint32 seed)
    : m_customers(customers)
    , m_random(seed)
{
}

// Actions 0 to 4 post a new row, 5 to 7 edit and 8 to 9 delete. With no copies left to act on, the
// step posts whatever was drawn.
void LedgerWalk::step(Ledger &ledger, fb::Attachment &reader)
{
    static const QString kinds[] = {kSaleKind, kInpayKind, kPrepaidKind};
    // Draws 0 to max - 1 and, three times in four, multiplies it by ten: a max of 200 gives at
    // most 199 or 1990.
    auto wholeWon
        = [this](int max) { return Currency::fromWhole(m_random.bounded(max) * (m_random.bounded(4) ? 10 : 1)); };
    const int action = m_random.bounded(10);
    try {
        if (action < 5 || m_shown.isEmpty()) {
            const QString kind = kinds[m_random.bounded(3)];
            TCustInfo cust = customer(1 + m_random.bounded(m_customers));
            TPayInfo pay;
            pay.CashPay = wholeWon(3000);
            pay.CardPay = wholeWon(2000);
            pay.EtcPay = m_random.bounded(3) ? Currency() : wholeWon(500);
            pay.UsePoint = m_random.bounded(3) ? Currency() : wholeWon(100);
            // An inpay lowers the debt by what was paid, so its Salepay below comes to zero: cash
            // 300 and card 200 give MiPay -500. For the other kinds MiPay is a new debt and adds
            // to Salepay.
            pay.MiPay = kind == kInpayKind ? -(pay.CashPay + pay.CardPay + pay.EtcPay + pay.UsePoint) : wholeWon(200);
            pay.Salepay = pay.CashPay + pay.CardPay + pay.EtcPay + pay.UsePoint + pay.MiPay;
            // A prepaid amount becomes points in full, without the grade's rate.
            pay.BonusPoint = kind == kPrepaidKind ? pay.CashPay + pay.CardPay + pay.EtcPay
                                                  : earnedPoints(cust, pay.CashPay, pay.CardPay, pay.EtcPay);
            const QDate date = QDate(2024, 1, 1).addDays(m_random.bounded(365));
            int id = 0;
            if (kind == kSaleKind)
                id = ledger.InsertSales(cust, pay, date, "상품", "", false, false);
            else if (kind == kInpayKind)
                id = ledger.InsertInpay(cust, pay, date, "", false);
            else
                id = ledger.InsertPrepaid(cust, pay, date, "", false);
            // The copy takes what the database stored, not what pay held. The posting must already
            // be visible to reader, as first() needs a row.
            const QVariantMap r = sql::rows(reader, "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {id}).first();
            m_shown << LedgerRow {id,
                                  cust.CustNo,
                                  kind,
                                  r["SDATETIME"].toDateTime(),
                                  r["SSALEPAY"].value<Currency>(),
                                  r["SMIPAY"].value<Currency>(),
                                  r["SBONUSPOINT"].value<Currency>(),
                                  r["SUSEPOINT"].value<Currency>()};
            return;
        }
        // Taken off the list before the ledger is called, so a copy that gets refused is not tried
        // again. It returns only where it is appended below.
        const LedgerRow row = m_shown.takeAt(m_random.bounded(m_shown.size()));
        if (action < 8) {
            TCustInfo cust = customer(row.CustNo);
            TPayInfo pay = payInfoForEdit(row);
            pay.Salepay = wholeWon(5000);
            pay.CashPay = pay.Salepay;
            pay.UsePoint = wholeWon(50);
            // The same sign rule as for a new inpay: the debt falls by the cash paid.
            pay.MiPay = row.kind == kInpayKind ? -pay.CashPay : wholeWon(100);
            pay.BonusPoint = earnedPoints(cust, pay.CashPay, {}, {});
            const QDate date = row.dateTime.date();
            if (row.kind == kSaleKind)
                ledger.UpdateSales(cust, pay, date, "고침", "", false);
            else if (row.kind == kInpayKind)
                ledger.UpdateInpay(cust, pay, date, "", false);
            else
                ledger.UpdatePrepaid(cust, pay, date, "", false);
            // The screen now shows the edit (or, half the time, still the old copy).
            if (m_random.bounded(2))
                m_shown << row;
        } else {
            ledger.DeleteSales(row);
            if (m_random.bounded(4) == 0)
                m_shown << row; // a second counter still shows it
        }
    } catch (const PostingRefused &e) {
        // A missing row is the expected result of acting on a copy whose row was deleted earlier.
        // Other refusals would mean the walk itself went wrong, so they end it.
        if (e.reason() != PostingRefused::RowMissing)
            throw;
        ++m_refused;
    }
}

QString ledgerDisagreements(fb::Attachment &db)
{
    // COALESCE gives customers without rows a zero to compare with. Sale amounts are rounded row
    // by row before adding, so two rows of 10.4 count as 20, not 21. Points are earned minus used,
    // and only '판매' rows count as orders.
    const auto rows = sql::rows(
        db,
        "SELECT C.CUSTOMERIDNO, C.TOTAMOUNT, C.MISUPAY, C.BONUSPOINT, C.ORDCNT, "
        "(SELECT COALESCE(SUM(ROUND(S.SSALEPAY, 0)), 0) FROM TB_SALES S WHERE S.SCUSTIDNO = C.CUSTOMERIDNO) AS T, "
        "(SELECT COALESCE(SUM(S.SMIPAY), 0) FROM TB_SALES S WHERE S.SCUSTIDNO = C.CUSTOMERIDNO) AS M, "
        "(SELECT COALESCE(SUM(S.SBONUSPOINT - S.SUSEPOINT), 0) FROM TB_SALES S "
        "  WHERE S.SCUSTIDNO = C.CUSTOMERIDNO) AS B, "
        "(SELECT COUNT(*) FROM TB_SALES S WHERE S.SCUSTIDNO = C.CUSTOMERIDNO AND S.SGJONG = '판매') AS O "
        "FROM TB_CUSTOMER C");
    QStringList out;
    for (const QVariantMap &r : rows) {
        const bool same = r["TOTAMOUNT"].value<Currency>() == r["T"].value<Currency>()
            && r["MISUPAY"].value<Currency>() == r["M"].value<Currency>()
            && r["BONUSPOINT"].value<Currency>() == r["B"].value<Currency>()
            && r["ORDCNT"].toLongLong() == r["O"].toLongLong();
        // Each pair is the stored total, then the sum over the rows, in the order amount, debt,
        // points, orders: "500/400" means the customer record holds 100 too much.
        if (!same)
            out << QStringLiteral("customer %1: %2/%3 %4/%5 %6/%7 %8/%9")
                       .arg(r["CUSTOMERIDNO"].toInt())
                       .arg(r["TOTAMOUNT"].value<Currency>().toString(), r["T"].value<Currency>().toString(),
                            r["MISUPAY"].value<Currency>().toString(), r["M"].value<Currency>().toString(),
                            r["BONUSPOINT"].value<Currency>().toString(), r["B"].value<Currency>().toString(),
                            r["ORDCNT"].toString(), r["O"].toString());
    }
    return out.join(QLatin1Char('\n'));
}

// ledgerDisagreements() starts from the customers, so it cannot see rows whose customer is gone;
// this count covers them.
int orphanRows(fb::Attachment &db)
{
    return sql::scalar(db,
                       "SELECT COUNT(*) FROM TB_SALES S WHERE NOT EXISTS "
                       "(SELECT 1 FROM TB_CUSTOMER C WHERE C.CUSTOMERIDNO = S.SCUSTIDNO)")
        .toInt();
}
