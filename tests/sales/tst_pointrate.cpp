/*
 * Drives the point rate form through its edits and buttons, then reads TB_POINTRATE back to see
 * what was really stored. Every test starts with a new data module from init(). The form tests
 * keep the form in an inner block, so it is destroyed before storedRates() looks at the table. The
 * last test skips the form: it inserts rates and a customer directly and checks what
 * sales::custInfoOf makes of them.
 */
#include "Currency.h"
#include "CustomerHandOver.h"
#include "DbEdit.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TFrmPointRate.h"
#include "TestFolder.h"
#include "fb/Statement.h"

#include <QPushButton>
#include <QTest>

using core::Currency;
using data::Dataset;

namespace {

// Flattens the table to NUM followed by the rates of each row, in column order. A second row would
// lengthen the list and a missing one would empty it, so comparing with row(1, ...) also proves
// that exactly one row exists.
QList<Currency> storedRates(TDm &dm)
{
    fb::Transaction tr(dm.Database());
    fb::TransactionScope scope(tr);
    fb::Statement st(tr, "SELECT * FROM TB_POINTRATE");
    st.execute();
    QList<Currency> rates;
    while (st.next()) {
        rates << Currency::fromWhole(st.value("NUM").toInt());
        // Column 0 is NUM, already taken above. A null becomes -1, outside the 0 to 100 a rate may
        // have, so it cannot pass for a stored zero.
        for (int i = 1; i < st.columnCount(); ++i)
            rates << (st.value(i).isNull() ? Currency::fromWhole(-1) : st.value(i).value<Currency>());
    }
    return rates;
}

QList<Currency> row(int num, QList<Currency> rates)
{
    rates.prepend(Currency::fromWhole(num));
    return rates;
}

// For rates with decimals such as 1.5, which fromWhole cannot express.
Currency rate(const char *text)
{
    Currency c;
    Currency::parse(QLatin1String(text), &c);
    return c;
}

} // namespace

class TestPointRate : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    // The edits are numbered from 1 in the order of the rate columns: cash, card and other for
    // silver, then gold, VIP and VVIP. Edit 5 is thus gold card, and edit n matches index n - 1 of
    // an expected list.
    DbEdit *edit(TFrmPointRate &form, int n) { return form.findChild<DbEdit *>(QStringLiteral("DBEdit%1").arg(n)); }

private slots:
    // QTest calls init and cleanup around each data row as well as each plain test, so no row
    // works on the data module of the one before.
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    void cleanup() { m_db.reset(); }

    void firstOpeningStoresFivePercentEvenWhenCancelled()
    {
        {
            TFrmPointRate form(m_db->dm());
            QCOMPARE(form.windowTitle(), QStringLiteral("포인트 적립율 설정"));
            QCOMPARE(edit(form, 1)->text(), QStringLiteral("5.00"));
            QCOMPARE(edit(form, 12)->field(), QStringLiteral("VVIPETC"));
            // The 9 is typed but never applied; the stored rates below must still be twelve fives,
            // written by opening the form and kept despite the cancel.
            QTest::keyClicks(edit(form, 4), QStringLiteral("9"));
            form.findChild<QPushButton *>("btnCancel")->click();
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        QCOMPARE(storedRates(m_db->dm()), row(1, QList<Currency>(12, Currency::fromWhole(5))));
    }

    void appliedRatesAreStoredAndAClearedOneBecomesZero()
    {
        {
            TFrmPointRate form(m_db->dm());
            form.show();
            edit(form, 1)->setFocus();
            edit(form, 1)->selectAll();
            QTest::keyClicks(edit(form, 1), QStringLiteral("1.5"));
            QTest::keyClick(edit(form, 1), Qt::Key_Return); // Enter moves on
            QCOMPARE(form.focusWidget(), edit(form, 2));
            // Emptying edit 11 must store 0 rather than null, which storedRates() would report as
            // -1; it is index 10 of the expected list.
            edit(form, 11)->selectAll();
            QTest::keyClick(edit(form, 11), Qt::Key_Delete);
            // Must exist before the click, so that a box raised by the click is caught in shown().
            MessageBox::Script boxes;
            form.findChild<QPushButton *>("btnOk")->click();
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QList<Currency> expected(12, Currency::fromWhole(5));
        expected[0] = rate("1.5");
        expected[10] = Currency();
        QCOMPARE(storedRates(m_db->dm()), row(1, expected));
    }

    // A rate is a percentage from 0.00 to 100.00; anything else keeps the screen open and stores nothing.
    void ratesArePercentages_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusedAs"); // empty when the rate is taken
        // The refused rows spread over all four grades and all three payment kinds, so the label
        // in the message shows that the right edit was named. 100.01 and -0.01 are the nearest
        // two-decimal values outside the range, 100 and 0 the limits themselves.
        QTest::newRow("-10,000,000") << 1 << "-10000000" << "실버 고객 현금";
        QTest::newRow("21,474,836") << 5 << "21474836" << "골드 고객 카드";
        QTest::newRow("just above 100") << 9 << "100.01" << "VIP 고객 기타";
        QTest::newRow("just below 0") << 12 << "-0.01" << "VVIP 고객 기타";
        QTest::newRow("100") << 12 << "100" << "";
        QTest::newRow("0") << 1 << "0" << "";
    }
    void ratesArePercentages()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusedAs);
        QList<Currency> expected(12, Currency::fromWhole(5));
        {
            TFrmPointRate form(m_db->dm());
            form.show();
            // Keyboard focus is only given in an active window, and the refusal is checked by
            // where the focus ends up.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            edit(form, field)->setFocus();
            edit(form, field)->selectAll();
            QTest::keyClicks(edit(form, field), typed);
            MessageBox::Script boxes;
            form.findChild<QPushButton *>("btnOk")->click();
            if (refusedAs.isEmpty()) {
                QVERIFY(boxes.shown().isEmpty());
                QCOMPARE(form.result(), int(QDialog::Accepted));
                // Only the edited rate changes: field 12 with "100" sets index 11 and leaves the
                // other eleven at 5.
                expected[field - 1] = rate(qPrintable(typed));
            } else {
                QCOMPARE(boxes.shown().size(), 1);
                QCOMPARE(boxes.shown()[0].caption, QStringLiteral("적립율 확인"));
                // Only the beginning of the text is compared: the range message, then the label of
                // the refused edit.
                QVERIFY2(boxes.shown()[0].text.startsWith(
                             QStringLiteral("적립율은 0.00부터 100.00까지(%) 입력할 수 있습니다.\r\n") + refusedAs),
                         qPrintable(boxes.shown()[0].text));
                QVERIFY(form.isVisible());
                QCOMPARE(form.focusWidget(), edit(form, field));
                form.findChild<QPushButton *>("btnCancel")->click();
            }
        }
        QCOMPARE(storedRates(m_db->dm()), row(1, expected));
    }

    void closingAnyOtherWayStoresNothing()
    {
        {
            TFrmPointRate form(m_db->dm());
            form.show();
            edit(form, 7)->selectAll();
            QTest::keyClicks(edit(form, 7), QStringLiteral("3"));
            QTest::keyClick(&form, Qt::Key_Escape);
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(storedRates(m_db->dm()), row(1, QList<Currency>(12, Currency::fromWhole(5))));
        // The dataset belongs to the data module and outlives the form, so Escape must not leave
        // it in the middle of an edit.
        QCOMPARE(m_db->dm().dtPointRate().state(), Dataset::State::Browse);
    }

    // What a sales form is handed for the current customer: the rates of the grade, compared exactly.
    void handOverTakesTheGradesRates_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("etc");
        // All twelve rates differ, so a mix-up of grade or payment kind would show in the figures.
        QTest::newRow("실버") << "실버" << 1.0 << 2.0 << 3.0;
        QTest::newRow("골드") << "골드" << 4.0 << 5.0 << 6.0;
        QTest::newRow("VIP") << "VIP" << 7.0 << 8.0 << 9.5;
        QTest::newRow("VVIP") << "VVIP" << 10.0 << 11.0 << 12.25;
        // Grade names match by exact case; a name that matches none gets zero rates rather than
        // those of some default grade.
        QTest::newRow("lower-case vip") << "vip" << 0.0 << 0.0 << 0.0;
        QTest::newRow("empty") << "" << 0.0 << 0.0 << 0.0;
    }
    void handOverTakesTheGradesRates()
    {
        QFETCH(QString, grade);
        QFETCH(double, cash);
        QFETCH(double, card);
        QFETCH(double, etc);
        fb::Transaction tr(m_db->dm().Database());
        {
            fb::TransactionScope scope(tr);
            // Without a column list the values follow the table's order: NUM first, then the
            // twelve rates.
            fb::Statement(tr, "INSERT INTO TB_POINTRATE VALUES (1, 1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10, 11, 12.25)")
                .execute();
            fb::Statement c(tr,
                            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CARDNO, CUSTNAME, BONUSPOINT, "
                            "ISSUEDCNT) VALUES (5, :G, '0000042', '박민수', 1500, 3)");
            c.bind("G", grade);
            c.execute();
            // Committed before the datasets open, so that both rows are there for them to read.
            scope.commit();
        }
        m_db->dm().dtPointRate().open();
        m_db->dm().reopenCustomerAndLedger();
        const TCustInfo info = sales::custInfoOf(m_db->dm().dtCustomer(), m_db->dm().dtPointRate());
        QCOMPARE(info.CustNo, 5);
        QCOMPARE(info.CardNo, QStringLiteral("0000042"));
        QCOMPARE(info.CustName, QStringLiteral("박민수"));
        QCOMPARE(info.CashRate, cash);
        QCOMPARE(info.CreditcardRate, card);
        QCOMPARE(info.EtcRate, etc);
        // The inserted customer has no last order date, which must arrive as an invalid date.
        QVERIFY(!info.LastOrdDate.isValid());
        QCOMPARE(info.orgBonusPoint, Currency::fromWhole(1500));
        QCOMPARE(info.PetIssueCnt, qint16(3));
    }
};

QTEST_MAIN(TestPointRate)
#include "tst_pointrate.moc"
