#include "Ledger.h"
#include "PointRates.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sales;

// Thousands of postings, edits and deletions from two counters on one database, some made from copies
// that the other counter has since changed: afterwards every customer's totals equal the sums over its
// ledger rows, checked here in SQL of the test's own.
class TestLedgerWalk : public QObject
{
    Q_OBJECT

    TestFolder m_folder;

    static QString disagreements(fb::Attachment &db)
    {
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

private slots:
    void totalsAlwaysEqualTheLedger()
    {
        m_folder.createDatabase();
        auto counterA = m_folder.attach();
        auto counterB = m_folder.attach();
        logInInfo().FUserName = QStringLiteral("점원");
        // Rates with halves, so that earned points end in .5 now and then.
        const PointRates rates {{1.5, 2.5, 0.5}, {3.5, 1.5, 2}, {5, 4.5, 1}, {7.5, 6, 3}};
        const QStringList grades {"실버", "골드", "VIP", "VVIP"};
        QList<int> customers;
        for (int i = 1; i <= 6; ++i) {
            sql::exec(*counterA, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (?, ?, '손님')",
                      {i, grades[i % 4]});
            customers << i;
        }

        QRandomGenerator random(20261215);
        Ledger ledgers[] = {Ledger(*counterA), Ledger(*counterB)};
        const QString kinds[] = {kSaleKind, kInpayKind, kPrepaidKind};
        // Copies of rows as a counter's screen showed them, acted on later.
        QList<LedgerRow> shown;
        int refused = 0;
        auto wholeWon
            = [&](int max) { return Currency::fromWhole(random.bounded(max) * (random.bounded(4) ? 10 : 1)); };

        for (int step = 0; step < 2000; ++step) {
            Ledger &ledger = ledgers[random.bounded(2)];
            const int action = random.bounded(10);
            try {
                if (action < 5 || shown.isEmpty()) {
                    const QString kind = kinds[random.bounded(3)];
                    TCustInfo cust;
                    cust.CustNo = customers[random.bounded(customers.size())];
                    SetCustPointRate(cust, rates, grades[cust.CustNo % 4]);
                    TPayInfo pay;
                    pay.CashPay = wholeWon(3000);
                    pay.CardPay = wholeWon(2000);
                    pay.EtcPay = random.bounded(3) ? Currency() : wholeWon(500);
                    pay.UsePoint = random.bounded(3) ? Currency() : wholeWon(100);
                    pay.MiPay
                        = kind == kInpayKind ? -(pay.CashPay + pay.CardPay + pay.EtcPay + pay.UsePoint) : wholeWon(200);
                    pay.Salepay = pay.CashPay + pay.CardPay + pay.EtcPay + pay.UsePoint + pay.MiPay;
                    pay.BonusPoint = kind == kPrepaidKind ? pay.CashPay + pay.CardPay + pay.EtcPay
                                                          : earnedPoints(cust, pay.CashPay, pay.CardPay, pay.EtcPay);
                    const QDate date = QDate(2024, 1, 1).addDays(random.bounded(365));
                    int id = 0;
                    if (kind == kSaleKind)
                        id = ledger.InsertSales(cust, pay, date, "상품", "", false, false);
                    else if (kind == kInpayKind)
                        id = ledger.InsertInpay(cust, pay, date, "", false);
                    else
                        id = ledger.InsertPrepaid(cust, pay, date, "", false);
                    const QVariantMap r
                        = sql::rows(*counterA, "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {id}).first();
                    shown << LedgerRow {id,
                                        cust.CustNo,
                                        kind,
                                        r["SDATETIME"].toDateTime(),
                                        r["SSALEPAY"].value<Currency>(),
                                        r["SMIPAY"].value<Currency>(),
                                        r["SBONUSPOINT"].value<Currency>(),
                                        r["SUSEPOINT"].value<Currency>()};
                } else {
                    const LedgerRow row = shown.takeAt(random.bounded(shown.size()));
                    if (action < 8) {
                        TCustInfo cust;
                        cust.CustNo = row.CustNo;
                        SetCustPointRate(cust, rates, grades[cust.CustNo % 4]);
                        TPayInfo pay = payInfoForEdit(row);
                        pay.Salepay = wholeWon(5000);
                        pay.CashPay = pay.Salepay;
                        pay.UsePoint = wholeWon(50);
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
                        if (random.bounded(2))
                            shown << row;
                    } else {
                        ledger.DeleteSales(row);
                        if (random.bounded(4) == 0)
                            shown << row; // a second counter still shows it
                    }
                }
            } catch (const PostingRefused &e) {
                QCOMPARE(e.reason(), PostingRefused::RowMissing);
                ++refused;
            }
        }
        QVERIFY2(refused > 0, "no stale copy was ever acted on");
        QVERIFY(sql::scalar(*counterA, "SELECT COUNT(*) FROM TB_SALES").toInt() > 100);
        const QString wrong = disagreements(*counterB);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(sql::scalar(*counterA,
                             "SELECT COUNT(*) FROM TB_SALES S WHERE NOT EXISTS "
                             "(SELECT 1 FROM TB_CUSTOMER C WHERE C.CUSTOMERIDNO = S.SCUSTIDNO)")
                     .toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestLedgerWalk)
#include "tst_ledgerwalk.moc"
