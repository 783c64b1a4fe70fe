/*
 * Drives the payment, deposit and sale windows with key presses and clicks, then checks what each
 * posting leaves behind. A Counter supplies the database and the customer, and a form driver built
 * on it supplies the window, a recording card terminal and the list of receipts. Where a test
 * needs a card in the terminal or a printed receipt, that is set before the form is shown. Results
 * are read back from the Counter as a ledger row string and a totals string, so one comparison
 * covers a whole set of amounts. The forms are locals, so they are gone before the next test
 * replaces the Counter.
 */
#include "CounterFixture.h"
#include "IniFile.h"
#include "TFrmCustInpay.h"
#include "TFrmCustPrepaidInpay.h"
#include "TFrmSimpleSales.h"

#include <QCheckBox>
#include <QDateEdit>

using core::Currency;
using core::IniFile;

namespace {

// ISO form, such as 2026-12-31, because the expected WriteCard texts carry the posting date that
// way.
const QString kToday = QDate::currentDate().toString(Qt::ISODate);

using InpayForm = PostingFormDriver<TFrmCustInpay>;
using PrepaidForm = PostingFormDriver<TFrmCustPrepaidInpay>;

// The order is sale total, cash, card, other, points used, points balance, receivable. The last
// two are balances after the posting, not changes, and they stand the other way round from the
// ledger row strings, which give the receivable change before the points earned: a payment of
// 30,000 has a row ending in "-30000 1500" but a receipt ending in 21500, 20000.
QList<Currency> amounts(const TPrnInfo &r)
{
    return {r.FSaleSumPay, r.FCashPay, r.FCardPay, r.FEtcPay, r.FUsePoint, r.FBonusPoint, r.FMisu};
}

// Turns whole won into Currency so that a receipt is compared as one list, and a failure names the
// first index that differs.
QList<Currency> won(const QList<qint64> &values)
{
    QList<Currency> out;
    for (qint64 v : values)
        out << Currency::fromWhole(v);
    return out;
}

} // namespace

// Qt Test runs the private slots in turn; a slot ending in _data fills a table first, and its
// partner then runs once per row. Each test and each row makes its own m_counter, so the balances
// start from the figures given there.
class TestPaymentForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<Counter> m_counter;

private slots:
    // A silver customer owing 50,000 pays 30,000 in cash, every field passed with Enter.
    void receivablePayment()
    {
        // The first figure is the points balance, the second the receivable. Paying 30,000 must
        // leave 50,000 - 30,000 = 20,000 owed and 20,000 + 1,500 = 21,500 points.
        m_counter = std::make_unique<Counter>(20000, 50000);
        Counter &c = *m_counter;
        // Written before the form is built, because the receipt box takes its first state from
        // this setting; the ticked box is what yields the receipt checked below.
        IniFile(c.paths().iniFileName()).writeBool("PrnRecipt", "ENABLED", true);
        InpayForm f(c);
        f.terminal.cardIn = true;
        f.show();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("입금처리"));
        QVERIFY(f.w<QCheckBox>("chkPrn")->isChecked());
        // The card field has the focus first, so a cash payment starts with an Enter on an empty
        // card amount.
        QCOMPARE(f.focus(), QStringLiteral("edtCardpay"));
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("edtCashpay"));
        f.type("30000");
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("edtEtcPay"));
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("edtUsePoint"));
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("edtBigo"));
        f.type("partial");
        f.press(Qt::Key_Up); // and back down again
        QCOMPARE(f.focus(), QStringLiteral("edtUsePoint"));
        // Up has moved the focus to the points field, so it is put back by hand. The memo typed
        // before must survive the detour, which the SBIGO check proves.
        f.w<QWidget>("edtBigo")->setFocus();
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("btnpay"));
        // In place before the Enter that posts, so that a box raised by the posting would be
        // listed in shown().
        MessageBox::Script boxes;
        f.press(Qt::Key_Return);

        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        // The row reads sale total, cash, card, other, points used, receivable change, points
        // earned. A payment sells nothing, so the first figure is 0, and the receivable falls by
        // the 30,000 paid; the 1,500 points are 5 percent of it.
        QCOMPARE(c.rows(), QStringList {"0 30000 0 0 0 -30000 1500"});
        const QVariantMap row = c.lastRow();
        QCOMPARE(row.value("SGJONG").toString(), QStringLiteral("입금"));
        QCOMPARE(row.value("SGOODSNAME").toString(), QStringLiteral("미수금 입금"));
        QCOMPARE(row.value("SBIGO").toString(), QStringLiteral("partial"));
        // The second and third figures are the receivable and the points balance; the others must
        // stay as they were.
        QCOMPARE(c.totals(), QStringLiteral("100000 20000 21500 3 2"));
        QCOMPARE(f.receipts.size(), 1);
        QCOMPARE(f.receipts[0].goodsName, QStringLiteral("미수금 입금"));
        QCOMPARE(amounts(f.receipts[0].info), won({0, 30000, 0, 0, 0, 21500, 20000}));
        // The last three figures are points used, points earned and the new balance. Exactly one
        // call is expected, so a second write or an extra eject would fail here.
        QCOMPARE(f.terminal.calls,
                 QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 입금 0 1500 21500").arg(kToday)});
    }

    // Points beyond the balance of 20,000: the sales form's question first.
    void receivablePaidWithPointsBeyondTheBalance_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void receivablePaidWithPointsBeyondTheBalance()
    {
        QFETCH(bool, yes);
        // The same customer as for the cash payment, but the 30,000 is to come from 20,000 points,
        // 10,000 more than there are.
        m_counter = std::make_unique<Counter>(20000, 50000);
        Counter &c = *m_counter;
        InpayForm f(c);
        f.show();
        f.num("edtUsePoint")->setFocus();
        f.type("30000");
        MessageBox::Script boxes;
        // The answer is queued before the click, because the question comes up while the click is
        // still being handled.
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        f.click("btnpay");
        QCOMPARE(captions(boxes), QStringList {"적립금 차감 확인"});
        // The text names the balance held, 20,000, not the 30,000 typed.
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("적립금액이 부족합니다.\r\n결제 하시겠습니까?\r\n적립금액=20,000"));
        // Yes posts and closes the form; No leaves it open so the amount can be changed.
        QCOMPARE(f.form->isVisible(), !yes);
        // Spent points lower the receivable as money does but earn nothing, hence the final 0.
        // After No the ledger stays empty.
        QCOMPARE(c.rows(), yes ? QStringList {"0 0 0 0 30000 -30000 0"} : QStringList());
        // Yes lets the balance go below zero: 20,000 - 30,000 = -10,000. The receivable drops from
        // 50,000 to 20,000.
        QCOMPARE(c.totals(), QString(yes ? "100000 20000 -10000 3 2" : "100000 50000 20000 3 2"));
        if (!yes)
            QCOMPARE(f.focus(), QStringLiteral("edtUsePoint"));
    }

    // 30,000 by card and 20,000 in cash: one row, credited one point per won whatever the grade.
    void prepaidDeposit()
    {
        m_counter = std::make_unique<Counter>(20000, 20000);
        Counter &c = *m_counter;
        // Changed before the form is built, so that a credit worked out from the grade would show
        // up as something other than the 50,000 expected.
        c.exec("UPDATE TB_CUSTOMER SET GROUPNAME = 'VVIP'");
        IniFile(c.paths().iniFileName()).writeBool("PrnRecipt", "ENABLED", true);
        PrepaidForm f(c);
        f.terminal.cardIn = true;
        f.show();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("선불 입금"));
        QCOMPARE(f.focus(), QStringLiteral("edtCardpay"));
        // No field is chosen first: the typing lands in the card field because the form opens
        // there.
        f.type("30000");
        f.press(Qt::Key_Return);
        f.type("20000");
        f.press(Qt::Key_Return);
        // This second Enter passes the empty field for other payments. The next stop is already
        // the memo, since a deposit has no stop for spending points.
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("edtBigo"));
        f.press(Qt::Key_Return);
        QCOMPARE(f.focus(), QStringLiteral("btnpay"));
        f.press(Qt::Key_Return);

        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        // Cash comes before card in the row although card is typed first. The receivable change is
        // 0 and the credit is 20,000 + 30,000 = 50,000.
        QCOMPARE(c.rows(), QStringList {"0 20000 30000 0 0 0 50000"});
        QCOMPARE(c.lastRow().value("SGJONG").toString(), QStringLiteral("선불"));
        QCOMPARE(c.lastRow().value("SGOODSNAME").toString(), QStringLiteral("선불 입금"));
        // The deposit does not settle the receivable.
        QCOMPARE(c.totals(), QStringLiteral("100000 20000 70000 3 2"));
        QCOMPARE(f.receipts.size(), 1);
        QCOMPARE(f.receipts[0].goodsName, QStringLiteral("선불 입금"));
        // The deposit is kept in the points balance, so the receipt shows 20,000 + 50,000 = 70,000
        // there, and the receivable of 20,000 untouched.
        QCOMPARE(amounts(f.receipts[0].info), won({0, 20000, 30000, 0, 0, 70000, 20000}));
        QCOMPARE(f.terminal.calls,
                 QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 선불 0 50000 70000").arg(kToday)});
    }

    // The dispatcher's edit of a payment (30,000 to 20,000 in cash) and of a deposit (100,000 to 50,000).
    void editingAPaymentOrADeposit_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("written");
        // The edited payment of 20,000 leaves 50,000 - 20,000 = 30,000 owed and earns 1,000
        // points, giving 21,000. The first posting had already put 1,500 on the card, so the card
        // is written with the difference of -500.
        QTest::newRow("payment") << false << "0 20000 0 0 0 -20000 1000"
                                 << "100000 30000 21000 3 2"
                                 << "입금 0 -500 21000";
        // The deposit shrinks from 100,000 to 50,000, so the balance becomes 20,000 + 50,000 =
        // 70,000 and the card is written with -50,000. The receivable stays at 50,000.
        QTest::newRow("deposit") << true << "0 50000 0 0 0 0 50000"
                                 << "100000 50000 70000 3 2"
                                 << "선불 0 -50000 70000";
    }
    void editingAPaymentOrADeposit()
    {
        QFETCH(bool, deposit);
        QFETCH(QString, row);
        QFETCH(QString, totals);
        QFETCH(QString, written);
        m_counter = std::make_unique<Counter>(20000, 50000);
        Counter &c = *m_counter;
        // Generic because the two forms are different types; that is also why the calls on f need
        // the template keyword. Exactly one of the two texts is given: first makes the original
        // posting, then makes the edit. A failed check leaves only the lambda, not the test.
        const auto editWith = [&](auto &f, const char *first, const char *then) {
            if (first) {
                f.show();
                f.num("edtCashpay")->setFocus();
                f.type(first);
                f.template w<QWidget>("edtBigo")->setFocus();
                f.type("first");
                f.click("btnpay");
                return;
            }
            f.terminal.cardIn = true;
            // The row posted a moment ago is the newest one, so the first form must have posted
            // before this line. The entry is handed over before show, and the fields are expected
            // to be filled from it.
            f.form->prepareEdit(c.ledgerEntry(c.lastSalesIdno()));
            f.show();
            QVERIFY(f.form->PayInfo.isEdit);
            QCOMPARE(f.template w<QDateEdit>("edtDate")->date(), QDate::currentDate());
            QCOMPARE(f.template w<QLineEdit>("edtBigo")->text(), QStringLiteral("first"));
            // The form opens with the old amount and memo. Typing then replaces the amount, so
            // 30,000 becomes 20,000 rather than being added to.
            QCOMPARE(f.num("edtCashpay")->Value(), deposit ? 100000.0L : 30000.0L);
            QCOMPARE(f.num("edtCardpay")->Value(), 0.0L);
            f.num("edtCashpay")->setFocus();
            f.type(then);
            f.click("btnpay");
            QCOMPARE(f.terminal.calls,
                     QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 %2").arg(kToday, written)});
        };
        // A second form object makes the edit, so its fields can only come from the ledger entry
        // and its terminal records the edit's call alone.
        if (deposit) {
            PrepaidForm first(c);
            editWith(first, "100000", nullptr);
            PrepaidForm edit(c);
            editWith(edit, nullptr, "50000");
        } else {
            InpayForm first(c);
            editWith(first, "30000", nullptr);
            InpayForm edit(c);
            editWith(edit, nullptr, "20000");
        }
        // One row, not two: the edit changes the posted row in place, and the totals move by the
        // difference.
        QCOMPARE(c.rows(), QStringList {row});
        QCOMPARE(c.totals(), totals);
    }

    // A payment that spent the whole balance of 20,000 is edited: its own points count as spendable.
    void editingAPaymentThatSpentTheBalance_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("asked");
        // All 20,000 points are spent by the first posting, so the stored balance is 0 when the
        // edit opens. With the entry's own 20,000 added back, 20,000 can be spent again without a
        // question, while 25,000 is 5,000 too many.
        QTest::newRow("memo only") << "" << false;
        QTest::newRow("the same points typed again") << "20000" << false;
        QTest::newRow("more than the balance had") << "25000" << true;
    }
    void editingAPaymentThatSpentTheBalance()
    {
        QFETCH(QString, points);
        QFETCH(bool, asked);
        m_counter = std::make_unique<Counter>(20000, 50000);
        Counter &c = *m_counter;
        {
            // The block ends the first form and its message script before the edit sets up its
            // own.
            InpayForm first(c);
            first.show();
            first.num("edtUsePoint")->setFocus();
            first.type("20000");
            MessageBox::Script boxes;
            first.click("btnpay");
            QVERIFY(boxes.shown().isEmpty());
        }
        // 50,000 - 20,000 = 30,000 is still owed and no points are left; the edit starts from
        // these totals.
        QCOMPARE(c.totals(), QStringLiteral("100000 30000 0 3 2"));
        InpayForm edit(c);
        edit.form->prepareEdit(c.ledgerEntry(c.lastSalesIdno()));
        edit.show();
        // An empty text leaves the points field as the entry filled it, which is the case where
        // only the memo changes.
        if (!points.isEmpty()) {
            edit.num("edtUsePoint")->setFocus();
            edit.type(points);
        }
        edit.w<QLineEdit>("edtBigo")->setFocus();
        edit.type("memo");
        MessageBox::Script boxes;
        edit.click("btnpay");
        if (asked) {
            QCOMPARE(captions(boxes), QStringList {"적립금 차감 확인"});
            // The question states 20,000 although the stored balance is 0, because the points of
            // the entry being edited are counted in.
            QCOMPARE(boxes.shown()[0].text,
                     QStringLiteral("적립금액이 부족합니다.\r\n결제 하시겠습니까?\r\n적립금액=20,000"));
            // No answer was queued for the question, and the form staying open shows that the edit
            // was not posted.
            QVERIFY(edit.form->isVisible());
        } else {
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(edit.form->result(), int(QDialog::Accepted));
            QCOMPARE(c.lastRow().value("SBIGO").toString(), QStringLiteral("memo"));
        }
        // The amounts are the same in all three cases: either the edit kept the 20,000 points, or
        // the 25,000 never reached the ledger.
        QCOMPARE(c.rows(), QStringList {"0 0 0 0 20000 -20000 0"});
        QCOMPARE(c.totals(), QStringLiteral("100000 30000 0 3 2"));
    }

    // A return or a correction typed as a negative amount: shown in parentheses once the field is left.
    void negativeAmountsInParentheses_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<QString>("field");
        // Two fields are tried on each form, so the parentheses are not tied to one field or one
        // form.
        QTest::newRow("payment, cash") << false << "edtCashpay";
        QTest::newRow("payment, points") << false << "edtUsePoint";
        QTest::newRow("deposit, card") << true << "edtCardpay";
        QTest::newRow("deposit, other") << true << "edtEtcPay";
    }
    void negativeAmountsInParentheses()
    {
        QFETCH(bool, deposit);
        QFETCH(QString, field);
        m_counter = std::make_unique<Counter>();
        const auto check = [&](auto &f) {
            f.show();
            TNumFloatEdit *edit = f.num(qPrintable(field));
            edit->setFocus();
            f.type("-12500");
            // While the field has the focus the text stays as typed, without separators, so it can
            // still be edited.
            QCOMPARE(edit->text(), QStringLiteral("-12500"));
            f.template w<QWidget>("edtBigo")->setFocus();
            QCOMPARE(edit->text(), QStringLiteral("(12,500)"));
            // Only the display changes; the value keeps its minus sign, and that is what a posting
            // would use.
            QCOMPARE(edit->Value(), -12500.0L);
        };
        if (deposit) {
            PrepaidForm f(*m_counter);
            check(f);
        } else {
            InpayForm f(*m_counter);
            check(f);
        }
    }

    // Each posting form says, read-only, whom it posts for; none of it takes the focus or typing.
    void formsShowWhomTheyPostFor_data()
    {
        QTest::addColumn<int>("kind"); // 0 sale, 1 payment, 2 deposit
        QTest::addColumn<QString>("misuPay");
        // The same overpayment is written with a minus sign on the sale form and in parentheses on
        // the other two, so the expected text depends on the form.
        QTest::newRow("sale") << 0 << "-5,000";
        QTest::newRow("payment") << 1 << "(5,000)";
        QTest::newRow("deposit") << 2 << "(5,000)";
    }
    void formsShowWhomTheyPostFor()
    {
        QFETCH(int, kind);
        QFETCH(QString, misuPay);
        m_counter = std::make_unique<Counter>(1234567, -5000); // overpaid by 5,000
        const auto check = [&](auto &f, const char *picture) {
            f.show();
            const QStringList names {"dspCustName", "dspCardNo", "dspBonusPoint", "dspMisuPay"};
            // The texts are gathered in the order of names, so that one comparison covers the four
            // fields and shows them together when it fails.
            QStringList shown;
            for (const QString &name : names) {
                auto *field = f.template w<QLineEdit>(qPrintable(name));
                QVERIFY(field->isReadOnly());
                QCOMPARE(field->focusPolicy(), Qt::NoFocus);
                QVERIFY(field->isVisible());
                shown << field->text();
            }
            // The outer parentheses are needed: the preprocessor splits macro arguments at commas
            // inside braces.
            QCOMPARE(shown, (QStringList {"김영희", "0000042", "1,234,567", misuPay}));
            keepRendering(*f.form, picture);
        };
        if (kind == 0) {
            PostingFormDriver<TFrmSimpleSales> f(*m_counter);
            check(f, "sales.png");
        } else if (kind == 1) {
            InpayForm f(*m_counter);
            check(f, "inpay.png");
        } else {
            PrepaidForm f(*m_counter);
            check(f, "prepaid.png");
        }
    }

    // The date picked by a click into the field and typed over: posted as typed.
    void aTypedDateIsPosted_data()
    {
        QTest::addColumn<int>("kind"); // 0 sale, 1 payment, 2 deposit
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        // Three forms with two ways of typing give six rows. Without dashes, 20250305 must be read
        // as 2025-03-05.
        for (int kind = 0; kind < 3; ++kind) {
            QTest::addRow("form %d, with dashes", kind) << kind << "2026-12-31" << QDate(2026, 12, 31);
            QTest::addRow("form %d, digits only", kind) << kind << "20250305" << QDate(2025, 3, 5);
        }
    }
    void aTypedDateIsPosted()
    {
        QFETCH(int, kind);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        m_counter = std::make_unique<Counter>();
        Counter &c = *m_counter;
        const auto post = [&](auto &f, const char *amountField, const char *button) {
            f.show();
            auto *edtDate = f.template w<QDateEdit>("edtDate");
            // The click goes to the line edit inside the date field, near its left edge and at
            // half height, so it lands on the text as a mouse click would and not on the arrows.
            QLineEdit *text = edtDate->template findChild<QLineEdit *>();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
            QVERIFY(edtDate->hasFocus());
            f.type(keys);
            // Leaving the field comes before the date is checked, so the test sees the date as it
            // stands once typing is over.
            f.num(amountField)->setFocus();
            QCOMPARE(edtDate->date(), date);
            f.type("1000");
            MessageBox::Script boxes;
            f.click(button);
            QVERIFY(boxes.shown().isEmpty());
        };
        if (kind == 0) {
            PostingFormDriver<TFrmSimpleSales> f(c);
            post(f, "edtSimplePay", "btnCashPay");
        } else if (kind == 1) {
            InpayForm f(c);
            post(f, "edtCashpay", "btnpay");
        } else {
            PrepaidForm f(c);
            post(f, "edtCashpay", "btnpay");
        }
        const QVariantMap row = c.lastRow();
        // Only the day is compared, because SDATETIME also holds a time. The weekday letter must
        // follow the typed date, not today's.
        QCOMPARE(row.value("SDATETIME").toDateTime().date(), date);
        QCOMPARE(row.value("SYOIL").toString(), sales::weekdayLetter(date));
    }

    // Two ways to fail at the button: no amount at all, or an amount for a customer whose record
    // is gone. Each must show exactly one box, keep the form with what was typed, and write no
    // row.
    void emptyOrRefusedPostingKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<bool>("customerGone");
        QTest::addColumn<QString>("caption");
        QTest::newRow("payment of nothing") << false << false << "금액 확인";
        QTest::newRow("deposit of nothing") << true << false << "금액 확인";
        QTest::newRow("payment for a deleted customer") << false << true << "오류 메세지";
        QTest::newRow("deposit for a deleted customer") << true << true << "오류 메세지";
    }
    void emptyOrRefusedPostingKeepsTheFormOpen()
    {
        QFETCH(bool, deposit);
        QFETCH(bool, customerGone);
        QFETCH(QString, caption);
        m_counter = std::make_unique<Counter>();
        Counter &c = *m_counter;
        const auto post = [&](auto &f) {
            f.show();
            // An amount is needed here, otherwise the check for an empty amount would answer first
            // and the missing customer would never be noticed. It lands in the card field, which
            // has the focus on opening.
            if (customerGone)
                f.type("1000");
            MessageBox::Script boxes;
            f.click("btnpay");
            QCOMPARE(captions(boxes), QStringList {caption});
            QVERIFY(f.form->isVisible());
            QCOMPARE(f.num("edtCardpay")->Value(), customerGone ? 1000.0L : 0.0L);
        };
        // Runs before either form is built, since the lambda above is only called further down.
        if (customerGone)
            c.exec("DELETE FROM TB_CUSTOMER");
        if (deposit) {
            PrepaidForm f(c);
            post(f);
        } else {
            InpayForm f(c);
            post(f);
        }
        QVERIFY(c.rows().isEmpty());
    }

    // Whichever form is closed without posting: the card goes back, the main window takes the focus, the
    // receipt box is remembered.
    void closingWithoutPosting_data()
    {
        QTest::addColumn<int>("kind"); // 0 sale, 1 payment, 2 deposit
        QTest::addColumn<bool>("cardIn");
        // Each of the three forms is closed once with a card in the terminal and once without, six
        // rows in all.
        for (int kind = 0; kind < 3; ++kind) {
            QTest::addRow("form %d, card in", kind) << kind << true;
            QTest::addRow("form %d, no card", kind) << kind << false;
        }
    }
    void closingWithoutPosting()
    {
        QFETCH(int, kind);
        QFETCH(bool, cardIn);
        m_counter = std::make_unique<Counter>();
        Counter &c = *m_counter;
        const auto close = [&](auto &f, const char *cancel) {
            f.terminal.cardIn = cardIn;
            f.show();
            // Ticked by hand so that the setting read at the end can only be true if closing the
            // form saved it.
            f.template w<QCheckBox>("chkPrn")->setChecked(true);
            f.click(cancel);
            QCOMPARE(f.form->result(), int(QDialog::Rejected));
            // Closing ejects the card without writing to it, and with no card in the terminal it
            // must not be called at all.
            QCOMPARE(f.terminal.calls, cardIn ? QStringList {"ExitCard"} : QStringList());
        };
        if (kind == 0) {
            PostingFormDriver<TFrmSimpleSales> f(c);
            close(f, "btnClose");
        } else if (kind == 1) {
            InpayForm f(c);
            close(f, "btnPayCancel");
        } else {
            PrepaidForm f(c);
            close(f, "btnPayCancel");
        }
        // The fallback is false, so a setting that was never written fails here.
        QVERIFY(IniFile(c.paths().iniFileName()).readBool("PrnRecipt", "ENABLED", false));
        QVERIFY(c.rows().isEmpty());
    }
};

// This main creates a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPaymentForms)
#include "tst_paymentforms.moc"
