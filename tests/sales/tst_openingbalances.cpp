/*
 * Fills in the window for one customer's old balances through its widgets and checks what reaches
 * the receipt, the database and the customer list. Each test gets a fresh data module with a
 * single customer, number 5, whose totals are all zero. Results are read over a separate
 * connection, which sees only committed work. The refusal test checks the opposite: one message,
 * the window still open, nothing printed and no ledger row.
 */
#include "FormTest.h"
#include "LedgerCheck.h"
#include "MessageBox.h"
#include "Receipt.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmOpeningBalances.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using core::Currency;

// The one-customer window for balances from the old program, driven through its widgets.
class TestOpeningBalances : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    // A fixed day handed to the form, so that the check for a later award date and its message do
    // not depend on the clock.
    const QDate m_today {2024, 6, 15};

    // Selecting everything first makes the keys replace what the field holds. An empty text sends
    // no key at all, so the field then keeps its content.
    static void type(TFrmOpeningBalances &form, const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(&form, name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    // Runs before each test and again before each data row, so no posting carries over to the
    // next.
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        sql::exec(*m_db->folder.attach(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARDNO, TOTAMOUNT, "
                  "MISUPAY, BONUSPOINT, ORDCNT) VALUES (5, '실버', '홍길동', '0000005', 0, 0, 0, 0)");
    }
    void cleanup() { m_db.reset(); }

    void postsTheBalancesAndTheCounterShowsThem()
    {
        // The callback writes to these two by reference, so they are declared before the form and
        // outlive it.
        TPrnInfo printed;
        QString goodsLine;
        TFrmOpeningBalances form(
            m_db->dm(), 5, QStringLiteral("관리자"),
            [&](const TPrnInfo &info, const QString &goodsName) {
                printed = info;
                goodsLine = goodsName;
            },
            nullptr, m_today);
        form.show();
        QCOMPARE(child<QLineEdit>(&form, "dspCustName")->text(), QStringLiteral("홍길동"));
        child<QCheckBox>(&form, "chkPrintReceipt")->setChecked(true);
        keepRendering(form, "openingbalances.png");
        type(form, "edtPoints", "1,500");
        type(form, "edtPointsAwarded", "2023-01-02");
        type(form, "edtDeposit", "10000");
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnOk")->click();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(goodsLine, QStringLiteral("잔액 이월"));
        QCOMPARE(printed.FCarriedPoints, Currency::fromWhole(1500));
        QCOMPARE(printed.FCarriedDeposit, Currency::fromWhole(10000));
        QCOMPARE(printed.FCarriedMisu, Currency());
        // The deposit counts into the same balance as the points: 1500 + 10000 = 11500. The
        // customer list must show the same sum below.
        QCOMPARE(printed.FBonusPoint, Currency::fromWhole(11500));
        QCOMPARE(printed.FDamdang, QStringLiteral("관리자"));

        auto db = m_db->folder.attach();
        QVERIFY(sales::checkLedger(*db).clean());
        // Each balance entered has a ledger row of its own, and the receivable, left blank, has
        // none. Only the points carry an award day; COALESCE turns the missing one into a dash,
        // because a null would make the whole joined text null. The inner select sorts the rows to
        // give LIST a fixed order.
        QCOMPARE(sql::scalar(*db,
                             "SELECT LIST(S.SGJONG || ' ' || O.BALANCE || ' ' || COALESCE(O.AWARDDAY, '-') || ' ' "
                             "|| S.SBIGO, '; ') FROM (SELECT * FROM TB_SALES ORDER BY SALESIDNO) S "
                             "JOIN TB_CARRIEDOVER O ON O.SALESIDNO = S.SALESIDNO")
                     .toString(),
                 QStringLiteral("이월 P 2023-01-02 직접 입력; 이월 D - 직접 입력"));
        // The data module has to read its lists again before it can show the new totals.
        QVERIFY(m_db->dm().reopenCustomerAndLedger());
        data::Dataset &list = m_db->dm().dtCustomer();
        QVERIFY(list.locate(QStringLiteral("CUSTOMERIDNO"), 5));
        QCOMPARE(list.value(QStringLiteral("BONUSPOINT")).value<Currency>(), Currency::fromWhole(11500));
        // Carrying balances over does not count as an order.
        QCOMPARE(list.value(QStringLiteral("ORDCNT")).toInt(), 0);
    }

    void refusesWhatCannotBeTaken_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << "edtPoints"
                                 << ""
                                 << "이월할 잔액을 입력하세요.";
        QTest::newRow("no amount") << "edtReceivable"
                                   << "abc"
                                   << "\"abc\"은(는) 금액이 아닙니다.";
        QTest::newRow("negative")
            << "edtDeposit"
            << "-10"
            << "이월 잔액(적립금, 미수금, 선불금)은 0부터 99,999,999까지 원 단위로 입력할 수 있습니다.";
        QTest::newRow("no date") << "edtPointsAwarded"
                                 << "2023-13-01"
                                 << "적립일 \"2023-13-01\"은(는) 날짜가 아닙니다. (yyyy-MM-dd)";
        // One day after the fixed day, the smallest step that has to be refused.
        QTest::newRow("awarded later") << "edtPointsAwarded"
                                       << "2024-06-16"
                                       << "적립일(2024-06-16)은 이월하는 날(2024-06-15)보다 늦을 수 없습니다.";
    }
    void refusesWhatCannotBeTaken()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        bool printed = false;
        TFrmOpeningBalances form(
            m_db->dm(), 5, QStringLiteral("관리자"), [&](const TPrnInfo &, const QString &) { printed = true; },
            nullptr, m_today);
        form.show();
        // With the receipt ticked, a callback that never ran shows that the refusal came before
        // printing.
        child<QCheckBox>(&form, "chkPrintReceipt")->setChecked(true);
        // Supplies a valid amount of points, so that the date is the only thing left to refuse and
        // not the missing balance.
        if (field == QLatin1String("edtPointsAwarded"))
            type(form, "edtPoints", "100");
        type(form, qPrintable(field), typed);
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnOk")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("잔액 이월"));
        QCOMPARE(boxes.shown()[0].text, message);
        QVERIFY(form.isVisible());
        QVERIFY(!printed);
        QCOMPARE(sql::scalar(*m_db->folder.attach(), "SELECT COUNT(*) FROM TB_SALES").toInt(), 0);
    }
};

QTEST_MAIN(TestOpeningBalances)
#include "tst_openingbalances.moc"
