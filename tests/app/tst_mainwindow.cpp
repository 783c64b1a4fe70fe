/*
 * Runs the counter's main window against a freshly started data module and checks both what the
 * widgets show and what the database tables hold. QtTest calls init before and cleanup after each
 * test function and data row, so rows and window start anew, while the login record is global and
 * set again every time. A typical test inserts rows by SQL, calls reopenCustomerAndLedger so the
 * open datasets see them, and then works the window. Forms run modally, so a DialogHook or
 * MessageBox::Script has to be in place before the click or trigger that opens one; the hook fills
 * in and closes the form, and the test goes on.
 */
#include "Connectivity.h"
#include "CornerNotifier.h"
#include "DbGrid.h"
#include "DialogHook.h"
#include "TFrmJournal.h"
#include "FormTest.h"
#include "IniFile.h"
#include "Ledger.h"
#include "LedgerCheck.h"
#include "MessageBox.h"
#include "NavigationBar.h"
#include "NumEdit.h"
#include "Operators.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmAbout.h"
#include "TFrmBlog.h"
#include "TFrmCustInpay.h"
#include "TFrmCustPrepaidInpay.h"
#include "TFrmCustomInfo.h"
#include "TFrmEmployeeSdi.h"
#include "TFrmFindCustomer.h"
#include "TFrmGoodsCode.h"
#include "TFrmLogIn.h"
#include "TFrmMain.h"
#include "TFrmPointRate.h"
#include "TFrmSimpleSales.h"
#include "TFrmUserInfo.h"
#include "TFrmUserList.h"
#include "TestFolder.h"
#include "WebPages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

using core::Currency;
using core::IniFile;
using core::logInInfo;
using messaging::setInternetProbe;
using messaging::setWebPageOpener;

namespace {

// Writes the global login record directly, with no password or login form. The tests use level 1
// for the operator with full rights and level 2 for the restricted one. A window that already
// exists needs ApplyUserRights afterwards to follow the change.
void logInAs(const QString &name, int level)
{
    logInInfo().FLogined = true;
    logInInfo().FUserName = name;
    logInInfo().FLevel = level;
}

// The figures follow from the id, so tests can work out expected values: id 2 gets a total of
// 24,000, 700 points and no receivable, while id 1 gets 12,000, 350 and 5,000. The id is also the
// day in January 2024, so it has to lie between 1 and 31 to give a valid date. No ledger rows
// stand behind these totals, and datasets that are already open need a reopen to show the
// customer.
void addCustomer(TDm &dm, int id, const QString &name, const QString &hp = {})
{
    sql::exec(
        dm.Database(),
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP, TOTAMOUNT, BONUSPOINT, MISUPAY, REGDATE) "
        "VALUES (?, '골드', ?, ?, ?, ?, ?, ?)",
        {id, name, hp, id * 12000, id * 350, id % 2 ? 5000 : 0, QDate(2024, 1, id)});
}

} // namespace

// The counter screen, driven through its widgets.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    // Built on the data module and paths of m_db, so it is declared after it and is destroyed
    // first.
    std::unique_ptr<TFrmMain> m_window;

    // Valid between init and cleanup; outside them m_db is null.
    TDm &dm() { return m_db->dm(); }

    // Builds the window at the first call, with the rights of whoever is logged in at that moment,
    // and hands back the same window until cleanup. Tests use the delay to put rows or another
    // login in place first.
    TFrmMain &window()
    {
        if (!m_window) {
            m_window = std::make_unique<TFrmMain>(dm(), m_db->folder.paths());
            m_window->ApplyUserRights(true);
        }
        return *m_window;
    }

private slots:
    // The window is deliberately not built here, so that a test can prepare the database, the
    // settings file or the login before its first call of window().
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        logInAs(QStringLiteral("마스터"), 1);
    }
    void cleanup()
    {
        // The probe and the page opener are set through free functions and would outlast the
        // window, so the ones a test put in are taken out here.
        setInternetProbe({});
        setWebPageOpener({});
        // The window has to go while the data module it was built with is still alive.
        m_window.reset();
        m_db.reset();
    }

    void opensAtAUsableSize()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // The whole working area of the screen (this test screen is smaller than a counter's).
        const QSize area = window().screen()->availableGeometry().size();
        // The limit shrinks with the screen: a working area of 800 x 600 asks for 800 x 600, one
        // of 1920 x 1040 for 1024 x 700.
        QVERIFY2(window().width() >= std::min(1024, area.width()) && window().height() >= std::min(700, area.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(window().width()).arg(window().height())));
    }

    void restrictedOperatorSeesLess()
    {
        // Set before the first call of window(), so the window is already built with the
        // restricted rights.
        logInAs(QStringLiteral("점원"), 2);
        window().ApplyUserRights(true);
        auto *bar = window().findChild<NavigationBar *>();
        using C = NavigationCommand;
        for (C hidden : {C::CustomerReport, C::DormancyReport, C::GoodsReport})
            QVERIFY2(!bar->isItemShown(int(hidden)), qPrintable(QString::number(int(hidden))));
        // Backup stays on the bar for this operator, while the menu action for it is expected to
        // be disabled below.
        for (C shown : {C::LogOff, C::Backup, C::FindCustomer, C::NewCustomer, C::TimeSheet, C::Schedule})
            QVERIFY2(bar->isItemShown(int(shown)), qPrintable(QString::number(int(shown))));
        QVERIFY(!window().findChild<QAction *>("MenuCustReport")->isEnabled());
        QVERIFY(window().findChild<QAction *>("MenuCustFind")->isEnabled());
        QVERIFY(!window().findChild<QAction *>("MenuBackup")->isEnabled());
        QVERIFY(!window().findChild<QPushButton *>("btnCustDelete")->isEnabled());
        QVERIFY(window().findChild<QPushButton *>("btnSales")->isEnabled());
        // The pop-up menu is checked with a customer and a ledger row present, so a disabled
        // delete action comes from the operator's level and not from an empty ledger.
        addCustomer(dm(), 1, QStringLiteral("가"));
        sql::exec(dm().Database(), "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG) VALUES (1, 1, '판매')");
        dm().reopenCustomerAndLedger();
        // Called directly instead of opening the menu; the states of the pop-up's actions are read
        // after it.
        window().PopupMenuPopup();
        QVERIFY(window().findChild<QAction *>("MenuEditSales")->isEnabled());
        QVERIFY(!window().findChild<QAction *>("MenuDeleteSales")->isEnabled());
        for (const char *journal : {"MenuJournal", "MenuSalesJournal", "MenuCustJournal"})
            QVERIFY2(!window().findChild<QAction *>(journal)->isEnabled(), journal);
        // Same window and same rows, only the level differs. The order matters: login record
        // first, then the rights, then the pop-up menu.
        logInAs(QStringLiteral("마스터"), 1);
        window().ApplyUserRights(true);
        window().PopupMenuPopup();
        QVERIFY(window().findChild<QAction *>("MenuDeleteSales")->isEnabled());
        for (const char *journal : {"MenuJournal", "MenuSalesJournal", "MenuCustJournal"})
            QVERIFY2(window().findChild<QAction *>(journal)->isEnabled(), journal);
    }

    // "변경 내역" from the customer list shows that customer's entries, from the ledger's pop-up menu
    // that row's, from the menu the whole journal.
    void theJournalOpensForTheCustomerOrTheRow()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        addCustomer(dm(), 2, QStringLiteral("나"));
        // The ledger row has id 5 and its customer id 2, so a filter that mixed up the two numbers
        // would be noticed.
        sql::exec(dm().Database(), "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG) VALUES (5, 2, '판매')");
        dm().reopenCustomerAndLedger();
        QVERIFY(dm().dtCustomer().locate(QStringLiteral("CUSTOMERIDNO"), 2));
        window().PopupMenuPopup();
        // Declared outside the blocks because the form is gone by the time the filter is compared;
        // the hook copies the filter out before it closes the form.
        reports::JournalFilter shown;
        auto capture = [&shown](TFrmJournal *form) {
            shown = form->filter();
            form->reject();
        };
        {
            // Each hook lives in its own block, so it is gone before the next one for the same
            // form type is set up.
            DialogHook<TFrmJournal> journal(capture);
            window().findChild<QAction *>("MenuCustJournal")->trigger();
            QVERIFY(journal.fired());
            QCOMPARE(shown.customer, QVariant(2));
            // The customer list's command narrows by customer alone, although a ledger row is on
            // hand as well.
            QVERIFY(shown.salesRow.isNull());
        }
        {
            DialogHook<TFrmJournal> journal(capture);
            window().findChild<QAction *>("MenuSalesJournal")->trigger();
            QVERIFY(journal.fired());
            QCOMPARE(shown.salesRow, QVariant(5));
        }
        {
            DialogHook<TFrmJournal> journal(capture);
            window().findChild<QAction *>("MenuJournal")->trigger();
            QVERIFY(journal.fired());
            // The third opening overwrites the filter captured by the second, so null values here
            // prove that the menu passes neither customer nor row. The period is then the current
            // month.
            QVERIFY(shown.customer.isNull() && shown.salesRow.isNull());
            QCOMPARE(shown.period.from, reports::monthOf(QDate::currentDate()).from);
            QCOMPARE(shown.period.to, reports::monthOf(QDate::currentDate()).to);
        }
    }

    // The notice window due at start opens in front of the counter screen and stays there; the search
    // box takes the keys once the operator comes back to the counter screen.
    void noticeWindowOpensInFront()
    {
        // Both replacements have to be in place before the window is shown: the probe reports a
        // connection, and the opener claims success without starting a browser.
        setInternetProbe([] { return true; });
        setWebPageOpener([](const QUrl &) { return true; });
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // The notice comes up from the event loop some time after the show, so its appearance is
        // polled for and not expected at once.
        QTRY_VERIFY(window().findChild<TFrmBlog *>());
        auto *notice = window().findChild<TFrmBlog *>();
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        // Gives pending events time to run; a main window that took the activation back a little
        // later would be caught by the next check.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), notice);
        // Under a window manager it stays above the main window it belongs to.
        QCOMPARE(notice->windowHandle()->transientParent(), window().windowHandle());
        // For a window that is not active, focusWidget names the child that gets the focus once it
        // is activated, which is how the search box can be checked while the notice is in front.
        QCOMPARE(window().focusWidget(), child<QLineEdit>(&window(), "edtCardFind"));
    }

    // Log-off from the menu and from the navigation bar: the login again; "종료" there ends the program
    // and another login changes the operator and his rights.
    void logOffFromTheMenuAndTheBar_data()
    {
        // The two flags are crossed into four rows, and each row gets its own database and window
        // through init.
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("quit");
        QTest::newRow("menu, 종료") << true << true;
        QTest::newRow("menu, login") << true << false;
        QTest::newRow("navigation bar, 종료") << false << true;
        QTest::newRow("navigation bar, login") << false << false;
    }
    void logOffFromTheMenuAndTheBar()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, quit);
        // The id doubles as the grade: the first user gets grade 1, the second grade 2. Passwords
        // are stored enciphered, whereas the hook below types the plain text.
        for (const auto &[id, name, password] : {std::tuple {1, "마스터", "0000"}, {2, "점원", "k2"}})
            sql::exec(dm().Database(),
                      "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) VALUES (?, ?, ?, ?)",
                      {id, QString::fromUtf8(name), staff::operators::encipherPassword(QLatin1String(password)), id});
        int ended = 0;
        // Takes the place of ending the program, so that choosing to quit raises a counter and the
        // test run goes on.
        window().setProgramEnd([&ended] { ++ended; });
        // Cancel is the quitting branch. The other branch has to pick the user explicitly, since
        // the aim is to come back as a different operator.
        DialogHook<TFrmLogIn> login([quit](TFrmLogIn *d) {
            if (quit) {
                child<QPushButton>(d, "btnCancel")->click();
                return;
            }
            child<QComboBox>(d, "edtUser")->setCurrentText(QStringLiteral("점원"));
            child<QLineEdit>(d, "edtPasswd")->setText("k2");
            child<QPushButton>(d, "btnOk")->click();
        });
        if (fromMenu)
            window().findChild<QAction *>("MenuLogOff")->trigger();
        else
            window().findChild<NavigationBar *>()->item(int(NavigationCommand::LogOff))->click();
        // After quitting, the login record still names the first operator and the report action
        // stays enabled. After the second login the label ends in the new name and the report
        // action is disabled, which is why the last check compares with quit itself.
        QVERIFY(login.fired());
        QCOMPARE(ended, quit ? 1 : 0);
        QCOMPARE(logInInfo().FUserName, quit ? QStringLiteral("마스터") : QStringLiteral("점원"));
        QCOMPARE(child<QLabel>(&window(), "dspLogin")->text().endsWith(QStringLiteral("점원")), !quit);
        QCOMPARE(window().findChild<QAction *>("MenuCustReport")->isEnabled(), quit);
    }

    // The first log-in of a month whose rules review monthly changes the grades beside the counter's
    // work, and then tells how many changed.
    void theMonthsFirstLogInTellsTheGradesItChanged()
    {
        // DoLogin checks against the user table, so the operator set by init needs a real row with
        // a password here.
        sql::exec(dm().Database(),
                  "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) VALUES (1, '마스터', ?, 1)",
                  {staff::operators::encipherPassword(QStringLiteral("0000"))});
        addCustomer(dm(), 1, QStringLiteral("가"));
        // Dated 20 days back, so the sale is recent whatever day the test runs. Its 3,000,000 is
        // what lifts the customer from the gold grade given by addCustomer.
        sql::exec(dm().Database(),
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY) VALUES (101, 1, '판매', ?, "
                  "3000000)",
                  {QDateTime(QDate::currentDate().addDays(-20), QTime(10, 0))});
        sql::exec(dm().Database(), "UPDATE TB_SHOPRULES SET REVIEWMONTHLY = 1");
        // Set up before the login, because the message about the grades can come at a moment the
        // test does not control.
        MessageBox::Script boxes;
        DialogHook<TFrmLogIn> login([](TFrmLogIn *d) {
            // Only the password is typed; the one user in the table does not have to be chosen.
            child<QLineEdit>(d, "edtPasswd")->setText("0000");
            child<QPushButton>(d, "btnOk")->click();
        });
        QVERIFY(window().DoLogin());
        QVERIFY(login.fired());
        // DoLogin returns before the review has reported, so the event loop is run until a box
        // turns up, for at most 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.shown().isEmpty(), 20000);
        QCOMPARE(boxes.shown().first().caption, QStringLiteral("등급 조정"));
        QCOMPARE(boxes.shown().first().text, QStringLiteral("이번 달 등급 조정으로 고객 1명의 등급이 바뀌었습니다."));
        // The message alone would not prove the change, so the stored grade is read back from the
        // table.
        QCOMPARE(sql::scalar(dm().Database(), "SELECT GROUPNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").toString(),
                 QStringLiteral("VVIP"));
    }

    // The last customer made dormant: the list stays on the one before it, and so does the ledger.
    void dormancyOfTheLastCustomer()
    {
        for (int id = 1; id <= 3; ++id)
            addCustomer(dm(), id, QStringLiteral("고객%1").arg(id));
        // The one ledger row belongs to customer 2, the row the list should fall back to when
        // customer 3 leaves it.
        sql::exec(dm().Database(), "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG) VALUES (20, 2, '판매')");
        dm().reopenCustomerAndLedger();
        // Builds the window before the list is moved, so that it is already following the dataset
        // when the last row is chosen.
        window();
        QVERIFY(dm().dtCustomer().locate("CUSTOMERIDNO", 3));
        MessageBox::Script boxes;
        // The answer has to be queued before the click, because the question is asked inside it.
        boxes.answer(QMessageBox::Yes);
        window().btnCustDeleteClick();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("선택한 고객을 삭제할까요?"));
        // Two of three customers remain in the list, and the cursor stands on the one before the
        // gap with its ledger row 20.
        QCOMPARE(dm().dtCustomer().rowCount(), 2);
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), 2);
        QCOMPARE(dm().dtSales().rowCount(), 1);
        QCOMPARE(dm().dtSales().value("SALESIDNO").toInt(), 20);
        const auto stored
            = sql::rows(dm().Database(), "SELECT DORMANCY, LOGIN FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 3");
        // The question speaks of deleting, but the customer's row stays in the table: it is marked
        // dormant and carries the name of the operator who did it.
        QCOMPARE(stored.first()["DORMANCY"].toInt(), 1);
        QCOMPARE(stored.first()["LOGIN"].toString(), QStringLiteral("마스터"));
    }

    void photoIsStoredAs240By300Jpeg()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        dm().reopenCustomerAndLedger();
        // A landscape picture on purpose: scaled in proportion to a width of 240 it would be 240 x
        // 180, so the expected 240 x 300 proves that the portrait format is enforced.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(window().SaveCustomerPhoto(1, picture));
        const QByteArray jpeg
            = sql::scalar(dm().Database(), "SELECT IMAGE FROM TB_IMAGES WHERE IMGCUSTID = 1").toByteArray();
        QImage stored;
        QVERIFY(stored.loadFromData(jpeg, "JPEG"));
        QCOMPARE(stored.size(), QSize(240, 300));
        // A second picture replaces the first: one photo per customer.
        QVERIFY(window().SaveCustomerPhoto(1, picture));
        QCOMPARE(sql::scalar(dm().Database(), "SELECT COUNT(*) FROM TB_IMAGES WHERE IMGCUSTID = 1").toInt(), 1);
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes);
        window().btnDeleteImageClick();
        // Counted over the whole table and not for customer 1 alone, so a photo left under another
        // number would show too.
        QCOMPARE(sql::scalar(dm().Database(), "SELECT COUNT(*) FROM TB_IMAGES").toInt(), 0);
    }

    void callsAreRecordedAndKnownCallersSelected()
    {
        // The last digit of the telephone number is the customer's id, so number 010-0000-0002
        // belongs to customer 2.
        for (int id = 1; id <= 3; ++id)
            addCustomer(dm(), id, QStringLiteral("고객%1").arg(id), QStringLiteral("010-0000-000%1").arg(id));
        dm().reopenCustomerAndLedger();
        window();
        const QDateTime at(QDate(2026, 12, 15), QTime(9, 30, 0));
        // In these calls the last argument matches the customer's number, and the unknown caller
        // further down comes with 0.
        window().CallerIdReceived(at, QStringLiteral("010-0000-0002"), 2);
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), 2);

        // While a form is open the call is recorded and the list stays on the customer being served.
        DialogHook<QDialog> duringAForm([&](QDialog *form) {
            // Runs inside the event loop of the open form, a minute after the first call. Both the
            // call and the card point to customer 3, so either of them could have moved the list.
            window().CallerIdReceived(at.addSecs(60), QStringLiteral("010-0000-0003"), 3);
            window().ReaderCardRead(QStringLiteral("1234567"), 3);
            form->reject();
        });
        QDialog form(&window());
        // Blocks until the hook has made its calls and rejected the form, so the checks after it
        // see the state they left.
        form.exec();
        QVERIFY(duringAForm.fired());
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), 2);
        // Both calls are stored although the second one did not move the list, and the call list
        // stands on the newer one.
        QCOMPARE(sql::scalar(dm().Database(), "SELECT COUNT(*) FROM TB_CALLLIST").toInt(), 2);
        QCOMPARE(dm().dtCidList().value("TEL").toString(), QStringLiteral("010-0000-0003"));

        // An unknown caller is announced in the corner.
        window().CallerIdReceived(at.addSecs(120), QStringLiteral("02-555-1234"), 0);
        // The newest notice is the last in the list, so earlier ones do not disturb the check.
        const auto shown = CornerNotifier::shown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last()->title(), QStringLiteral(" 등록 고객 없음"));
        QCOMPARE(shown.last()->text(), QStringLiteral("미등록 전화번호 입니다.\n\nTEL : 02-555-1234"));
        // An unknown caller leaves the list on customer 2 as well.
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), 2);
    }

    // Works through the commands one after another with the same pattern: set up a hook that
    // rejects the form, trigger the command, check that the hook fired. Rejecting lets the modal
    // call return so the next command can run.
    void commandsOpenTheirForms()
    {
        window();
        DialogHook<TFrmUserList> users([](TFrmUserList *form) { form->reject(); });
        window().findChild<QAction *>("MenuUserList")->trigger();
        QVERIFY(users.fired());
        DialogHook<TFrmPointRate> rates([](TFrmPointRate *form) { form->reject(); });
        window().findChild<QAction *>("MenuPointRate")->trigger();
        QVERIFY(rates.fired());
        DialogHook<TFrmUserInfo> store([](TFrmUserInfo *form) { form->reject(); });
        window().findChild<QAction *>("MenuUserInfo")->trigger();
        QVERIFY(store.fired());
        DialogHook<TFrmAbout> about([](TFrmAbout *form) { form->reject(); });
        window().findChild<QAction *>("MenuAbout")->trigger();
        QVERIFY(about.fired());
        DialogHook<TFrmGoodsCode> goods([](TFrmGoodsCode *form) { form->reject(); });
        window().findChild<QAction *>("MenuGoodsCode")->trigger();
        QVERIFY(goods.fired());
        DialogHook<TFrmEmployeeSdi> staff([](TFrmEmployeeSdi *form) { form->reject(); });
        window().findChild<QAction *>("MenuEmployee")->trigger();
        QVERIFY(staff.fired());
        DialogHook<TFrmFindCustomer> search([](TFrmFindCustomer *form) { form->reject(); });
        window().findChild<QPushButton *>("btnFind")->click();
        QVERIFY(search.fired());
        // Added only now because the record form needs a current customer; the commands before it
        // open on an empty customer table.
        addCustomer(dm(), 1, QStringLiteral("가"));
        dm().reopenCustomerAndLedger();
        QString shownName;
        DialogHook<TFrmCustomInfo> record([&shownName](TFrmCustomInfo *form) {
            // Read while the form is still open and kept in shownName for the comparison after it
            // has closed.
            shownName = form->findChild<QLineEdit *>("edtCustName")->text();
            form->reject();
        });
        window().findChild<QPushButton *>("btnCustInfoEdit")->click();
        QVERIFY(record.fired());
        QCOMPARE(shownName, QStringLiteral("가"));
    }

    // Customers but no rate row: the rate message, nothing opens; no customers: nothing at all.
    void salesNeedCustomersAndRates()
    {
        MessageBox::Script boxes;
        // With no customers the answer is no and the box list stays empty; from here on the same
        // script collects the rate message.
        QVERIFY(!window().menu().salesAllowed());
        QVERIFY(boxes.shown().isEmpty());
        addCustomer(dm(), 1, QStringLiteral("가"));
        dm().reopenCustomerAndLedger();
        QVERIFY(!window().menu().salesAllowed());
        // Exactly one box after two refusals, so the first refusal was silent.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("적립율 설정을 먼저 하시고, 판매하세요."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        // A row with nothing but its number is enough to allow sales; the rates themselves are not
        // looked at here.
        sql::exec(dm().Database(), "INSERT INTO TB_POINTRATE (NUM) VALUES (1)");
        QVERIFY(window().menu().salesAllowed());
    }

    // A sale from the toolbar reaches the ledger and the list shows the new balance at once; an edit
    // from the ledger's menu opens the form of the row's kind with the row's amounts.
    void postingCommandsShowTheNewBalances()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        // Customer 2 is the one served, so a form or a refresh that fell back to the first row
        // would fail the checks.
        addCustomer(dm(), 2, QStringLiteral("나"));
        // Without a column list the values depend on the number and order of the table's columns.
        // The value 6 occurs once in the row, so the CashRate check below cannot pass by reading a
        // neighbouring rate.
        sql::exec(dm().Database(), "INSERT INTO TB_POINTRATE VALUES (1, 5, 2, 1, 6, 3, 2, 7, 4, 3, 8, 5, 4)");
        dm().reopenCustomerAndLedger();
        QVERIFY(window().menu().FindCustomer(2));
        DialogHook<TFrmSimpleSales> sale([](TFrmSimpleSales *form) {
            QCOMPARE(form->CustInfo.CustNo, 2);
            QCOMPARE(form->CustInfo.CashRate, 6.0); // the gold grade's cash rate
            form->findChild<TNumFloatEdit *>("edtSimplePay")->setValue(10000);
            // Calls the form's cash button handler by name through the meta-object system, which
            // posts the sale and closes the form.
            QMetaObject::invokeMethod(form, "btnCashPayClick");
        });
        window().findChild<QPushButton *>("btnSales")->click();
        QVERIFY(sale.fired());
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), 2);
        // Customer 2 starts with 2 x 12,000 and 2 x 350 points from addCustomer. The cash sale
        // adds 10,000, and its 6 percent adds 600 points.
        QCOMPARE(dm().dtCustomer().value("TOTAMOUNT").value<Currency>().roundedWhole(), 24000 + 10000);
        QCOMPARE(dm().dtCustomer().value("BONUSPOINT").value<Currency>().roundedWhole(), 700 + 600);
        QCOMPARE(dm().dtSales().rowCount(), 1);

        // A payment of 3,000 in cash and 2,000 by card lowers the receivable, hence the negative
        // 5,000. It is inserted past the ledger, so the customer's totals do not change with it.
        sql::exec(dm().Database(),
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SCASHPAY, SCARDPAY, SMIPAY) "
                  "VALUES (100, 2, '입금', '2030-01-01 10:00:00', 3000, 2000, -5000)");
        dm().reopenCustomerAndLedger();
        // Selects the payment and not the sale just made, so the command has to choose its form by
        // the kind of the row.
        QVERIFY(dm().dtSales().locate("SALESIDNO", 100));
        QString shown;
        DialogHook<TFrmCustInpay> inpay([&shown](TFrmCustInpay *form) {
            // The flag prints as 1, so the string also proves that the form was opened for an edit
            // and not for a new payment.
            shown = QStringLiteral("%1 %2 %3")
                        .arg(double(form->findChild<TNumFloatEdit *>("edtCashpay")->Value()))
                        .arg(double(form->findChild<TNumFloatEdit *>("edtCardpay")->Value()))
                        .arg(form->PayInfo.isEdit);
            form->reject();
        });
        QAction *edit = window().findChild<QAction *>("MenuEditSales");
        // The action is triggered without the menu being opened, so the signal a real opening
        // would send is emitted by hand. The cast relies on the action's parent being the menu.
        emit qobject_cast<QMenu *>(edit->parent())->aboutToShow();
        edit->trigger();
        QVERIFY(inpay.fired());
        QCOMPARE(shown, QStringLiteral("3000 2000 1"));
    }

    // After an edit from the ledger's menu the edited row stays selected, in the grid as in the ledger.
    void anEditedRowStaysSelected_data()
    {
        QTest::addColumn<QString>("kind");
        // Three kinds of row, because each is edited in a form of its own.
        QTest::newRow("sale") << "판매";
        QTest::newRow("payment") << "입금";
        QTest::newRow("deposit") << "선불";
    }
    void anEditedRowStaysSelected()
    {
        QFETCH(QString, kind);
        addCustomer(dm(), 1, QStringLiteral("가"));
        sql::exec(dm().Database(), "INSERT INTO TB_POINTRATE VALUES (1, 5, 2, 1, 6, 3, 2, 7, 4, 3, 8, 5, 4)");
        // Ids 101 to 103 fall on 1 to 3 January 2030, so the order by date is fixed.
        for (int id : {101, 102, 103})
            sql::exec(dm().Database(),
                      "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SCASHPAY, SBONUSPOINT) "
                      "VALUES (?, 1, ?, ?, 1000, 0)",
                      {id, kind, QDateTime(QDate(2030, 1, id - 100), QTime(10, 0))});
        dm().reopenCustomerAndLedger();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // The middle row is chosen: a reload that jumped to the first or the last row would be
        // noticed.
        QVERIFY(dm().dtSales().locate("SALESIDNO", 102));
        auto *grid = window().findChild<DbGrid *>("DBGridSales");
        // The position is remembered before the edit and compared afterwards, because the dataset
        // and the grid could end up on different rows.
        const int shownRow = grid->currentIndex().row();
        QVERIFY(shownRow >= 0);

        // One function serves the three forms: it changes the memo and then confirms. The sale
        // form confirms through a different handler than the two payment forms.
        const auto memo = [kind](QDialog *form) {
            auto *bigo = form->findChild<QLineEdit *>("edtBigo");
            bigo->setText(QStringLiteral("고침"));
            QMetaObject::invokeMethod(form, kind == QStringLiteral("판매") ? "btnCashPayClick" : "btnpayClick");
        };
        // All three hooks are set up, and the kind of the row decides which one fires.
        DialogHook<TFrmSimpleSales> sale(memo);
        DialogHook<TFrmCustInpay> inpay(memo);
        DialogHook<TFrmCustPrepaidInpay> prepaid(memo);
        QAction *edit = window().findChild<QAction *>("MenuEditSales");
        emit qobject_cast<QMenu *>(edit->parent())->aboutToShow();
        MessageBox::Script boxes;
        edit->trigger();
        QVERIFY(sale.fired() || inpay.fired() || prepaid.fired());
        // An edit that was refused or failed with a message would show up here before the stored
        // memo is compared.
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(sql::scalar(dm().Database(), "SELECT SBIGO FROM TB_SALES WHERE SALESIDNO = 102").toString(),
                 QStringLiteral("고침"));
        QCOMPARE(dm().dtSales().value("SALESIDNO").toInt(), 102);
        QCOMPARE(grid->currentIndex().row(), shownRow);
    }

    // The details say what lapses within 30 days, and when; nothing while lapsing is off.
    void theDetailsShowPointsLapsingSoon()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        // Twelve months back and ten days forward: on 15 June 2025 this gives 25 June 2024, and
        // with a limit of 12 months the points lapse on 25 June 2025, ten days ahead and so within
        // the 30.
        const QDate awarded = QDate::currentDate().addMonths(-12).addDays(10);
        sql::exec(dm().Database(),
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SBONUSPOINT, SUSEPOINT) "
                  "VALUES (101, 1, '판매', ?, 1200, 0)",
                  {QDateTime(awarded, QTime(10, 0))});
        // Replaces the 350 points from addCustomer, so the balance agrees with the 1,200 of the
        // ledger row.
        sql::exec(dm().Database(), "UPDATE TB_CUSTOMER SET BONUSPOINT = 1200 WHERE CUSTOMERIDNO = 1");
        dm().reopenCustomerAndLedger();
        auto *label = window().findChild<QLabel *>("lblLapseSoon");
        // isHidden and not isVisible, because the window has not been shown yet and a child of a
        // hidden window is not visible in any case.
        QVERIFY(label->isHidden());
        sql::exec(dm().Database(), "UPDATE TB_SHOPRULES SET LAPSEMONTHS = 12");
        // The label follows the rule after a reopen; changing the table alone is not taken as
        // enough.
        dm().reopenCustomerAndLedger();
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(),
                 QStringLiteral("30일 안에 소멸 예정 적립금 : 1,200 (%1 소멸)")
                     .arg(awarded.addMonths(12).toString(QStringLiteral("yyyy-MM-dd"))));
        // The picture is a by-product for whoever sets the variable; the checks have run by then.
        if (!qEnvironmentVariableIsEmpty("KELVO_SHOT_DIR")) {
            window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&window()));
            window().grab().save(qEnvironmentVariable("KELVO_SHOT_DIR") + "/lapse-soon.png");
        }
        sql::exec(dm().Database(), "UPDATE TB_SHOPRULES SET LAPSEMONTHS = 0");
    }

    // A lapse row shows in the ledger like any row, and its edit is refused with a word why.
    void aLapseRowIsNotEdited()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        sql::exec(dm().Database(),
                  "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SUSEPOINT, SBONUSPOINT) "
                  "VALUES (101, 1, '소멸', '2030-01-01 10:00:00', 300, 0)");
        dm().reopenCustomerAndLedger();
        QVERIFY(dm().dtSales().locate("SALESIDNO", 101));
        // The hooks are there to prove that no form opens. Should one open after all, its hook
        // closes it, so the test fails at the check and does not hang in a modal form.
        DialogHook<TFrmSimpleSales> sale([](TFrmSimpleSales *form) { form->reject(); });
        DialogHook<TFrmCustInpay> inpay([](TFrmCustInpay *form) { form->reject(); });
        DialogHook<TFrmCustPrepaidInpay> prepaid([](TFrmCustPrepaidInpay *form) { form->reject(); });
        QAction *edit = window().findChild<QAction *>("MenuEditSales");
        emit qobject_cast<QMenu *>(edit->parent())->aboutToShow();
        // The action stays enabled for a lapse row; the refusal comes when it is triggered, so
        // that the operator gets to read the reason.
        QVERIFY(edit->isEnabled());
        MessageBox::Script boxes;
        edit->trigger();
        QVERIFY(!sale.fired() && !inpay.fired() && !prepaid.fired());
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().first().text.contains(QStringLiteral("소멸 내역은 수정할 수 없습니다")));
    }

    // A carried-over row opens no posting form: the operator is told why, and the row stays.
    void aCarriedOverRowIsNotEdited()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        sales::OpeningBalances balances;
        // A receivable is the one balance carried over here, and the row written for it is looked
        // up by the id handed back.
        balances.receivable = Currency::fromWhole(4000);
        const int id = sales::Ledger(dm().Database(), QStringLiteral("관리자"))
                           .InsertOpeningBalances(1, balances, QDate(2024, 3, 1), QStringLiteral("직접 입력"))
                           .value(0);
        dm().reopenCustomerAndLedger();
        QVERIFY(dm().dtSales().locate("SALESIDNO", id));
        // Takes the base class QDialog, so the same function fits the hooks of all three forms.
        const auto none = [](QDialog *form) { form->reject(); };
        DialogHook<TFrmSimpleSales> sale(none);
        DialogHook<TFrmCustInpay> inpay(none);
        DialogHook<TFrmCustPrepaidInpay> prepaid(none);
        QAction *edit = window().findChild<QAction *>("MenuEditSales");
        emit qobject_cast<QMenu *>(edit->parent())->aboutToShow();
        MessageBox::Script boxes;
        edit->trigger();
        QVERIFY(!sale.fired() && !inpay.fired() && !prepaid.fired());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("이월 내역은 수정할 수 없습니다.\r\n잘못 이월했으면 삭제하고 다시 이월하세요."));
        // The amount is read from the table again to show that the refused edit left the row as it
        // was.
        QCOMPARE(
            sql::scalar(dm().Database(), "SELECT SMIPAY FROM TB_SALES WHERE SALESIDNO = ?", {id}).value<Currency>(),
            Currency::fromWhole(4000));
    }

    // Enter in the empty search box sells to the current customer; four digits search by telephone;
    // characters typed into the grid pass as card data at Enter, and the next Enter sells.
    void searchBoxAndGridKeys()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        // Without a rate row the sale would be refused with a message and no sale form would open.
        sql::exec(dm().Database(), "INSERT INTO TB_POINTRATE (NUM) VALUES (1)");
        dm().reopenCustomerAndLedger();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        auto *search = window().findChild<QLineEdit *>("edtCardFind");
        search->setFocus();

        // Shared by both sale hooks, so the total at the end also tells whether a sale form opened
        // in between.
        int sales = 0;
        DialogHook<TFrmSimpleSales> sale([&sales](TFrmSimpleSales *form) {
            ++sales;
            form->reject();
        });
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(sale.fired());

        QString condition, text;
        DialogHook<TFrmFindCustomer> find([&](TFrmFindCustomer *form) {
            condition = form->findChild<QComboBox *>("chCondition")->currentText();
            text = form->findChild<QLineEdit *>("edtFind")->text();
            form->reject();
        });
        // The sale form has closed and the focus is on the box; the four digits now make Enter a
        // telephone search in place of a sale.
        QTest::keyClicks(search, "5678");
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(find.fired());
        QCOMPARE(condition, QStringLiteral("전화"));
        QCOMPARE(text, QStringLiteral("5678"));
        // The box is emptied once its text was handed on, so the next Enter starts from nothing.
        QVERIFY(search->text().isEmpty());

        QWidget *grid = window().findChild<DbGrid *>("DBGridCust");
        grid->setFocus();
        // The grid has no text field: the characters are gathered behind it and used up by the
        // next Enter.
        QTest::keyClicks(grid, "x1");
        DialogHook<TFrmSimpleSales> nextSale([&sales](TFrmSimpleSales *form) {
            ++sales;
            form->reject();
        });
        QTest::keyClick(grid, Qt::Key_Return); // card data (no keyboard reader: nothing happens)
        QVERIFY(!nextSale.fired());
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(nextSale.fired());
        // One sale from the search box and one from the grid; neither the telephone search nor the
        // Enter that ended the card data counted as a sale.
        QCOMPARE(sales, 2);
    }

    // A card number in the search box selects its customer whatever the reader; a keyboard-type
    // reader's data is cut by the card settings, its keys counted after Korean input mode is undone.
    void cardNumberInTheSearchBox_data()
    {
        QTest::addColumn<QString>("model");
        // LEFT counts from 1 and is the first character taken from a keyboard reader's data;
        // LENGTH is how many are taken.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("committed"); // what a Korean input method hands over
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected"); // empty: registration offered
        QTest::newRow("serial reader, number typed") << "JST1320" << 1 << 7 << "" << "9000002" << "나";
        QTest::newRow("no reader, number typed") << "NONE" << 1 << 7 << "" << "9000002" << "나";
        // On the two-set Korean keyboard these letters lie on the keys A, B, C and D (ㅁ, ㅠ, ㅊ, ㅇ).
        // With the digits typed after them this gives ABCD123, the card of customer 3.
        QTest::newRow("keyboard reader, Korean mode") << "KBTYPE" << 1 << 7 << "뮻ㅇ" << "123" << "다";
        // Seven characters from the third: of ;%9000002? the first two and the last one fall away,
        // which leaves 9000002.
        QTest::newRow("keyboard reader, data cut") << "KBTYPE" << 3 << 7 << "" << ";%9000002?" << "나";
        // The cut would give 00002, which is nobody's card, so a number typed by hand has to be
        // matched whole as well.
        QTest::newRow("keyboard reader, number typed by hand") << "KBTYPE" << 3 << 5 << "" << "9000002" << "나";
        QTest::newRow("unknown card") << "JST1320" << 1 << 7 << "" << "1234567" << "";
    }
    void cardNumberInTheSearchBox()
    {
        QFETCH(QString, model);
        QFETCH(int, left);
        QFETCH(int, length);
        QFETCH(QString, committed);
        QFETCH(QString, keys);
        QFETCH(QString, selected);
        IniFile conf(m_db->folder.paths().confFileName());
        // Written before startDevices, because the reader takes its settings when the devices
        // start.
        conf.writeString("READER", "MODEL", model);
        conf.writeInteger("READER", "LEFT", left);
        conf.writeInteger("READER", "LENGTH", length);
        addCustomer(dm(), 1, QStringLiteral("가"));
        addCustomer(dm(), 2, QStringLiteral("나"));
        addCustomer(dm(), 3, QStringLiteral("다"));
        // Customer 1 keeps no card and is the current one at the start, so a found card visibly
        // moves the list.
        sql::exec(dm().Database(), "UPDATE TB_CUSTOMER SET CARDNO = '9000002' WHERE CUSTOMERIDNO = 2");
        sql::exec(dm().Database(), "UPDATE TB_CUSTOMER SET CARDNO = 'ABCD123' WHERE CUSTOMERIDNO = 3");
        dm().reopenCustomerAndLedger();
        window().startDevices();
        window().findChild<QCheckBox *>("cbCardSales")->setChecked(false); // select only, no sale
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        auto *search = window().findChild<QLineEdit *>("edtCardFind");
        search->setFocus();
        MessageBox::Script boxes;
        if (!committed.isEmpty()) {
            // An input method delivers finished text as an event and not as key presses, so the
            // Korean part is sent this way and the digits follow as keys.
            QInputMethodEvent input;
            input.setCommitString(committed);
            QApplication::sendEvent(search, &input);
        }
        QTest::keyClicks(search, keys);
        QTest::keyClick(search, Qt::Key_Return);
        // The box is emptied in both cases, whether the card was found or not.
        QVERIFY(search->text().isEmpty());
        // No answer is scripted for the offer to register, and the list stays on customer 1.
        if (selected.isEmpty()) {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].text, QStringLiteral("미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"));
            QCOMPARE(dm().dtCustomer().value("CUSTNAME").toString(), QStringLiteral("가"));
        } else {
            QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.shown().value(0).text));
            QCOMPARE(dm().dtCustomer().value("CUSTNAME").toString(), selected);
        }
    }

    // The customer forms make card numbers to the length the reader read at start, not to what the
    // settings file says later.
    void cardNumberLengthReadOnceAtStart()
    {
        IniFile conf(m_db->folder.paths().confFileName());
        conf.writeInteger("READER", "LENGTH", 5);
        addCustomer(dm(), 1, QStringLiteral("가"));
        dm().reopenCustomerAndLedger();
        window().startDevices();
        // Changed after the start on purpose: a form that read the file again would make a number
        // of nine characters and not the expected five.
        conf.writeInteger("READER", "LENGTH", 9);
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes); // leave without saving
        QString made;
        DialogHook<TFrmCustomInfo> record([&made](TFrmCustomInfo *form) {
            form->findChild<QPushButton *>("btnNewCardNo")->click();
            // Read before the form is rejected, since the number is dropped with the unsaved
            // record.
            made = form->findChild<QLineEdit *>("edtCardNo")->text();
            form->reject();
        });
        window().findChild<QPushButton *>("btnCustInfoEdit")->click();
        QVERIFY(record.fired());
        QCOMPARE(made, QStringLiteral("90001"));
    }

    // The current customer's memo shows from the start, not only once another row was chosen.
    void memoShownFromTheStart()
    {
        addCustomer(dm(), 1, QStringLiteral("가"));
        sql::exec(dm().Database(), "UPDATE TB_CUSTOMER SET MEMO1 = '단골, 매운맛 선호' WHERE CUSTOMERIDNO = 1");
        // No row is chosen between this and the check, so the memo has to be filled in by opening
        // the window alone.
        dm().reopenCustomerAndLedger();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QCOMPARE(window().findChild<QPlainTextEdit *>("dbMEMO1")->toPlainText(), QStringLiteral("단골, 매운맛 선호"));
    }

    // A picture of the screen for the README (written when KELVO_RENDER_DIR is set). Its customers'
    // totals come from postings through the ledger, so they agree with the rows under them.
    void screenshot()
    {
        // The position in the list plus one is the customer's number; the postings below find the
        // name by custNo - 1.
        const QStringList names = {"김민준", "이서연", "박도윤", "최지우", "정하준", "강서윤"};
        // Unlike addCustomer this sets no totals, so what the list shows later is built up by the
        // postings alone.
        for (int i = 0; i < names.size(); ++i)
            sql::exec(dm().Database(),
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, HP, REGDATE, LASTORDER) "
                      "VALUES (?, '골드', ?, ?, ?, ?)",
                      {i + 1, names[i], QStringLiteral("010-12%1-56%2").arg(30 + i).arg(70 + i), QDate(2024, 1, i + 1),
                       QDate(2024, 1, i + 1)});
        sales::Ledger ledger(dm().Database(), logInInfo().FUserName);
        auto won = [](qint64 v) { return Currency::fromWhole(v); };
        // One line of the sample ledger. The receivable is a change and not a balance: positive
        // when the customer still owes, negative when he pays it off.
        struct Posting
        {
            int custNo;
            QString kind;
            QDate date;
            qint64 sale, cash, card, usePoint, points, receivable;
            QString goods;
        };
        // In the sale rows cash, card, used points and receivable add up to the sale: 0 + 20,000 +
        // 2,000 + 10,000 = 32,000 in the second. Keep this when changing rows, so that the figures
        // in the picture make sense. The sixth customer has no postings.
        const QList<Posting> postings = {
            {1, sales::kSaleKind, {2024, 3, 5}, 15000, 15000, 0, 0, 750, 0, "김치 10kg"},
            {1, sales::kSaleKind, {2024, 3, 12}, 32000, 0, 20000, 2000, 1000, 10000, "한우 선물세트"},
            {1, sales::kInpayKind, {2024, 3, 20}, 0, 10000, 0, 0, 0, -10000, {}},
            {1, sales::kPrepaidKind, {2024, 3, 28}, 0, 50000, 0, 0, 50000, 0, {}},
            {2, sales::kSaleKind, {2024, 3, 7}, 48000, 0, 48000, 0, 960, 0, "참기름 세트"},
            {3, sales::kSaleKind, {2024, 3, 9}, 9000, 4000, 0, 0, 200, 5000, "두부"},
            {4, sales::kSaleKind, {2024, 3, 15}, 120000, 0, 120000, 0, 2400, 0, "굴비 세트"},
            {5, sales::kPrepaidKind, {2024, 3, 18}, 0, 30000, 0, 0, 30000, 0, {}},
        };
        for (const Posting &p : postings) {
            TCustInfo cust;
            cust.CustNo = p.custNo;
            cust.CustName = names[p.custNo - 1];
            TPayInfo pay;
            pay.Salepay = won(p.sale);
            pay.CashPay = won(p.cash);
            pay.CardPay = won(p.card);
            pay.UsePoint = won(p.usePoint);
            pay.BonusPoint = won(p.points);
            pay.MiPay = won(p.receivable);
            // The kind picks the posting method; whatever is neither a sale nor a payment goes in
            // as a prepaid deposit, so a new kind in the list needs its own branch.
            if (p.kind == sales::kSaleKind)
                ledger.InsertSales(cust, pay, p.date, p.goods, {}, false, false);
            else if (p.kind == sales::kInpayKind)
                ledger.InsertInpay(cust, pay, p.date, {}, false);
            else
                ledger.InsertPrepaid(cust, pay, p.date, {}, false);
        }
        // Checked before the screen is drawn; on a mismatch the description of what differs
        // becomes the failure message.
        const sales::LedgerCheck check = sales::checkLedger(dm().Database());
        QVERIFY2(check.clean(), qPrintable(sales::describe(check).join('\n')));
        dm().reopenCustomerAndLedger();
        QVERIFY(window().menu().FindCustomer(1));
        // A fixed size, so that pictures from different runs can be compared.
        window().resize(1280, 800);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QCOMPARE(window().findChild<DbGrid *>("DBGridCust")->model()->rowCount(), names.size());
        // Four of the eight postings belong to customer 1, so the ledger grid is limited to the
        // selected customer.
        QCOMPARE(window().findChild<DbGrid *>("DBGridSales")->model()->rowCount(), 4);
        // The shown customer's totals: 15,000 + 32,000 sold, 10,000 owed and paid, 750 + 1,000 - 2,000
        // + 50,000 points.
        QCOMPARE(dm().dtCustomer().value("TOTAMOUNT").value<Currency>().roundedWhole(), 47000);
        QCOMPARE(dm().dtCustomer().value("MISUPAY").value<Currency>().roundedWhole(), 0);
        QCOMPARE(dm().dtCustomer().value("BONUSPOINT").value<Currency>().roundedWhole(), 49750);
        // The checks above run with or without the variable; it decides only whether the picture
        // is saved.
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
            window().grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/main-window.png");
    }
};

// Supplies main with a QApplication and runs the test slots in the order they are declared. The
// class is defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
