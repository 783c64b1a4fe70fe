/*
 * Drives the sales form by keystrokes and clicks, then checks the posted row, the customer's
 * totals, the receipt data and the calls made to the card terminal. QTest runs each slot, and each
 * data row of a slot, with a fresh Counter, on which the slot builds a SalesForm; settings the
 * form starts from are written to the ini files before that. Typed keys go to whatever field has
 * the focus, so the order of the Enter presses is itself part of the check. A MessageBox::Script
 * set up ahead of the step under test records the boxes shown and supplies prepared answers.
 */
#include "CounterFixture.h"
#include "DialogHook.h"
#include "IniFile.h"
#include "TFrmSimpleSales.h"
#include "TMiniPrnter.h"
#include "fb/Statement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QTimer>

using core::Currency;
using core::IniFile;

namespace {

// ISO form, because that is how the date stands inside the recorded WriteCard calls, between the
// issue count and the kind of entry.
const QString kToday = QDate::currentDate().toString(Qt::ISODate);

using SalesForm = PostingFormDriver<TFrmSimpleSales>;

} // namespace

// Amounts are compared as strings. An entry of Counter::rows() reads: sum, cash, card, other
// means, points used, amount owed, points earned. Counter::totals() reads: the customer's
// purchases, debt, point balance, number of purchases, card issue count; it starts at "100000 0
// 20000 3 2". A cash sale of 10,000 therefore gives the row "10000 10000 0 0 0 0 500" and the
// totals "110000 0 20500 4 2".
class TestSalesForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Counter> m_counter;

private slots:
    // QTest calls this before each data row as well, so what one row posts cannot shift the totals
    // expected by the next.
    void init() { m_counter = std::make_unique<Counter>(); }
    // Runs after the slot has returned and its local SalesForm is destroyed, so the Counter goes
    // last.
    void cleanup() { m_counter.reset(); }

    // 50,000 won: 10,000 points, card typed over the proposal as 30,000, cash 5,000, the rest owed.
    void splitPaymentWalk()
    {
        Counter &c = *m_counter;
        // Must be written before the form is built: the form takes the initial state of chkPrn
        // from this key, and that box decides whether a receipt follows the posting.
        IniFile(c.paths().iniFileName()).writeBool("PrnRecipt", "ENABLED", true);
        SalesForm s(c);
        s.terminal.cardIn = true;
        s.show();
        QCOMPARE(s.focus(), QStringLiteral("edtGoodsName"));
        QVERIFY(s.w<QCheckBox>("chkPrn")->isChecked());
        s.type("김치");
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtSimplePay"));
        s.type("50000");
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtBigo"));
        // Makes the posting also store the goods name with its price; the query on TB_GOODSCODE
        // further down finds 50,000 for it.
        s.w<QCheckBox>("cbAddGoodsCode")->setChecked(true);
        s.click("btnComplexPay");
        QVERIFY(s.w("pnInpay")->isVisible());
        // The split panel shows the customer's point balance before this sale, 20,000, as the
        // limit for what can be spent without a question.
        QCOMPARE(s.w<QLabel>("dspBonusJanPay")->text(), QStringLiteral("(20,000)"));
        QCOMPARE(s.focus(), QStringLiteral("edtUsePoint"));

        // Installed before the first amount goes in, so that a box raised at any step of the walk
        // would be caught by the isEmpty() check at the end.
        MessageBox::Script boxes;
        s.type("10000");
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtCardpay"));
        // On Enter each field proposes the remainder for the next one. Here 50,000 less 10,000
        // points leaves 40,000, which typing replaces by 30,000; cash is then offered 10,000, and
        // after 5,000 is typed there the debt field is offered the last 5,000.
        QCOMPARE(s.num("edtCardpay")->Value(), 40000.0L);
        s.type("30000");
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtCashpay"));
        QCOMPARE(s.num("edtCashpay")->Value(), 10000.0L);
        s.type("5000");
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtMipay"));
        QCOMPARE(s.num("edtMipay")->Value(), 5000.0L);
        // Enter without typing accepts the proposed 5,000 as owed, which leaves nothing for the
        // remaining means.
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("edtEtcPay"));
        QCOMPARE(s.num("edtEtcPay")->Value(), 0.0L);
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("btnpay"));
        // Enter on the focused button posts the sale, so the whole walk needs no mouse after the
        // panel is open.
        s.press(Qt::Key_Return);

        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        // Points earned on 5,000 cash at 5 % and 30,000 card at 2 %.
        QCOMPARE(c.rows(), QStringList {"50000 5000 30000 0 10000 5000 850"});
        QCOMPARE(c.lastRow().value("SGOODSNAME").toString(), QStringLiteral("김치"));
        // The balance is 20,000 - 10,000 spent + 850 earned = 10,850. The purchases grow by the
        // full 50,000, including the parts paid in points or owed, and the debt by 5,000.
        QCOMPARE(c.totals(), QStringLiteral("150000 5000 10850 4 2"));
        QCOMPARE(sql::scalar(c.dm().Database(), "SELECT GDOUTPAY FROM TB_GOODSCODE WHERE GOODSNAME = '김치'")
                     .value<Currency>(),
                 Currency::fromWhole(50000));

        // The driver collects receipts in a list instead of printing them, so their content can be
        // compared here.
        QCOMPARE(s.receipts.size(), 1);
        const TPrnInfo &r = s.receipts[0].info;
        QCOMPARE(s.receipts[0].goodsName, QStringLiteral("김치"));
        QVERIFY(r.FCust);
        QCOMPARE(QStringList({r.FCustCardNo, r.FCustName, r.FDamdang}), QStringList({"0000042", "김영희", "김점원"}));
        // FBonusPoint carries the balance after the posting, 10,850, not the points earned by this
        // sale. Reading it before the totals are updated would give 20,000.
        QCOMPARE(
            (QList<Currency> {r.FBonusPoint, r.FMisu, r.FSaleSumPay, r.FCashPay, r.FCardPay, r.FEtcPay, r.FUsePoint}),
            (QList<Currency> {Currency::fromWhole(10850), Currency::fromWhole(5000), Currency::fromWhole(50000),
                              Currency::fromWhole(5000), Currency::fromWhole(30000), Currency(),
                              Currency::fromWhole(10000)}));
        QCOMPARE(r.FDateTime.date(), QDate::currentDate());
        // After the issue count and the date, the card gets the sum of the sale, the net change in
        // points (850 earned - 10,000 spent = -9150) and the new balance. These must agree with
        // the totals in the database.
        QCOMPARE(s.terminal.calls,
                 QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 판매 50000 -9150 10850").arg(kToday)});
    }

    void singleMeansPayments_data()
    {
        // The button is kept as a QByteArray because click() takes a C string.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("totals");
        // The last number of each row shows the rate of the means: 10,000 earns 500 in cash (5 %),
        // 200 by card (2 %) and 100 by other means (1 %). The point balance in the totals rises
        // from 20,000 by that same number.
        QTest::newRow("현금") << QByteArray("btnCashPay") << "10000 10000 0 0 0 0 500"
                              << "110000 0 20500 4 2";
        QTest::newRow("카드") << QByteArray("btnCardPay") << "10000 0 10000 0 0 0 200"
                              << "110000 0 20200 4 2";
        QTest::newRow("기타") << QByteArray("btnEtcPay") << "10000 0 0 10000 0 0 100"
                              << "110000 0 20100 4 2";
        // Within the balance: no question, and spending earns nothing.
        QTest::newRow("차감") << QByteArray("btnBPoint") << "10000 0 0 0 10000 0 0"
                              << "110000 0 10000 4 2";
    }
    void singleMeansPayments()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, row);
        QFETCH(QString, totals);
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        // Enter on the empty goods field moves on to the amount; a sale may be posted without a
        // goods name.
        s.press(Qt::Key_Return);
        s.type("10000");
        MessageBox::Script boxes;
        // The button posts the whole amount under its own means without opening the split panel,
        // and without Enter after the amount: the click alone has to take over what was typed.
        s.click(button.constData());
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        QCOMPARE(c.rows(), QStringList {row});
        QCOMPARE(c.totals(), totals);
        QCOMPARE(c.lastRow().value("SGJONG").toString(), QStringLiteral("판매"));
        QCOMPARE(c.lastRow().value("SDAMDANG").toString(), QStringLiteral("김점원"));
    }

    // Points beyond the balance of 20,000 for a sale of 30,000.
    void pointsBeyondTheBalance_data()
    {
        QTest::addColumn<bool>("split"); // in the split panel, else "차감"
        QTest::addColumn<bool>("yes");
        QTest::newRow("split, No") << true << false;
        QTest::newRow("split, Yes") << true << true;
        QTest::newRow("차감, No") << false << false;
        QTest::newRow("차감, Yes") << false << true;
    }
    void pointsBeyondTheBalance()
    {
        QFETCH(bool, split);
        QFETCH(bool, yes);
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        s.press(Qt::Key_Return);
        s.type("30000");
        MessageBox::Script boxes;
        // The answer is queued before the box exists, since the box opens and is answered inside
        // the press or click below.
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        // The split panel asks as soon as the points are entered, and its answer settles the field
        // alone; nothing is posted yet. That is why this branch ends with an empty ledger for both
        // answers.
        if (split) {
            s.click("btnComplexPay");
            s.type("30000");
            s.press(Qt::Key_Return);
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("적립잔액 부족 알림"));
            QCOMPARE(boxes.shown()[0].text, QStringLiteral("적립잔액이 부족합니다.\r\n선 지급할까요?"));
            QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
            // No sends the clerk back to the points field with the amount cleared to 0. Yes keeps
            // 30,000 and moves on to the card.
            QCOMPARE(s.focus(), QString(yes ? "edtCardpay" : "edtUsePoint"));
            QCOMPARE(s.num("edtUsePoint")->Value(), yes ? 30000.0L : 0.0L);
            QCOMPARE(s.num("edtCardpay")->Value(), 0.0L); // sale less points, or no proposal
            QVERIFY(s.form->isVisible());
            QVERIFY(c.rows().isEmpty());
            return;
        }
        // Here the question comes at the posting itself, so Yes posts and closes the form while No
        // leaves it open with the totals untouched.
        s.click("btnBPoint");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("적립금 차감 확인"));
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("적립금액이 부족합니다.\r\n결제 하시겠습니까?\r\n적립금액=20,000"));
        QCOMPARE(boxes.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(s.form->isVisible(), !yes);
        QCOMPARE(c.rows(), yes ? QStringList {"30000 0 0 0 30000 0 0"} : QStringList());
        // Yes lets the balance go negative: 20,000 - 30,000 = -10,000. Points used earn nothing,
        // so no earned amount is added back.
        QCOMPARE(c.totals(), QString(yes ? "130000 0 -10000 4 2" : "100000 0 20000 3 2"));
    }

    // A refused posting leaves the form as it was, and the next command posts only its own amounts.
    void refusedPostingKeepsTheFormAndPostsOnce()
    {
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        // The field keeps to the column; with that lifted, the engine refuses the posting.
        const QString tooLong(61, QChar(0xAE40));
        // The goods name column holds 60 characters and the text has 61. With the default limit of
        // the field it would be cut before reaching the database, and no refusal could be
        // provoked.
        s.w<QLineEdit>("edtGoodsName")->setMaxLength(32767);
        s.type(tooLong);
        s.press(Qt::Key_Return);
        s.type("50000");
        s.click("btnComplexPay");
        s.type("10000");
        s.press(Qt::Key_Return);
        s.type("30000");
        s.press(Qt::Key_Return);
        // Enter after the cash proposes the remaining 5,000 as owed, so the amounts add up to
        // 50,000. The posting thus passes the check on the sum and reaches the engine, whose
        // refusal is what this slot needs.
        s.type("5000");
        s.press(Qt::Key_Return);
        MessageBox::Script boxes;
        s.click("btnpay");
        QCOMPARE(captions(boxes), QStringList {"오류 메세지"});
        QVERIFY2(boxes.shown()[0].text.contains("string right truncation"), qPrintable(boxes.shown()[0].text));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(s.form->isVisible());
        QVERIFY(s.w("pnInpay")->isVisible());
        QCOMPARE(s.w<QLineEdit>("edtGoodsName")->text(), tooLong);
        QCOMPARE(s.num("edtCardpay")->Value(), 30000.0L);
        // Row and totals are both unchanged, so the failed posting left no half behind: neither a
        // ledger row without totals nor the reverse.
        QVERIFY(c.rows().isEmpty());
        QCOMPARE(c.totals(), QStringLiteral("100000 0 20000 3 2"));

        // Leaving the panel must also drop its amounts. If the 10,000 points or the 30,000 by card
        // were still counted, the cash sale below would not give a row of pure cash.
        s.click("btnPayCancel");
        QVERIFY(!s.w("pnInpay")->isVisible());
        QCOMPARE(s.focus(), QStringLiteral("edtSimplePay"));
        s.w<QLineEdit>("edtGoodsName")->setText("김치");
        s.click("btnCashPay");
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        QCOMPARE(c.rows(), QStringList {"50000 50000 0 0 0 0 2500"});
        // Cash of 50,000 at 5 % earns 2,500, so the balance is 22,500. The purchase count goes
        // from 3 to 4, which shows that the refused attempt was not counted.
        QCOMPARE(c.totals(), QStringLiteral("150000 0 22500 4 2"));
    }

    // A sale for a customer another counter holds waits with the window painting, closed to input under
    // the wait cursor, and goes through once the other counter lets go.
    void saleWaitsForAHeldCustomerWithTheWindowPainting()
    {
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        s.type("김치");
        s.press(Qt::Key_Return);
        s.type("50000");
        // A second attachment plays the other counter. Its uncommitted UPDATE holds the customer's
        // row, so the sale cannot change that row until the transaction ends.
        auto other = c.started.folder.attach();
        fb::Transaction holding(*other);
        holding.start();
        fb::Statement hold(holding, QStringLiteral("UPDATE TB_CUSTOMER SET MEMO1 = 'held' WHERE CUSTOMERIDNO = :ID"));
        hold.bind("ID", c.custNo);
        hold.execute();

        int paints = 0;
        bool disabledWhileWaiting = false, waitCursor = false;
        QTimer watch;
        // The lambda captures locals by reference; that holds because it runs inside the click
        // below and the timer is stopped before they go out of scope. The flags are accumulated
        // with ||, since a tick before or after the wait would otherwise wipe out what was seen
        // during it.
        connect(&watch, &QTimer::timeout, [&] {
            s.form->repaint(); // painting must go on while the sale waits
            ++paints;
            disabledWhileWaiting = disabledWhileWaiting || !s.form->isEnabled();
            waitCursor = waitCursor
                || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        });
        watch.start(20);
        // The commit runs from the event loop of this same thread. It can happen only if the
        // waiting sale keeps processing events; a wait that blocked the thread would also block
        // the release it is waiting for.
        QTimer::singleShot(500, [&] { holding.commit(); });
        MessageBox::Script boxes;
        // Returns after the sale is through, so the checks below see the finished state.
        s.click("btnCashPay");
        watch.stop();
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.shown().value(0).text));
        // A tick every 20 ms over 500 ms gives about 25 at best; asking for 10 leaves room for a
        // slow machine while still ruling out a frozen window.
        QVERIFY2(paints >= 10, qPrintable(QString::number(paints)));
        QVERIFY(disabledWhileWaiting && waitCursor);
        // Input and cursor must be restored after the wait; an override cursor left on the stack
        // would stay for the whole application.
        QVERIFY(s.form->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        QCOMPARE(c.rows(), QStringList {"50000 50000 0 0 0 0 2500"});
    }

    // A pasted goods name or memo longer than its column is cut there, with a Korean message.
    void longTextIsCutToTheColumn_data()
    {
        // The kept lengths count characters, not bytes: 60 Korean letters stay in the goods name
        // and 100 in the memo.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kept");
        QTest::newRow("goods name") << "edtGoodsName" << 60;
        QTest::newRow("memo") << "edtBigo" << 100;
    }
    void longTextIsCutToTheColumn()
    {
        QFETCH(QString, field);
        QFETCH(int, kept);
        SalesForm s(*m_counter);
        s.show();
        auto *edit = s.w<QLineEdit>(field.toLatin1().constData());
        edit->setFocus();
        QApplication::clipboard()->setText(QString(300, QChar(0xAE40)));
        MessageBox::Script boxes;
        // Pasting through the key sequence takes the same way as a user's Ctrl+V. Calling
        // setText() would not show whether an overlong paste is reported.
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), QString(kept, QChar(0xAE40)));
        QCOMPARE(captions(boxes), QStringList {"입력 길이 초과"});
    }

    // 20,000 neither paid nor owed would vanish.
    void splitPaymentMustAddUp()
    {
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        s.press(Qt::Key_Return);
        s.type("50000");
        s.click("btnComplexPay");
        // Enter with no points typed moves on to the card field, where the 30,000 goes.
        s.press(Qt::Key_Return);
        s.type("30000");
        MessageBox::Script boxes;
        // Clicked without Enter after the card amount, so no remainder has been proposed for the
        // later fields and 20,000 stays open.
        s.click("btnpay");
        QCOMPARE(captions(boxes), QStringList {"복합 결제"});
        QVERIFY(boxes.shown()[0].text.contains("30,000") && boxes.shown()[0].text.contains("50,000"));
        QVERIFY(s.form->isVisible());
        QVERIFY(c.rows().isEmpty());

        // The panel stays usable after the refusal: adding 20,000 as owed to the 30,000 by card
        // makes 50,000, and the same button now posts.
        s.num("edtMipay")->setFocus();
        s.type("20000");
        s.click("btnpay");
        // Still the one box from the first attempt, so the second raised no question.
        QCOMPARE(boxes.shown().size(), 1);
        // Only the 30,000 by card earns points, 600 at 2 %; the owed 20,000 earns none at the time
        // of the sale.
        QCOMPARE(c.rows(), QStringList {"50000 0 30000 0 0 20000 600"});
        QCOMPARE(c.totals(), QStringLiteral("150000 20000 20600 4 2"));
    }

    // Enter from the empty goods field down to "카드" would count a purchase of nothing.
    void emptyPostingIsRefused()
    {
        Counter &c = *m_counter;
        SalesForm s(c);
        s.show();
        // Three Enters lead from the goods name over the amount and the memo to the card button;
        // the fourth, below, presses it with no amount entered.
        s.press(Qt::Key_Return);
        s.press(Qt::Key_Return);
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("btnCardPay"));
        MessageBox::Script boxes;
        s.press(Qt::Key_Return);
        QCOMPARE(captions(boxes), QStringList {"금액 확인"});
        QVERIFY(s.form->isVisible());
        QVERIFY(c.rows().isEmpty());
        // The purchase count must stay at 3, since a purchase of nothing would raise it even
        // though the amounts stay the same.
        QCOMPARE(c.totals(), QStringLiteral("100000 0 20000 3 2"));
    }

    // What follows a committed posting; the form closes with OK in every case.
    void afterThePosting_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("realPrinter"); // the printer of the device settings, which is not there
        QTest::addColumn<QString>("terminal"); // none, card, new card, refuses
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("written"); // WriteCard's issue count, amounts and balance
        QTest::addColumn<int>("issued");

        QTest::newRow("nothing more") << false << false << "none" << QStringList() << 0 << "" << 0;
        QTest::newRow("receipt") << true << false << "none" << QStringList() << 1 << "" << 0;
        // No receipt is expected in the driver's list, because this row replaces the recording
        // printer by the real one, which fails with one box.
        QTest::newRow("receipt printer missing")
            << true << true << "none" << QStringList {"오류 메세지"} << 0 << "" << 0;
        QTest::newRow("card written") << false << false << "card" << QStringList() << 0 << "2 판매 10000 500 20500"
                                      << 0;
        // A new card raises the issue count from 2 to 3, both in what is written to the card and
        // in the totals.
        QTest::newRow("new card issued") << false << false << "new card" << QStringList() << 0
                                         << "3 판매 10000 500 20500" << 1;
        // The terminal's refusal comes after the call, so the call is still recorded. It stops
        // neither the receipt nor the closing with OK, and the issue count remains 2.
        QTest::newRow("card refused") << true << false << "refuses" << QStringList {"카드번호 없음"} << 1
                                      << "2 판매 10000 500 20500" << 0;
    }
    void afterThePosting()
    {
        QFETCH(bool, print);
        QFETCH(bool, realPrinter);
        QFETCH(QString, terminal);
        QFETCH(QStringList, boxes);
        QFETCH(int, receipts);
        QFETCH(QString, written);
        QFETCH(int, issued);
        Counter &c = *m_counter;
        IniFile(c.paths().iniFileName()).writeBool("PrnRecipt", "ENABLED", print);
        // Index 99 stands for a printer that does not exist; it matters in the row that installs
        // the real TMiniPrnter.
        IniFile(c.paths().confFileName()).writeInteger("Printer", "indx", 99);
        SalesForm s(c, terminal != "none");
        // Replaces the driver's recording function, so the missing printer is met on the same path
        // as in daily use.
        if (realPrinter)
            s.form->setReceiptPrinter(
                [&c](const TPrnInfo &info, const QString &goods) { TMiniPrnter(c.paths()).DoMiniPrnter(info, goods); });
        s.terminal.cardIn = terminal != "none";
        s.terminal.newCard = terminal == "new card";
        if (terminal == "refuses")
            s.terminal.refusal.emplace(QStringLiteral("카드번호 없음"),
                                       QStringLiteral("카드번호가 입력되지 않았습니다."));
        s.show();
        s.type("김치");
        s.press(Qt::Key_Return);
        s.type("10000");
        MessageBox::Script shown;
        s.click("btnCashPay");
        QCOMPARE(captions(shown), boxes);
        // Indexing the first box is valid here because the comparison of the captions has already
        // established that there is one.
        if (realPrinter)
            QVERIFY2(shown.shown()[0].text.startsWith("영수증 프린터를 찾을 수 없습니다."),
                     qPrintable(shown.shown()[0].text));
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        QVERIFY(!s.form->isVisible());
        // Expected alike in all rows: a failed receipt or card write does not undo a posting that
        // is already committed.
        QCOMPARE(c.rows(), QStringList {"10000 10000 0 0 0 0 500"});
        QCOMPARE(c.totals(), QStringLiteral("110000 0 20500 4 %1").arg(2 + issued));
        QCOMPARE(s.receipts.size(), receipts);
        // The data row leaves out the date, and it is put in before the kind of entry: "2 판매 10000
        // 500 20500" becomes "2 <today> 판매 10000 500 20500".
        QCOMPARE(s.terminal.calls,
                 written.isEmpty() ? QStringList()
                                   : QStringList {QStringLiteral("WriteCard 0000042 김영희 %1")
                                                      .arg(written.replace(" 판매", " " + kToday + " 판매"))});
    }

    // The device settings name a queue the system no longer has: the sale is posted, the message names
    // the device settings and offers the receipt in a preview.
    void missingReceiptQueueOffersAPreview_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("no preview") << false;
        QTest::newRow("preview") << true;
    }
    void missingReceiptQueueOffersAPreview()
    {
        QFETCH(bool, preview);
        Counter &c = *m_counter;
        IniFile(c.paths().iniFileName()).writeBool("PrnRecipt", "ENABLED", true);
        IniFile(c.paths().confFileName()).writeString("Printer", "Name", "KelvoGoneQueue");
        SalesForm s(c, false);
        s.form->setReceiptPrinter(
            [&c](const TPrnInfo &info, const QString &goods) { TMiniPrnter(c.paths()).DoMiniPrnter(info, goods); });
        // Stays -1 if no preview opens, which tells that case apart from a preview with no pages.
        int previewPages = -1;
        // Must exist before the click: the preview appears while the click is still running, and
        // rejecting it from the hook is what lets the click return.
        DialogHook<QPrintPreviewDialog> hook([&](QPrintPreviewDialog *dialog) {
            previewPages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            dialog->reject();
        });
        s.show();
        s.type("김치");
        s.press(Qt::Key_Return);
        s.type("10000");
        MessageBox::Script shown;
        shown.answer(preview ? QMessageBox::Yes : QMessageBox::No);
        s.click("btnCashPay");
        QCOMPARE(captions(shown), QStringList {"오류 메세지"});
        QCOMPARE(shown.shown()[0].text, QStringLiteral("영수증 프린터를 찾을 수 없습니다. (KelvoGoneQueue)\r\n메뉴의 기초항목 > "
                                                       "장비설정에서 영수증 프린터를 선택하세요.\r\n\r\n영수증을 미리 "
                                                       "보기로 보시겠습니까?"));
        QCOMPARE(shown.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(hook.fired(), preview);
        QCOMPARE(previewPages, preview ? 1 : -1);
        // The sale ends with OK whether the preview is taken or declined, and its row is posted in
        // both cases.
        QCOMPARE(s.form->result(), int(QDialog::Accepted));
        QCOMPARE(c.rows(), QStringList {"10000 10000 0 0 0 0 500"});
    }

    void closingWithoutPosting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cardIn");
        QTest::newRow("취소 with a card in") << "btnClose" << true;
        QTest::newRow("Escape with a card in") << "escape" << true;
        QTest::newRow("close box, no card") << "close" << false;
    }
    void closingWithoutPosting()
    {
        QFETCH(QString, how);
        QFETCH(bool, cardIn);
        Counter &c = *m_counter;
        // Gives the search box a start value opposite to chkPrn, so that both can be flipped below
        // and a saved change is visible in either direction.
        IniFile(c.paths().iniFileName()).writeBool("FindGoodsCode", "ENABLED", true);
        SalesForm s(c);
        s.terminal.cardIn = cardIn;
        s.show();
        QVERIFY(s.w<QCheckBox>("cbFindGoodsCode")->isChecked());
        QVERIFY(!s.w<QCheckBox>("chkPrn")->isChecked());
        s.w<QCheckBox>("chkPrn")->setChecked(true);
        s.w<QCheckBox>("cbFindGoodsCode")->setChecked(false);
        if (how == "btnClose")
            s.click("btnClose");
        else if (how == "escape")
            s.press(Qt::Key_Escape);
        else
            s.form->close();
        QCOMPARE(s.form->result(), int(QDialog::Rejected));
        // A card left in the reader is let go on leaving without a sale. Without a card the
        // terminal is not called.
        QCOMPARE(s.terminal.calls, cardIn ? QStringList {"ExitCard"} : QStringList());
        // Opened after the form has closed, because the form writes its check boxes on closing,
        // even when the sale is given up.
        const IniFile ini(c.paths().iniFileName());
        // Each default is the opposite of the expected value, so a key that was not written fails
        // the check instead of passing by chance.
        QVERIFY(ini.readBool("PrnRecipt", "ENABLED", false));
        QVERIFY(!ini.readBool("FindGoodsCode", "ENABLED", true));
        QVERIFY(c.rows().isEmpty());
    }

    void goodsLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // The typed text works as the beginning of a name. With % in front it may also match
        // further in: "%라" finds 카페라떼, and "_이" finds the name whose second letter is 이.
        QTest::newRow("first letter") << "아" << QStringList {"아메리카노", "아이스티"};
        QTest::newRow("two letters") << "아메" << QStringList {"아메리카노"};
        QTest::newRow("% matches any run") << "%라" << QStringList {"카페라떼"};
        QTest::newRow("_ matches one letter") << "_이" << QStringList {"아이스티"};
        QTest::newRow("a quote is only a letter") << "아'" << QStringList();
        QTest::newRow("nothing begins so") << "녹" << QStringList();
        // Text that fills the whole column leaves no spare length for a wildcard added to it; the
        // search must still run without an error box.
        QTest::newRow("as long as the column") << QString(60, QLatin1Char('x')) << QStringList();
    }
    void goodsLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Counter &c = *m_counter;
        c.exec("INSERT INTO TB_GOODSCODE VALUES (1, '아메리카노', 4500)");
        c.exec("INSERT INTO TB_GOODSCODE VALUES (2, '아이스티', 3000)");
        c.exec("INSERT INTO TB_GOODSCODE VALUES (3, '카페라떼', 5000)");
        IniFile(c.paths().iniFileName()).writeBool("FindGoodsCode", "ENABLED", true);
        SalesForm s(c);
        s.show();
        MessageBox::Script boxes;
        s.type(typed);
        QVERIFY(s.w("pnFindGoodsCode")->isVisible());
        auto *grid = s.w<QTableView>("DBGridGoodsList");
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 1).data().toString();
        QCOMPARE(names, listed);
        QVERIFY(boxes.shown().isEmpty());
        // The first Enter moves from the field into the list, even an empty one; it does not pick
        // yet.
        s.press(Qt::Key_Return);
        QCOMPARE(s.focus(), QStringLiteral("DBGridGoodsList"));
        s.press(Qt::Key_Return); // picks the first, when there is one
        if (listed.isEmpty()) {
            QVERIFY(s.w("pnFindGoodsCode")->isVisible());
            // Escape closes the list alone and keeps both the form and the typed name, so a name
            // not on file can still be sold.
            s.press(Qt::Key_Escape);
            QVERIFY(s.form->isVisible());
            QCOMPARE(s.w<QLineEdit>("edtGoodsName")->text(), typed);
        } else {
            QCOMPARE(s.w<QLineEdit>("edtGoodsName")->text(), listed.first());
        }
        QVERIFY(!s.w("pnFindGoodsCode")->isVisible());
        // Picking and escaping end at the same place, ready for the amount.
        QCOMPARE(s.focus(), QStringLiteral("edtSimplePay"));
    }

    void goodsPickedByDoubleClickFillsTheAmount()
    {
        Counter &c = *m_counter;
        c.exec("INSERT INTO TB_GOODSCODE VALUES (1, '아메리카노', 4500)");
        c.exec("INSERT INTO TB_GOODSCODE VALUES (2, '아이스티', 3000)");
        SalesForm s(c);
        s.show();
        s.w<QCheckBox>("cbFindGoodsCode")->setChecked(true);
        // Enter opens the list for what is typed, even before any change.
        s.press(Qt::Key_Return);
        auto *grid = s.w<QTableView>("DBGridGoodsList");
        QCOMPARE(grid->model()->rowCount(), 2);
        // Taken after the list is filled, since the cell must exist; the rectangle is in viewport
        // coordinates, hence the mouse events go to the viewport rather than to the grid.
        const QRect second = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(s.w<QLineEdit>("edtGoodsName")->text(), QStringLiteral("아이스티"));
        QCOMPARE(s.num("edtSimplePay")->Value(), 3000.0L);
        QVERIFY(!s.w("pnFindGoodsCode")->isVisible());
        // Copying the pick into the field started no new search.
        QCOMPARE(grid->model()->rowCount(), 0);
        s.click("btnCardPay");
        // The price of the picked goods, 3,000, is posted without being typed; by card it earns
        // 60.
        QCOMPARE(c.rows(), QStringList {"3000 0 3000 0 0 0 60"});
        QCOMPARE(c.lastRow().value("SGOODSNAME").toString(), QStringLiteral("아이스티"));
    }

    // The dispatcher's edit of a card sale: the form shows the row; "현금" turns it into a cash sale.
    void editingASale()
    {
        Counter &c = *m_counter;
        {
            // The block ends the first form before the edit begins, so the second form starts from
            // the committed sale.
            SalesForm first(c, false);
            first.show();
            first.type("김치");
            first.press(Qt::Key_Return);
            first.type("10000");
            first.click("btnCardPay");
        }
        const QString afterSale = c.totals();
        QCOMPARE(afterSale, QStringLiteral("110000 0 20200 4 2"));
        const int id = c.lastSalesIdno();

        SalesForm s(c);
        s.terminal.cardIn = true;
        // Called before show(), so the form opens already filled from the ledger row.
        s.form->prepareEdit(c.ledgerEntry(id));
        s.show();
        QCOMPARE(s.w<QLineEdit>("edtGoodsName")->text(), QStringLiteral("김치"));
        QCOMPARE(s.num("edtSimplePay")->Value(), 10000.0L);
        QCOMPARE(s.num("edtCardpay")->Value(), 10000.0L);
        QCOMPARE(s.num("edtCashpay")->Value(), 0.0L);
        QCOMPARE(s.w<QDateEdit>("edtDate")->date(), QDate::currentDate());
        QVERIFY(!s.w<QCheckBox>("cbAddGoodsCode")->isEnabled());
        QVERIFY(s.form->PayInfo.isEdit);
        s.click("btnCashPay");
        // There is still one row: the edit rewrites the sale instead of adding another.
        QCOMPARE(c.rows(), QStringList {"10000 10000 0 0 0 0 500"});
        // The old card sale's 200 points are taken back and 500 for cash given: 20,200 - 200 + 500
        // = 20,500. Purchases and their count stay at 110,000 and 4.
        QCOMPARE(c.totals(), QStringLiteral("110000 0 20500 4 2"));
        // For an edit the card gets the differences: the sum changed by 0, the points by 500 - 200
        // = 300.
        QCOMPARE(s.terminal.calls,
                 QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 판매 0 300 20500").arg(kToday)});
    }

    // Rates raised after the sale: an edit of the memo alone keeps the points the sale earned.
    void editChangingNoAmountKeepsThePoints()
    {
        Counter &c = *m_counter;
        {
            SalesForm first(c, false);
            first.show();
            first.press(Qt::Key_Return);
            first.type("10000");
            first.click("btnCashPay");
        }
        c.exec("UPDATE TB_POINTRATE SET SILVERCASH = 10");
        // The rates are held in an open dataset; without reopening it the new form would still
        // work with 5 %.
        c.dm().dtPointRate().reopen();
        SalesForm s(c);
        s.terminal.cardIn = true;
        // Confirms that the raised rate is in effect. Otherwise the unchanged points below would
        // prove nothing.
        QCOMPARE(s.form->CustInfo.CashRate, 10.0);
        s.form->prepareEdit(c.ledgerEntry(c.lastSalesIdno()));
        s.show();
        s.w<QLineEdit>("edtBigo")->setText("고친 메모");
        s.click("btnCashPay");
        // Recalculating at 10 % would give 1,000 points. The row keeps 500 because no amount was
        // changed, and so the balance stays at 20,500.
        QCOMPARE(c.rows(), QStringList {"10000 10000 0 0 0 0 500"});
        QCOMPARE(c.lastRow().value("SBIGO").toString(), QStringLiteral("고친 메모"));
        QCOMPARE(c.totals(), QStringLiteral("110000 0 20500 4 2"));
        QCOMPARE(s.terminal.calls,
                 QStringList {QStringLiteral("WriteCard 0000042 김영희 2 %1 판매 0 0 20500").arg(kToday)});
    }
};

QTEST_MAIN(TestSalesForm)
#include "tst_salesform.moc"
