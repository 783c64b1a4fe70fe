/*
 * Drives the customer record form with key presses, pastes and button clicks, and checks the
 * message boxes it raises, the state of the customer dataset and the rows that reach the database.
 * The form edits the current row of a dataset it shares with the tests, so the row is put into the
 * Insert or Edit state before the form is built on it. From there typed text goes through a field
 * into the row, and btnok posts the row. A MessageBox::Script is set up before the click that may
 * raise a box; it records the boxes and gives the answers lined up for them. The last two tests go
 * through the customers commands instead, where dialog hooks act on the dialogs the command opens.
 */
#include "CustomerCommands.h"
#include "CustomerDatabase.h"
#include "DbControls.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "IniFile.h"
#include "LunarCalendar.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TFrmCustNoBarcode.h"
#include "TFrmCustomInfo.h"
#include "TPhoneDBEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using core::Currency;
using core::GetThisYearDate;
using core::logInInfo;
using data::Dataset;

namespace {

// Typed keys; QTest's own typing knows ASCII only.
void typeKeys(QWidget *w, const QString &text)
{
    // The text travels in the event itself and the key code stays unknown, so a Hangul syllable
    // arrives whole, without an input method. Each syllable used here is a single QChar and so
    // makes one click.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Both texts are compared whole, so the doubled blank, the line breaks and the trailing blank
// count as much as the words.
const QString kDuplicate = QStringLiteral("입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. ");
const QString kUnsaved = QStringLiteral("저장하지 않은 고객정보가 있습니다.\r\n그냥 종료 할까요?");

} // namespace

// The tests share only m_db and the global login; a form belongs to the test that opened it and is
// destroyed at its end, before cleanup() stops the database the form works on.
class TestCustomerForm : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;

    // Asked of m_db on each call, so no reference is kept here from one test's database to the
    // next.
    TDm &dm() { return m_db.dm(); }
    Dataset &customers() { return dm().dtCustomer(); }

    template <typename W = QWidget>
    static W *control(QWidget &form, const char *name)
    {
        // A child of the right name but another type is not found either, so a wrong W ends the
        // run just as a wrong name does. Callers can therefore use the result without a null
        // check.
        W *w = form.findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    static void showActive(QWidget &form)
    {
        // Key and focus checks need an active window: until the form is active, setFocus() only
        // notes which child is to get the focus.
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    static void type(QWidget &form, const char *name, const QString &text)
    {
        // Nothing is cleared first: the text goes in at the cursor, so "님" typed into a field
        // holding "가" gives "가님". An empty text only moves the focus, which
        // keysMoveThroughTheFields() uses.
        QWidget *w = control(form, name);
        w->setFocus();
        typeKeys(w, text);
    }

    // The dispatcher's new row, then the form on it.
    std::unique_ptr<TFrmCustomInfo> newCustomerForm(const QString &name, int cardLength = 7)
    {
        // The group and the name are set on the row before the form exists, so they do not count
        // as typing in the form. Save is therefore switched on by hand; otherwise a test that
        // types nothing, such as emptyNamePostsNothing(), would depend on the button's opening
        // state.
        customers().append();
        customers().setValue("GROUPNAME", QStringLiteral("실버"));
        customers().setValue("CUSTNAME", name);
        auto form = std::make_unique<TFrmCustomInfo>(dm(), cardLength, nullptr);
        form->setSaveEnabled(true);
        showActive(*form);
        return form;
    }

    std::unique_ptr<TFrmCustomInfo> editForm(int custNo)
    {
        // insertCustomer() writes past the dataset, so the list is read again before the customer
        // is looked for in it. Unlike newCustomerForm(), this leaves the save button alone, so a
        // test can see whether a change in the form switches it on.
        customers().reopen();
        if (!customers().locate("CUSTOMERIDNO", custNo))
            qFatal("customer %d not listed", custNo);
        customers().edit();
        auto form = std::make_unique<TFrmCustomInfo>(dm(), 7, nullptr);
        showActive(*form);
        return form;
    }

private slots:
    void init()
    {
        // The login is global and outlives a test. Setting level 1, the master, each time undoes
        // the staff level that totalsAreForTheMasterOnly() may have left behind.
        m_db.start();
        logInInfo().FLevel = 1;
    }
    void cleanup() { m_db.stop(); }

    void emptyNamePostsNothing()
    {
        // The refusal must come before the post: the row is still in the Insert state with the
        // form open, so the operator can add the name and save again.
        auto form = newCustomerForm({});
        MessageBox::Script boxes;
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("성명은 반드시 입력해야합니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(m_db.customerCount(), 0);
        QCOMPARE(customers().state(), Dataset::State::Insert);
        QVERIFY(form->isVisible());
    }

    // Another customer's card number, active or dormant (a card read finds either), is refused before
    // anything is stored; the form stays on the row with the card number to change.
    void duplicateCardRefusedBeforePosting_data()
    {
        QTest::addColumn<int>("dormancy");
        QTest::newRow("active holder") << 0;
        QTest::newRow("dormant holder") << 1;
    }
    void duplicateCardRefusedBeforePosting()
    {
        // The holder has "0001234" and the operator types "1234". The two match only once the
        // typed number is filled with zeros to seven digits, so this also shows that the
        // completion comes before the check.
        QFETCH(int, dormancy);
        m_db.insertCustomer({{"CUSTNAME", "홍길동"}, {"CARDNO", "0001234"}, {"DORMANCY", dormancy}});
        customers().reopen();
        auto form = newCustomerForm(QStringLiteral("김철수"));
        type(*form, "edtCardNo", QStringLiteral("1234"));
        MessageBox::Script boxes;
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("카드번호 입력 오류"));
        QCOMPARE(boxes.shown()[0].text, kDuplicate);
        QCOMPARE(m_db.customerCount(), 1);
        QCOMPARE(customers().state(), Dataset::State::Insert);
        QCOMPARE(customers().value("CARDNO").toString(), QStringLiteral("0001234"));
        QCOMPARE(form->focusWidget(), control(*form, "edtCardNo"));
        QVERIFY(control<QPushButton>(*form, "btnok")->isEnabled());

        auto *card = control<QLineEdit>(*form, "edtCardNo");
        card->selectAll();
        QTest::keyClicks(card, QStringLiteral("5678"));
        control<QPushButton>(*form, "btnok")->click();
        // The script still holds the first refusal, so a count of one means that the second save,
        // with "5678" completed to "0005678", raised no box.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(sql::scalar(m_db.db(), "SELECT CARDNO FROM TB_CUSTOMER WHERE CUSTNAME = ?", {"김철수"}).toString(),
                 QStringLiteral("0005678"));
    }

    // A check that cannot be made is no all-clear: the save is refused with the database's reason.
    void failedCardCheckRefusesTheSave()
    {
        // The card is typed first because an untouched number is not checked at all.
        auto form = newCustomerForm(QStringLiteral("김철수"));
        type(*form, "edtCardNo", QStringLiteral("1234"));
        // The focus leaves the card field before the row is changed directly. The field has then
        // already handed over its own text and does not write it over the long number during the
        // save.
        control(*form, "DBEdit2")->setFocus();
        customers().setValue("CARDNO", QString(25, QLatin1Char('1'))); // longer than the column
        MessageBox::Script boxes;
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("카드 중복 확인 오류"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        QVERIFY(!boxes.shown()[0].text.isEmpty());
        QCOMPARE(m_db.customerCount(), 0);
        QCOMPARE(customers().state(), Dataset::State::Insert);
        QVERIFY(form->isVisible());
    }

    // A stored card number that was not touched is not looked at again (numbers shared before stay
    // editable).
    void untouchedCardIsNotChecked()
    {
        // Two customers hold the same number, so a check made on this save would find the other
        // one and refuse it. Only the name is changed, and the save has to go through without a
        // box.
        const int first = m_db.insertCustomer({{"CUSTNAME", "가"}, {"CARDNO", "7777777"}});
        m_db.insertCustomer({{"CUSTNAME", "나"}, {"CARDNO", "7777777"}});
        auto form = editForm(first);
        type(*form, "edtCustName", QStringLiteral("님"));
        MessageBox::Script boxes;
        control<QPushButton>(*form, "btnok")->click();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_db.customer(first).value("CUSTNAME").toString(), QStringLiteral("가님"));
    }

    void newCardNumbers_data()
    {
        // A number is "9" and the serial, filled with zeros to the card length: serial 1 gives
        // 9000001 at length 7 and 9001 at length 4. The expected values count on the sequence
        // being at its start in the database that init() starts.
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("7") << 7 << QStringList {"9000001", "9000002"};
        QTest::newRow("4") << 4 << QStringList {"9001", "9002"};
    }
    void newCardNumbers()
    {
        QFETCH(int, length);
        QFETCH(QStringList, numbers);
        customers().fetchAll();
        customers().first();
        auto form = newCustomerForm(QStringLiteral("이영희"), length);
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes); // the second time: "이미 카드번호가 존재합니다."
        for (const QString &expected : numbers) {
            // The first click finds no card number and asks nothing. The second finds the one just
            // made and asks, which uses up the single Yes, so exactly one box is expected after
            // the loop.
            control<QPushButton>(*form, "btnNewCardNo")->click();
            QCOMPARE(control<QLineEdit>(*form, "edtCardNo")->text(), expected);
        }
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("카드번호 만들기 확인"));
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // Only the second number is stored; the first was replaced in the row before anything was
        // posted.
        QCOMPARE(sql::scalar(m_db.db(), "SELECT CARDNO FROM TB_CUSTOMER").toString(), numbers.last());
    }

    // A serial that could not be drawn makes no card number ("9" and zeros would be nobody's card).
    void failedSerialLeavesTheCard()
    {
        // With the sequence gone, drawing a serial fails in the database itself. The card must
        // then stay null in the row and empty in the field.
        sql::exec(m_db.db(), "DROP SEQUENCE GEN_CARDNO_IDNO");
        auto form = newCustomerForm(QStringLiteral("이영희"));
        MessageBox::Script boxes;
        control<QPushButton>(*form, "btnNewCardNo")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("카드 번호 생성 오류"));
        QVERIFY(customers().value("CARDNO").isNull());
        QCOMPARE(control<QLineEdit>(*form, "edtCardNo")->text(), QString());
    }

    void typedCardIsCompleted_data()
    {
        // At a card length of 7, " 42 " loses its blanks and gains five zeros, and eight digits
        // stay as they are. An emptied field stays empty and is not filled up to "0000000".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("short, blanks") << " 42 "
                                       << "0000042";
        QTest::newRow("longer") << "12345678"
                                << "12345678";
        QTest::newRow("emptied") << ""
                                 << "";
    }
    void typedCardIsCompleted()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const int id = m_db.insertCustomer({{"CUSTNAME", "박"}, {"CARDNO", "5"}});
        auto form = editForm(id);
        auto *card = control<QLineEdit>(*form, "edtCardNo");
        card->setFocus();
        card->selectAll();
        QTest::keyClick(card, Qt::Key_Delete);
        QTest::keyClicks(card, typed);
        // Leaving the field is what completes the number, so both the field and the row are looked
        // at after the Tab.
        QTest::keyClick(card, Qt::Key_Tab);
        QCOMPARE(card->text(), stored);
        QCOMPARE(customers().value("CARDNO").toString(), stored);
    }

    // Every total is the master's to correct, the sales total too.
    void totalsAreForTheMasterOnly_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("master") << 1;
        QTest::newRow("staff") << 2;
    }
    void totalsAreForTheMasterOnly()
    {
        QFETCH(int, level);
        logInInfo().FLevel = level;
        const int id = m_db.insertCustomer({{"CUSTNAME", "최"}});
        auto form = editForm(id);
        // DBEdit17 to DBEdit23 are the totals. Comparing with level == 1 checks both directions:
        // open for the master, closed for the staff.
        for (int n = 17; n <= 23; ++n)
            QCOMPARE(control(*form, qPrintable(QStringLiteral("DBEdit%1").arg(n)))->isEnabled(), level == 1);
        // The name stays open at both levels, so the closed totals are not the effect of a form
        // disabled as a whole.
        QVERIFY(control(*form, "edtCustName")->isEnabled());
    }

    // A pasted number is a change like a typed one: save is offered and closing asks first.
    void pastedPhoneCountsAndClosingAsks()
    {
        const int id = m_db.insertCustomer({{"CUSTNAME", "정"}});
        auto form = editForm(id);
        auto *hp = control<TPhoneDBEdit>(*form, "edtHp");
        hp->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("010 1234 5678"));
        QTest::keySequence(hp, QKeySequence::Paste);
        // The blanks of the pasted text become dashes in the row, while PData() gives the digits
        // alone. Save is not switched on by the test here, so the enabled button is the work of
        // the paste.
        QCOMPARE(customers().value("HP").toString(), QStringLiteral("010-1234-5678"));
        QCOMPARE(hp->PData(), QStringLiteral("01012345678"));
        QVERIFY(control<QPushButton>(*form, "btnok")->isEnabled());

        MessageBox::Script boxes;
        // Answering No keeps the form open with the change in it. Yes then drops the edit: the
        // dataset is back in Browse and HP is still null in the database.
        boxes.answer(QMessageBox::No);
        control<QPushButton>(*form, "btnCancel")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("종료 확인"));
        QCOMPARE(boxes.shown()[0].text, kUnsaved);
        QVERIFY(form->isVisible());
        boxes.answer(QMessageBox::Yes);
        control<QPushButton>(*form, "btnCancel")->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(customers().state(), Dataset::State::Browse);
        QVERIFY(m_db.customer(id).value("HP").isNull());
    }

    void savedPhoneIsStoredWithDashes()
    {
        // Ten digits starting with 031 are split 3-3-4, while the stored 02 number is shown as
        // 2-3-4. click() does not move the focus, so the save must also take a number from a field
        // that was not left.
        const int id = m_db.insertCustomer({{"CUSTNAME", "정"}, {"HOMETEL", "02-123-4567"}});
        auto form = editForm(id);
        QCOMPARE(control<TPhoneDBEdit>(*form, "PhoneDBEdit1")->text(), QStringLiteral("02-123-4567"));
        auto *tel = control<TPhoneDBEdit>(*form, "PhoneDBEdit1");
        tel->setFocus();
        tel->selectAll();
        QTest::keyClicks(tel, QStringLiteral("0311234567"));
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_db.customer(id).value("HOMETEL").toString(), QStringLiteral("031-123-4567"));
    }

    // This year's birthday follows the birth date and the solar/lunar mark, whichever changes.
    void thisYearsBirthdayFollowsDateAndMark()
    {
        // The expected dates are worked out from this one date, as the stored birthday depends on
        // the year in which the test runs.
        const QDate today = QDate::currentDate();
        const int id = m_db.insertCustomer({{"CUSTNAME", "윤"}});
        auto form = editForm(id);
        auto *mark = control<QComboBox>(*form, "DBBirthdaySL");
        mark->setFocus();
        QTest::keyClick(mark, Qt::Key_Down); // "음" with no birth date: nothing to compute
        QTest::keyClick(mark, Qt::Key_Down);
        QCOMPARE(mark->currentText(), QStringLiteral("음"));
        QVERIFY(customers().value("YBIRTHDAY").isNull());

        // With the mark on "음" the date counts as lunar, so the expected day comes from
        // GetThisYearDate() with true. It must fall in the current year.
        type(*form, "DBBirthDay", QStringLiteral("1970-01-15"));
        QCOMPARE(customers().value("YBIRTHDAY").toDate(), GetThisYearDate("1970-01-15", true, today).date);
        QCOMPARE(customers().value("YBIRTHDAY").toDate().year(), today.year());

        // One step up is "양": the solar birthday keeps its month and day, so 1970-01-15 becomes
        // January 15 of this year. The date field is not touched, so the change of the mark alone
        // has to bring the new value.
        mark->setFocus();
        QTest::keyClick(mark, Qt::Key_Up);
        QCOMPARE(customers().value("YBIRTHDAY").toDate(), QDate(today.year(), 1, 15));
        control<QPushButton>(*form, "btnok")->click();
        const QVariantMap stored = m_db.customer(id);
        QCOMPARE(stored.value("BIRTHDAY").toDate(), QDate(1970, 1, 15));
        QCOMPARE(stored.value("BSL").toString(), QStringLiteral("양"));
        QCOMPARE(stored.value("YBIRTHDAY").toDate(), QDate(today.year(), 1, 15));
    }

    void closingANewCustomerLeavesNoRow()
    {
        auto form = newCustomerForm(QStringLiteral("강"));
        // Counted while the new row is still unposted, and the count has to be the same after
        // closing. Escape asks the same way as btnCancel does, hence the Yes lined up before it.
        const int listed = customers().rowCount();
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(customers().state(), Dataset::State::Browse);
        QCOMPARE(customers().rowCount(), listed);
        QCOMPARE(m_db.customerCount(), 0);
    }

    void keysMoveThroughTheFields()
    {
        // Return and Down go forward, Up goes back, in the order GrComboBox, edtCustName,
        // PhoneDBEdit1, edtHp. The memo is the exception: Return there starts a new line and the
        // focus stays.
        auto form = newCustomerForm(QStringLiteral("홍"));
        type(*form, "edtCustName", {});
        QTest::keyClick(control(*form, "edtCustName"), Qt::Key_Return);
        QCOMPARE(form->focusWidget(), control(*form, "PhoneDBEdit1"));
        QTest::keyClick(control(*form, "PhoneDBEdit1"), Qt::Key_Down);
        QCOMPARE(form->focusWidget(), control(*form, "edtHp"));
        QTest::keyClick(control(*form, "edtHp"), Qt::Key_Up);
        QCOMPARE(form->focusWidget(), control(*form, "PhoneDBEdit1"));
        QTest::keyClick(control(*form, "PhoneDBEdit1"), Qt::Key_Up);
        QCOMPARE(form->focusWidget(), control(*form, "edtCustName"));
        QTest::keyClick(control(*form, "edtCustName"), Qt::Key_Up);
        QCOMPARE(form->focusWidget(), control(*form, "GrComboBox"));
        auto *memo = control<QPlainTextEdit>(*form, "DBMemo1");
        memo->setFocus();
        typeKeys(memo, QStringLiteral("가"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeKeys(memo, QStringLiteral("나"));
        QCOMPARE(customers().value("MEMO1").toString(), QStringLiteral("가\n나"));
        QCOMPARE(form->focusWidget(), memo);
    }

    // A paste keeps to its column: telephone digits are taken out before the length counts; longer
    // text is cut at the column's length (or, for a number, refused) with a Korean message, and the
    // save then goes through.
    void pasteKeepsToTheColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("box"); // empty: none
        const QString chars50 = QStringLiteral("이 칸에는 50자까지 입력할 수 있습니다.\n넘는 부분은 입력되지 않았습니다.");
        // The label, the blanks and the dashes are dropped before counting, which leaves 11 digits
        // and fits.
        QTest::newRow("telephone with a label") << "edtHp" << "HP" << "휴대폰: 010-1234-5678" << "010-1234-5678" << "";
        // This one has 15 digits against a limit of 14. It is refused whole, as a telephone number
        // cut short would be a different number.
        QTest::newRow("telephone too long for the column")
            << "edtHp" << "HP" << "010-1234-5678-9012" << "" << QStringLiteral("이 칸에는 14자까지 입력할 수 있습니다.\n넘는 부분은 입력되지 않았습니다.");
        // "정" already takes one of the 50 places, so 49 of the 300 pasted characters fit.
        QTest::newRow("name of 300 characters") << "edtCustName" << "CUSTNAME" << QString(300, QChar(0xAC00))
                                                << "정" + QString(49, QChar(0xAC00)) << chars50;
        QTest::newRow("memo of 10,000 characters")
            << "DBMemo1" << "MEMO1" << QString(10000, QChar(0xBA54)) << QString(8000, QChar(0xBA54))
            << QStringLiteral("이 칸에는 8000자까지 입력할 수 있습니다.\n넘는 부분은 입력되지 않았습니다.");
    }
    void pasteKeepsToTheColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        QFETCH(QString, box);
        const int id = m_db.insertCustomer({{"CUSTNAME", "정"}});
        auto form = editForm(id);
        QWidget *w = control(*form, field.toLatin1().constData());
        w->setFocus();
        // The cursor goes behind the existing text, so that "정" stays in front of what is pasted
        // and nothing selected is replaced.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->end(false);
        QApplication::clipboard()->setText(pasted);
        MessageBox::Script boxes;
        QTest::keySequence(w, QKeySequence::Paste);
        QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("입력 길이 초과"));
            QCOMPARE(boxes.shown()[0].text, box);
        }
        // Switched on by hand because a refused paste changes nothing, and the form may then not
        // offer the save by itself.
        control<QPushButton>(*form, "btnok")->setEnabled(true);
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1); // the save says nothing
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_db.customer(id).value(column).toString(), stored);
    }

    // Tab and Ctrl+Tab leave the memo; no tab character goes into it.
    void tabLeavesTheMemo_data()
    {
        QTest::addColumn<int>("modifiers");
        // The modifier is passed as an int, a type the test table can hold without registration,
        // and is turned back into a flag set at the key click.
        QTest::newRow("Tab") << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier);
    }
    void tabLeavesTheMemo()
    {
        QFETCH(int, modifiers);
        auto form = newCustomerForm(QStringLiteral("홍"));
        auto *memo = control<QPlainTextEdit>(*form, "DBMemo1");
        memo->setFocus();
        typeKeys(memo, QStringLiteral("가"));
        QTest::keyClick(memo, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QVERIFY(form->focusWidget() != memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("가"));
        // The focus is put back because the first key has taken it out of the memo. Shift+Tab must
        // leave it too, again without adding a character.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(form->focusWidget() != memo);
        QCOMPARE(customers().value("MEMO1").toString(), QStringLiteral("가"));
    }

    // A date that does not exist is said so, stays typed in its field with the focus, and is not saved.
    void impossibleBirthDateIsRefused()
    {
        const int id = m_db.insertCustomer({{"CUSTNAME", "윤"}, {"BIRTHDAY", QDate(1980, 5, 5)}});
        auto form = editForm(id);
        auto *birthday = control<QLineEdit>(*form, "DBBirthDay");
        birthday->setFocus();
        birthday->selectAll();
        MessageBox::Script boxes;
        QTest::keyClicks(birthday, "2023-02-30");
        QTest::keyClick(birthday, Qt::Key_Tab);
        // Waits for the box, which may come from the event loop only after the key click has
        // returned.
        QTRY_COMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("날짜 입력 오류"));
        QVERIFY(boxes.shown()[0].text.startsWith(QStringLiteral("2023-02-30 은(는) 없는 날짜입니다.")));
        QCOMPARE(form->focusWidget(), birthday);
        QCOMPARE(birthday->text(), QStringLiteral("2023-02-30"));

        // Saving with the impossible date still in the field raises a second box and posts
        // nothing, so the database keeps 1980-05-05. Once the date is corrected to 2023-02-28, the
        // last day of that February, the same form saves.
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(form->isVisible());
        QCOMPARE(form->focusWidget(), birthday);
        QCOMPARE(m_db.customer(id).value("BIRTHDAY").toDate(), QDate(1980, 5, 5));

        birthday->selectAll();
        QTest::keyClicks(birthday, "2023-02-28");
        control<QPushButton>(*form, "btnok")->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(m_db.customer(id).value("BIRTHDAY").toDate(), QDate(2023, 2, 28));
    }

    // The command: a name that is taken is asked about; the record opens on a preset new row.
    void newCustomerCommand()
    {
        // The holder of the name is dormant, so the question also has to come for a customer who
        // is not active.
        m_db.insertCustomer({{"CUSTNAME", "홍길동"}, {"DORMANCY", 1}});
        MessageBox::Script boxes;
        auto enterName = [](QInputDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("신규 등록"));
            QCOMPARE(d->labelText(), QStringLiteral("성명을 입력하세요"));
            d->setTextValue(QStringLiteral("홍길동"));
            d->accept();
        };
        {
            // The hook is set before the command, which does not return until its dialog is
            // closed. No answer is lined up for the question in this round, and without a Yes the
            // record must not open. The inner block ends these two hooks before the second round
            // sets its own.
            DialogHook<QInputDialog> name(enterName);
            DialogHook<TFrmCustomInfo> record([](TFrmCustomInfo *f) { f->reject(); });
            customers::NewCustomer(dm(), m_db.paths(), 7, nullptr, QStringLiteral("0000777"));
            QVERIFY(name.fired());
            QVERIFY(!record.fired());
        }
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("이미 등록된 이름이 있습니다.\r\n\r\n등록할까요?"));

        // The same name again, this time with a Yes. The record then opens with the name from the
        // dialog and the card number given to the command, and the hook saves it untouched, so the
        // values checked below are the presets.
        boxes.answer(QMessageBox::Yes);
        DialogHook<QInputDialog> name(enterName);
        DialogHook<TFrmCustomInfo> record([](TFrmCustomInfo *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("신규 등록 [0000777]"));
            QCOMPARE(f->findChild<QLineEdit *>("edtCustName")->text(), QStringLiteral("홍길동"));
            f->findChild<QPushButton *>("btnok")->click();
        });
        customers::NewCustomer(dm(), m_db.paths(), 7, nullptr, QStringLiteral("0000777"));
        QVERIFY(record.fired());
        // value(0) gives an empty map when no row was found, so a missing customer shows up as a
        // failed comparison below.
        const QVariantMap stored
            = sql::rows(m_db.db(), "SELECT * FROM TB_CUSTOMER WHERE CARDNO = ?", {"0000777"}).value(0);
        QCOMPARE(stored.value("CUSTNAME").toString(), QStringLiteral("홍길동"));
        QCOMPARE(stored.value("GROUPNAME").toString(), QStringLiteral("실버"));
        QCOMPARE(stored.value("REGDATE").toDate(), QDate::currentDate());
        QCOMPARE(stored.value("TOTAMOUNT").value<Currency>(), Currency());
        QCOMPARE(customers().value("CARDNO").toString(), QStringLiteral("0000777")); // the list is on it
    }

    // ".." opens the barcode card on the customer as the record shows it.
    void barcodeCardOpensOnTheCustomer()
    {
        const int id = m_db.insertCustomer({{"CUSTNAME", "홍길동"}, {"CARDNO", "0001234"}, {"HP", "010-1234-5678"}});
        customers().reopen();
        QVERIFY(customers().locate("CUSTOMERIDNO", id));
        // Both hooks must be in place before the command runs, because the dialogs nest: the
        // record's hook clicks btnBarcode, the card opens on top and is closed by its own hook,
        // and only then is the record rejected.
        DialogHook<TFrmCustNoBarcode> card([](TFrmCustNoBarcode *c) {
            QCOMPARE(c->findChild<QLineEdit *>("edtCustno")->text(), QStringLiteral("0001234"));
            QCOMPARE(c->findChild<QLineEdit *>("edtCustName")->text(), QStringLiteral("홍길동"));
            QCOMPARE(c->findChild<QLineEdit *>("edtCustHp")->text(), QStringLiteral("010-1234-5678"));
            c->reject();
        });
        DialogHook<TFrmCustomInfo> record([](TFrmCustomInfo *f) {
            f->findChild<QPushButton *>("btnBarcode")->click();
            f->reject();
        });
        // True is expected although the record was closed without saving, so the result does not
        // tell whether anything was changed.
        QVERIFY(customers::EditCustomer(dm(), m_db.paths(), 7, nullptr));
        QVERIFY(record.fired());
        QVERIFY(card.fired());
    }
};

// Makes the QApplication that widgets need and runs the private slots as tests. The moc output is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestCustomerForm)
#include "tst_customerform.moc"
