/*
 * Drives the sale, payment and deposit forms with amounts at and beyond what the money fields and
 * the points can hold. Each data row sets a point rate, types or pastes an amount and presses the
 * posting button. It then compares the message boxes, the stored ledger rows and, after a refusal,
 * the customer totals. One generic routine serves all three forms, which differ only in the driver
 * type and the widget names.
 */
#include "CounterFixture.h"
#include "TFrmCustInpay.h"
#include "TFrmCustPrepaidInpay.h"
#include "TFrmSimpleSales.h"

#include <QClipboard>

// The limits of money at the counter: what a posting form refuses, what it stores, and that a refusal
// leaves the form working.
class TestMoneyLimits : public QObject
{
    Q_OBJECT

    std::unique_ptr<Counter> m_counter;

private slots:
    // A rate of 5 means 5 percent: 123456789012 gives 6172839450.6 points, stored rounded as
    // 6172839451, and a return of -5000 gives -250. A payment lowers the sixth number of the row
    // by the amount in the second.
    void limits_data()
    {
        QTest::addColumn<int>("kind"); // 0 sale, 1 payment, 2 deposit
        QTest::addColumn<QString>("cashRate"); // the silver cash rate stored, before rates had limits
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("shown"); // what the amount field holds afterwards
        QTest::addColumn<QStringList>("boxes"); // typing first, then posting
        QTest::addColumn<QStringList>("rows");
        const QString digits10000(10000, QLatin1Char('9'));
        const QStringList none;
        const QString range = QStringLiteral("입력 범위 초과"), refused = QStringLiteral("오류 메세지");
        // clang-format off
        QTest::newRow("sale: points beyond money at an old rate") << 0 << "21474836" << "999999999999" << "" << 999999999999.0 << QStringList {refused} << none;
        // 999999999999 at a rate of 21474836 percent would be about 2.1e17 points. The amount
        // itself is within the field's range, so the only box comes from posting.
        QTest::newRow("payment: points beyond money at an old rate") << 1 << "21474836" << "999999999999" << "" << 999999999999.0 << QStringList {refused} << none;
        // The 13th digit is refused with a box, the first twelve stay in the field, and posting
        // then stores them.
        QTest::newRow("sale: 13 digits typed") << 0 << "5" << "1234567890123" << "" << 123456789012.0 << QStringList {range} << QStringList {"123456789012 123456789012 0 0 0 0 6172839451"};
        // The refused paste leaves the field at 0, so pressing the button brings a second box
        // about the amount.
        QTest::newRow("sale: 10,000 digits pasted") << 0 << "5" << "" << digits10000 << 0.0 << QStringList {range, "금액 확인"} << none;
        QTest::newRow("payment: 13 digits typed") << 1 << "5" << "1234567890123" << "" << 123456789012.0 << QStringList {range} << QStringList {"0 123456789012 0 0 0 -123456789012 6172839451"};
        QTest::newRow("deposit: 10,000 digits pasted after 7") << 2 << "5" << "7" << digits10000 << 7.0 << QStringList {range} << QStringList {"0 7 0 0 0 0 7"};
        QTest::newRow("sale: a return") << 0 << "5" << "-5000" << "" << -5000.0 << none << QStringList {"-5000 -5000 0 0 0 0 -250"};
        QTest::newRow("deposit: a correction") << 2 << "5" << "-5000" << "" << -5000.0 << none << QStringList {"0 -5000 0 0 0 0 -5000"};
        // clang-format on
    }
    void limits()
    {
        QFETCH(int, kind);
        QFETCH(QString, cashRate);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(double, shown);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, rows);
        // Every data row gets a fresh Counter, since the comparison below covers the complete list
        // of ledger rows.
        m_counter = std::make_unique<Counter>();
        Counter &c = *m_counter;
        c.exec("UPDATE TB_POINTRATE SET SILVERCASH = ?", {cashRate.toLongLong()});
        // The rate was changed directly in the table, so the data set has to be reopened to read
        // it.
        c.dm().dtPointRate().reopen();
        const QString totals = c.totals();

        // The form type is a template parameter here. A failing check returns from the lambda
        // only, which is enough because nothing follows the call.
        const auto run = [&](auto &f, const char *field, const char *button) {
            f.show();
            TNumFloatEdit *amount = f.num(field);
            amount->setFocus();
            // Has to exist before the first key, because a box can appear while typing as well as
            // on posting.
            MessageBox::Script shownBoxes;
            f.type(typed);
            if (!pasted.isEmpty()) {
                QApplication::clipboard()->setText(pasted);
                QTest::keySequence(amount, QKeySequence::Paste);
            }
            QCOMPARE(amount->Value(), static_cast<long double>(shown));
            f.click(button);
            QCOMPARE(captions(shownBoxes), boxes);
            QCOMPARE(c.rows(), rows);
            // An expected row means the amount was posted, and the rest applies to refusals only.
            if (!rows.isEmpty())
                return;
            // Refused: nothing stored, and the form takes the next amount as usual.
            QVERIFY(f.form->isVisible());
            QCOMPARE(c.totals(), totals);
            amount->setFocus();
            // The new amount has to replace the refused one. Even at the rate of 21474836 percent,
            // 1000 gives 214748360 points, which must post without a box.
            f.type("1000");
            shownBoxes.clear();
            f.click(button);
            QVERIFY2(shownBoxes.shown().isEmpty(), qPrintable(captions(shownBoxes).join(QLatin1Char(' '))));
            QCOMPARE(f.form->result(), int(QDialog::Accepted));
            QCOMPARE(c.rows().size(), 1);
        };
        if (kind == 0) {
            PostingFormDriver<TFrmSimpleSales> f(c);
            run(f, "edtSimplePay", "btnCashPay");
        } else if (kind == 1) {
            PostingFormDriver<TFrmCustInpay> f(c);
            run(f, "edtCashpay", "btnpay");
        } else {
            PostingFormDriver<TFrmCustPrepaidInpay> f(c);
            run(f, "edtCashpay", "btnpay");
        }
    }
};

QTEST_MAIN(TestMoneyLimits)
#include "tst_moneylimits.moc"
