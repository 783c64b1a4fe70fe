/*
 * Tests the login dialog and the operator list with its input form, through their real widgets and
 * a real database. Each test starts with a new data module, puts accounts straight into
 * TB_USERLIST, sets the shared login record where a form needs an operator, and then works the
 * fields and buttons. Modal input forms are driven by a DialogHook prepared before the click that
 * opens them, and message boxes are answered and recorded by a MessageBox::Script. Results are
 * read back from the table with the passwords deciphered, so one list of strings shows both what
 * changed and what did not.
 */
#include "AppTitle.h"
#include "Cipher.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmLogIn.h"
#include "TFrmUserList.h"
#include "TFrmUserListInput.h"
#include "TestFolder.h"
#include "fb/Statement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using core::appTitle;
using core::InstallSettings;
using core::installSettings;
using core::logInInfo;
using core::setInstallSettings;

namespace {

// The key is read from the settings at each call, so an account must be stored under the same
// cipher key that the dialog will use to check it.
QString enciphered(const QString &password)
{
    return crypto::EncryptString(password, installSettings().cipherKey);
}

// A password that cannot be deciphered becomes a marker in the result, so that a listing of
// accounts shows it in its place instead of ending in an exception.
QString deciphered(const QString &stored)
{
    try {
        return crypto::DecryptString(stored, installSettings().cipherKey);
    } catch (const crypto::CipherError &) {
        return QStringLiteral("<undecipherable>");
    }
}

// Key by key, Korean too (QTest::keyClicks takes Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    // A line edit inserts the text of a key event, so the key code can stay unknown and capitals
    // need no Shift. One event per character also lets a form react to the name while it grows.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The list form is given only the database; who is working with it comes from this shared record.
// It must be set before the buttons are clicked.
void logInAs(const QString &name, int level)
{
    logInInfo().FLogined = true;
    logInInfo().FUserName = name;
    logInInfo().FLevel = level;
}

using Box = MessageBox::Script::Shown;

// The boxes shown, each as "caption|text".
QString describe(const QList<Box> &boxes)
{
    // No boxes give an empty string, which is how tests state that nothing was shown. Two boxes
    // read "caption|text / caption|text", so an unexpected second box fails a comparison with one.
    QStringList d;
    for (const Box &b : boxes)
        d << b.caption + QLatin1Char('|') + b.text;
    return d.join(QLatin1String(" / "));
}

// A box under the application title, as describe() shows it.
QString untitled(const QString &text)
{
    return appTitle() + QLatin1Char('|') + text;
}

} // namespace

// Data and control run the same way in most tests: accounts in, operator set, hook and script
// ready, form built, button clicked, table compared. The hook and the script must exist before the
// click, because the click does not return until the modal form is closed.
class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    // Goes to the database directly, past the forms and their checks, so a test can set up states
    // that the forms would refuse.
    void exec(const QString &statement, const QVariantList &params = {})
    {
        sql::exec(m_db->dm().Database(), statement, params);
    }

    // The password is stored exactly as given; callers encipher it themselves, or pass plain text
    // to get an account that cannot be deciphered. The generator hands out rising numbers, so
    // accounts keep the order in which they were added.
    void addOperator(const QString &name, const QString &stored, int grade)
    {
        exec("INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
             "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO, 1), ?, ?, ?)",
             {name, stored, grade});
    }

    // Every account as "name|grade|password", in the order the accounts were made.
    QStringList accounts()
    {
        // Ordered by USERIDNO, so that expected lists can be written down in the order of
        // insertion, as in "Kim|2|Secret" before "Lee|2|Lee1".
        QStringList rows;
        for (const QVariantMap &r :
             sql::rows(m_db->dm().Database(), "SELECT USERNAME, USERGRADE, USERPWD FROM TB_USERLIST ORDER BY USERIDNO"))
            rows << QStringLiteral("%1|%2|%3")
                        .arg(r.value("USERNAME").toString(), r.value("USERGRADE").toString(),
                             deciphered(r.value("USERPWD").toString()));
        return rows;
    }

    // The master, and two restricted operators.
    void addStaff()
    {
        // The order matters: the expected lists name the master, Kim and Lee in this sequence, and
        // the grid test counts on Lee in row 2, counted from 0.
        addOperator(QStringLiteral("마스터"), enciphered("0000"), 1);
        addOperator(QStringLiteral("Kim"), enciphered("Secret"), 2);
        addOperator(QStringLiteral("Lee"), enciphered("Lee1"), 2);
    }

    static void selectRow(TFrmUserList &list, const QString &name)
    {
        // Makes the row current, since Edit, Delete and Refresh work on the grid's current row.
        // The name is looked up in column 0 and must match exactly.
        auto *grid = child<QTableView>(&list, "DBGrid");
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex index = grid->model()->index(r, 0);
            if (index.data().toString() == name) {
                grid->setCurrentIndex(index);
                return;
            }
        }
        // Stops the whole test program: going on would edit or delete whichever account happened
        // to be current.
        qFatal("no row %s", qPrintable(name));
    }

private slots:
    // QTest calls this before each test function and again before each data row, so no row sees
    // the accounts another one left.
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    // The data module goes before the next init() builds its own, so two of them never exist side
    // by side.
    void cleanup() { m_db.reset(); }

    void firstStartCreatesTheMasterWithTheInitialPassword()
    {
        // A changed copy keeps the other settings, among them the cipher key that accounts() needs
        // to read the password back.
        InstallSettings settings = installSettings();
        settings.initialMasterPassword = QStringLiteral("Open 4321");
        setInstallSettings(settings);

        // The constructor itself makes the master account when the table is empty. The settings
        // must therefore be in place before this line, and the checks below need no input first.
        TFrmLogIn dialog(m_db->dm().Database());
        auto *user = child<QComboBox>(&dialog, "edtUser");
        QCOMPARE(user->count(), 1);
        QCOMPARE(user->currentText(), QStringLiteral("마스터"));
        QCOMPARE(user->lineEdit()->placeholderText(), QStringLiteral("관리자선택"));
        QCOMPARE(accounts(), QStringList {QStringLiteral("마스터|1|Open 4321")});

        child<QLineEdit>(&dialog, "edtPasswd")->setText(QStringLiteral("Open 4321"));
        child<QPushButton>(&dialog, "btnOk")->click();
        // The dialog was never run with exec(), so its outcome is read from result().
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(logInInfo().FLogined);
        QCOMPARE(logInInfo().FUserName, QStringLiteral("마스터"));
        QCOMPARE(logInInfo().FLevel, 1);
    }

    void namesComeInTableOrderAndNoSecondMaster()
    {
        // The master is put in the middle on purpose: a list sorted by name, or one with the
        // master first, would not match the order expected below.
        addOperator(QStringLiteral("홍길동"), enciphered("1"), 2);
        addOperator(QStringLiteral("마스터"), enciphered("0000"), 1);
        addOperator(QStringLiteral("Kim"), enciphered("2"), 2);
        TFrmLogIn dialog(m_db->dm().Database());
        auto *user = child<QComboBox>(&dialog, "edtUser");
        QStringList names;
        for (int i = 0; i < user->count(); ++i)
            names << user->itemText(i);
        QCOMPARE(names, (QStringList {"홍길동", "마스터", "Kim"}));
        QCOMPARE(user->currentText(), QStringLiteral("홍길동"));
        // Still three accounts: with a master in the table, opening the dialog adds none.
        QCOMPARE(accounts().size(), 3);
    }

    void logIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("loggedIn");
        // What the password field holds afterwards. A wrong password is cleared for another try;
        // with an unknown name the password stays, since the name is what needs correcting.
        QTest::addColumn<QString>("passwordLeft");
        QTest::addColumn<QString>("box"); // the error box shown, if any

        const QString wrong = QStringLiteral("비밀번호가 틀립니다.");
        const QString unknown = QStringLiteral("등록되지 않은 관리자");
        QTest::newRow("restricted operator") << "Kim"
                                             << "Secret"
                                             << "" << true << "Secret"
                                             << "";
        QTest::newRow("password in other case") << "Kim"
                                                << "secret" << wrong << false << ""
                                                << "";
        // Names are matched with their letter case, so "kim" is not the account "Kim".
        QTest::newRow("name in other case") << "kim"
                                            << "Secret" << unknown << false << "Secret"
                                            << "";
        // Firebird ignores trailing blanks when it compares strings with =, so a match left to the
        // query alone would let this name in.
        QTest::newRow("name with a trailing blank") << "Kim "
                                                    << "Secret" << unknown << false << "Secret"
                                                    << "";
        QTest::newRow("unknown name") << "김영수"
                                      << "Secret" << unknown << false << "Secret"
                                      << "";
        // 21 characters must end in the same message as any unknown name, and not in an error box.
        QTest::newRow("name longer than any account")
            << QString(21, QLatin1Char('K')) << "Secret" << unknown << false << "Secret"
            << "";
        // The stored text fails to decipher, whatever is typed. That gives an error box and leaves
        // the status line empty, so it is not mistaken for a wrong password.
        QTest::newRow("undecipherable password") << "Broken"
                                                 << "x"
                                                 << "" << false << "x"
                                                 << "Invalid";
    }

    // Typed as an operator does: name, Enter, password, Enter.
    void logIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, status);
        QFETCH(bool, loggedIn);
        QFETCH(QString, passwordLeft);
        QFETCH(QString, box);
        addOperator(QStringLiteral("마스터"), enciphered("0000"), 1);
        addOperator(QStringLiteral("Kim"), enciphered("Secret"), 2);
        addOperator(QStringLiteral("Broken"), QStringLiteral("not a cipher text"), 1);

        MessageBox::Script boxes;
        TFrmLogIn dialog(m_db->dm().Database());
        dialog.show();
        // Focus moves only within an active window; without this wait the focusWidget() check
        // below could fail for reasons outside the dialog.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *user = child<QComboBox>(&dialog, "edtUser");
        auto *passwd = child<QLineEdit>(&dialog, "edtPasswd");
        user->setFocus();
        // The dialog opens with the first account's name in the field, and the typed name would be
        // added to it.
        user->clearEditText();
        type(user, name);
        QTest::keyClick(user, Qt::Key_Return);
        // Checked before typing, because type() sends its keys to the given widget whether or not
        // it has the focus.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(passwd));
        type(passwd, password);
        QTest::keyClick(passwd, Qt::Key_Return);

        QCOMPARE(child<QLabel>(&dialog, "dspLogin")->text(), status);
        QCOMPARE(passwd->text(), passwordLeft);
        QCOMPARE(dialog.isVisible(), !loggedIn);
        QCOMPARE(logInInfo().FLogined, loggedIn);
        QCOMPARE(logInInfo().FUserName, loggedIn ? name : QString());
        // Kim, of grade 2, is the only account that gets in. After a refusal the record must still
        // be that of nobody: no name and level 3.
        QCOMPARE(logInInfo().FLevel, loggedIn ? 2 : 3);
        // An editable combo box by default adds the typed text to its list on Enter; an unknown
        // name must not turn up there as if it were registered.
        QCOMPARE(user->count(), 3);
        if (box.isEmpty()) {
            QVERIFY(boxes.shown().isEmpty());
        } else {
            // The count comes first, so that the index below is valid.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류 메세지"));
            QVERIFY2(boxes.shown()[0].text.contains(box), qPrintable(boxes.shown()[0].text));
        }
    }

    void arrowsInThePasswordMoveBetweenTheFields()
    {
        TFrmLogIn dialog(m_db->dm().Database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *passwd = child<QLineEdit>(&dialog, "edtPasswd");
        passwd->setFocus();
        QTest::keyClick(passwd, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QComboBox>(&dialog, "edtUser")));
        // Up has just moved the focus to the name, so it is set back before Down is tried.
        passwd->setFocus();
        QTest::keyClick(passwd, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QPushButton>(&dialog, "btnOk")));
    }

    void onlyALoginOrQuitLeaveTheDialog()
    {
        bool shownAfterEscape = false;
        bool shownAfterClose = false;
        // The hook runs while exec() below is blocking, which is why visibility is noted in
        // variables and compared only after the dialog has gone.
        DialogHook<TFrmLogIn> hook([&](TFrmLogIn *d) {
            QTest::keyClick(d, Qt::Key_Escape);
            shownAfterEscape = d->isVisible();
            d->close();
            shownAfterClose = d->isVisible();
            // Neither Escape nor close() ends the dialog, so without this click exec() would not
            // return.
            child<QPushButton>(d, "btnCancel")->click();
        });
        TFrmLogIn dialog(m_db->dm().Database());
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(child<QPushButton>(&dialog, "btnCancel")->text(), QStringLiteral("종료"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(hook.fired());
        QVERIFY(shownAfterEscape);
        QVERIFY(shownAfterClose);
        QVERIFY(!logInInfo().FLogined);
    }

    void gridShowsNameAndGradeAndRefreshesTheRow()
    {
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        TFrmUserList list(m_db->dm().Database());
        QCOMPARE(list.windowTitle(), QStringLiteral("관리자  관리"));
        auto *grid = child<QTableView>(&list, "DBGrid");
        // Asked twice, before and after a row is added, since a reload of the model could bring
        // hidden columns such as the password back into view.
        auto visibleTitles = [grid] {
            QStringList titles;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            return titles;
        };
        QCOMPARE(visibleTitles(), (QStringList {"성명", "권한등급"}));
        QCOMPARE(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        selectRow(list, QStringLiteral("Lee"));
        // Changed behind the form's back, so the grid can learn the new grade only through
        // Refresh.
        exec("UPDATE TB_USERLIST SET USERGRADE = 1 WHERE USERNAME = 'Lee'");
        child<QPushButton>(&list, "btnRefresh")->click();
        // Refresh must also stay on the account: Lee is the third row, index 2, and still current.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QStringLiteral("1"));

        // Adding a row keeps the grid to its two columns.
        DialogHook<TFrmUserListInput> input([](TFrmUserListInput *d) {
            child<QLineEdit>(d, "DBEditUser")->setText(QStringLiteral("Park"));
            child<QLineEdit>(d, "edtPwd")->setText(QStringLiteral("p"));
            child<QLineEdit>(d, "edtPwd2")->setText(QStringLiteral("p"));
            keepRendering(*d, "user-input.png");
            child<QPushButton>(d, "btnOk")->click();
        });
        // Returns only after the hook has filled in and confirmed the form, so the new row can be
        // counted at once: three accounts and Park make four.
        child<QPushButton>(&list, "btnAdd")->click();
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(visibleTitles(), (QStringList {"성명", "권한등급"}));
    }

    void restrictedOperatorIsRefused_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("row");

        QTest::newRow("add") << 2 << "btnAdd"
                             << "Kim";
        // A restricted operator may not delete even his own account. Editing his own is allowed
        // and is therefore not among these rows.
        QTest::newRow("delete his own") << 2 << "btnDelete"
                                        << "Kim";
        QTest::newRow("delete another") << 2 << "btnDelete"
                                        << "Lee";
        QTest::newRow("edit another") << 2 << "btnEdit"
                                      << "Lee";
        QTest::newRow("edit the master") << 2 << "btnEdit"
                                         << "마스터";
        // Level 3 stands for no login: the test then leaves the record reset, so the name on the
        // row has nobody to match.
        QTest::newRow("nobody logged in edits") << 3 << "btnEdit"
                                                << "Kim";
    }

    void restrictedOperatorIsRefused()
    {
        QFETCH(int, level);
        QFETCH(QString, button);
        QFETCH(QString, row);
        addStaff();
        const QStringList before = accounts();
        // Clears the record first, so that the row for nobody logged in does not depend on what
        // was set before.
        logInInfo().reset();
        if (level == 2)
            logInAs(QStringLiteral("Kim"), 2);

        MessageBox::Script boxes;
        // Had the form asked before deleting, this Yes would let the deletion through, and the
        // comparison of the accounts would show it.
        boxes.answer(QMessageBox::Yes);
        // The input form must not open. Should it do so, the hook closes it, and the test fails at
        // fired() instead of waiting for input.
        DialogHook<TFrmUserListInput> input([](TFrmUserListInput *d) { d->reject(); });
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, row);
        child<QPushButton>(&list, qPrintable(button))->click();

        QCOMPARE(describe(boxes.shown()), QStringLiteral("알림|권한이 없습니다."));
        // describe() leaves out the icon, so it is checked apart; the comparison above has already
        // made sure there is a box at index 0.
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Error);
        QVERIFY(!input.fired());
        QCOMPARE(accounts(), before);
    }

    void restrictedOperatorChangesOnlyHisOwnNameAndPassword()
    {
        addStaff();
        logInAs(QStringLiteral("Kim"), 2);
        // Both flags start with the opposite of what is expected, so they pass only if the hook
        // has really read the fields.
        bool nameEnabled = false;
        bool gradeEnabled = true;
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            auto *name = child<QLineEdit>(d, "DBEditUser");
            auto *grade = child<QComboBox>(d, "DBComboBox");
            nameEnabled = name->isEnabled();
            gradeEnabled = grade->isEnabled();
            name->setText(QStringLiteral("Kim Min"));
            // Code can set the text of a disabled combo box. The stored grade must stay 2 all the
            // same, so the rule may not rest on the disabled field alone.
            grade->setCurrentText(QStringLiteral("1"));
            child<QLineEdit>(d, "edtPwd")->setText(QStringLiteral("NewPw"));
            child<QLineEdit>(d, "edtPwd2")->setText(QStringLiteral("NewPw"));
            child<QPushButton>(d, "btnOk")->click();
        });
        MessageBox::Script boxes;
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("Kim"));
        child<QPushButton>(&list, "btnEdit")->click();

        QVERIFY(input.fired());
        QVERIFY(nameEnabled);
        QVERIFY(!gradeEnabled);
        QVERIFY(boxes.shown().isEmpty());
        // Name and password have changed, the grade has not, and the other two accounts are as
        // they were.
        QCOMPARE(accounts(), (QStringList {"마스터|1|0000", "Kim Min|2|NewPw", "Lee|2|Lee1"}));
    }

    void nobodyTakesTheMastersName_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        // True sends the name key by key, false sets it in one go. The two ways meet different
        // checks and so expect different messages.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("message");

        const QString notUsable = QStringLiteral("마스터는 사용할 수 없는 성명입니다.");
        const QString taken = QStringLiteral("마스터가 중복 되었습니다.");
        QTest::newRow("typed for a new account") << "btnAdd"
                                                 << "Kim"
                                                 << "마스터" << true << notUsable;
        // The blank in front, like the one behind the name in the last row, must not make the
        // master's name pass as another.
        QTest::newRow("typed after a blank") << "btnEdit"
                                             << "Lee"
                                             << " 마스터" << true << notUsable;
        QTest::newRow("given to a new account") << "btnAdd"
                                                << "Kim"
                                                << "마스터" << false << taken;
        QTest::newRow("given to another account") << "btnEdit"
                                                  << "Lee"
                                                  << "마스터 " << false << taken;
    }

    // Typing the name is stopped in the input form; a name that got there anyway is refused on storing.
    void nobodyTakesTheMastersName()
    {
        QFETCH(QString, button);
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(bool, typed);
        QFETCH(QString, message);
        addStaff();
        const QStringList before = accounts();
        logInAs(QStringLiteral("마스터"), 1);

        QString nameLeft;
        // A typed name is refused while the form is still open, so what is left in the field has
        // to be read here, inside the hook.
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            auto *edit = child<QLineEdit>(d, "DBEditUser");
            if (typed) {
                edit->clear();
                type(edit, name);
            } else {
                // setText() emits no textEdited and sends no key events, so the name gets past the
                // check on typing and reaches the one on storing.
                edit->setText(name);
            }
            nameLeft = edit->text();
            child<QLineEdit>(d, "edtPwd")->setText(QStringLiteral("pw"));
            child<QLineEdit>(d, "edtPwd2")->setText(QStringLiteral("pw"));
            // In the typed case the refusal has already come, and Cancel only closes the form. In
            // the other case OK is needed to bring on the attempt to store.
            child<QPushButton>(d, typed ? "btnCancel" : "btnOk")->click();
        });
        MessageBox::Script boxes;
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, row);
        child<QPushButton>(&list, qPrintable(button))->click();

        QVERIFY(input.fired());
        QCOMPARE(describe(boxes.shown()), untitled(message));
        // A refused typed name is wiped from the field, while a name that was set stays as given,
        // with its trailing blank.
        QCOMPARE(nameLeft, typed ? QString() : name);
        QCOMPARE(accounts(), before);
    }

    void masterKeepsItsNameAndGradeAndCannotBeDeleted()
    {
        addStaff();
        // An operator with full rights who is not the master: what is refused below is refused
        // because of the account, not for lack of rights.
        logInAs(QStringLiteral("Kim"), 1);
        bool nameEnabled = true;
        bool gradeEnabled = true;
        QString shownName;
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            nameEnabled = child<QLineEdit>(d, "DBEditUser")->isEnabled();
            gradeEnabled = child<QComboBox>(d, "DBComboBox")->isEnabled();
            shownName = child<QLineEdit>(d, "DBEditUser")->text();
            // Forced onto the disabled field as a second test of the rule: after OK the master
            // must still have grade 1.
            child<QComboBox>(d, "DBComboBox")->setCurrentText(QStringLiteral("2"));
            child<QPushButton>(d, "btnOk")->click();
        });
        MessageBox::Script boxes;
        // Ready for a deletion question that must not come; if it did, the master would be gone
        // from the list compared at the end.
        boxes.answer(QMessageBox::Yes);
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("마스터"));
        child<QPushButton>(&list, "btnEdit")->click();
        QVERIFY(input.fired());
        QCOMPARE(shownName, QStringLiteral("마스터"));
        QVERIFY(!nameEnabled);
        QVERIFY(!gradeEnabled);

        child<QPushButton>(&list, "btnDelete")->click();
        // This is the only box of the whole test, so it also shows that confirming the edit before
        // it raised none.
        QCOMPARE(describe(boxes.shown()), untitled(QStringLiteral("\"마스터\" 계정은 삭제할 수 없습니다.")));
        QCOMPARE(accounts(), (QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee|2|Lee1"}));
    }

    void addStoresAnAccount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // Empty leaves the grade as the form proposes it.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // The one account added, as accounts() shows it; empty means that the table must stay as
        // it was.
        QTest::addColumn<QString>("stored");

        QTest::newRow("restricted by default") << "박영희"
                                               << "Pw12"
                                               << ""
                                               << "btnOk"
                                               << ""
                                               << "박영희|2|Pw12";
        QTest::newRow("unrestricted") << "Park"
                                      << "p"
                                      << "1"
                                      << "btnOk"
                                      << ""
                                      << "Park|1|p";
        QTest::newRow("no name") << ""
                                 << "Pw12"
                                 << ""
                                 << "btnOk"
                                 << "성명은 반드시 입력하여야합니다."
                                 << "";
        // A name of blanks only counts as no name.
        QTest::newRow("blank name") << "  "
                                    << "Pw12"
                                    << ""
                                    << "btnOk"
                                    << "성명은 반드시 입력하여야합니다."
                                    << "";
        QTest::newRow("name of another account") << "Kim"
                                                 << "Pw12"
                                                 << ""
                                                 << "btnOk"
                                                 << "이미 등록된 관리자 이름입니다.\r\n다른 이름을 입력하세요."
                                                 << "";
        // The login tells these apart.
        QTest::newRow("another account's name in other letter case") << "kim"
                                                                     << "Pw12"
                                                                     << ""
                                                                     << "btnOk"
                                                                     << ""
                                                                     << "kim|2|Pw12";
        // Without a password OK adds no account, and no box says so. In an edit the same empty
        // fields mean that the old password is kept.
        QTest::newRow("no password") << "박영희"
                                     << ""
                                     << ""
                                     << "btnOk"
                                     << ""
                                     << "";
        // The same input as in the first row, so only the button accounts for the difference.
        QTest::newRow("cancelled") << "박영희"
                                   << "Pw12"
                                   << ""
                                   << "btnCancel"
                                   << ""
                                   << "";
    }

    void addStoresAnAccount()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, grade);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            child<QLineEdit>(d, "DBEditUser")->setText(name);
            child<QLineEdit>(d, "edtPwd")->setText(password);
            // Both fields get the same text, which keeps the warning about differing passwords out
            // of these rows.
            child<QLineEdit>(d, "edtPwd2")->setText(password);
            if (!grade.isEmpty())
                child<QComboBox>(d, "DBComboBox")->setCurrentText(grade);
            child<QPushButton>(d, qPrintable(button))->click();
        });
        MessageBox::Script boxes;
        TFrmUserList list(m_db->dm().Database());
        child<QPushButton>(&list, "btnAdd")->click();

        QVERIFY(input.fired());
        QCOMPARE(describe(boxes.shown()), message.isEmpty() ? QString() : untitled(message));
        // A new account has the highest number and therefore comes last, so it is enough to append
        // it to the three.
        QStringList expected {"마스터|1|0000", "Kim|2|Secret", "Lee|2|Lee1"};
        if (!stored.isEmpty())
            expected << stored;
        QCOMPARE(accounts(), expected);
    }

    // An account keeps its own name through an edit but cannot take another's.
    void editKeepsItsNameButTakesNoOther_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // The search for duplicates must leave out the account being edited. The changed password
        // shows that the edit was stored and not just passed over in silence.
        QTest::newRow("own name") << "Lee"
                                  << "" << QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee|2|New2"};
        // The refusal covers the whole edit: the new password is not stored either, and Lee keeps
        // "Lee1".
        QTest::newRow("another account's name") << "Kim"
                                                << "이미 등록된 관리자 이름입니다.\r\n다른 이름을 입력하세요."
                                                << QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee|2|Lee1"};
    }
    void editKeepsItsNameButTakesNoOther()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            // The same steps serve both rows; only the name tells an accepted edit from a refused
            // one.
            child<QLineEdit>(d, "DBEditUser")->setText(name);
            child<QLineEdit>(d, "edtPwd")->setText(QStringLiteral("New2"));
            child<QLineEdit>(d, "edtPwd2")->setText(QStringLiteral("New2"));
            child<QPushButton>(d, "btnOk")->click();
        });
        MessageBox::Script boxes;
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("Lee"));
        child<QPushButton>(&list, "btnEdit")->click();
        QVERIFY(input.fired());
        QCOMPARE(describe(boxes.shown()), message.isEmpty() ? QString() : untitled(message));
        QCOMPARE(accounts(), stored);
    }

    void editWithEmptyPasswordsKeepsThePassword()
    {
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        DialogHook<TFrmUserListInput> input([](TFrmUserListInput *d) {
            // The password fields are left untouched, as by an operator who only wants to change
            // name and grade.
            child<QLineEdit>(d, "DBEditUser")->setText(QStringLiteral("Lee Jr"));
            child<QComboBox>(d, "DBComboBox")->setCurrentText(QStringLiteral("1"));
            child<QPushButton>(d, "btnOk")->click();
        });
        MessageBox::Script boxes;
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("Lee"));
        child<QPushButton>(&list, "btnEdit")->click();
        QVERIFY(input.fired());
        QVERIFY(boxes.shown().isEmpty());
        // Name and grade are new, but the password still deciphers to "Lee1"; an empty field must
        // not be stored as an empty password.
        QCOMPARE(accounts(), (QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee Jr|1|Lee1"}));
    }

    void differentPasswordsKeepTheInputFormOpen()
    {
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        // Made before the hook, which reads the boxes while the form is still open.
        MessageBox::Script boxes;
        QString warning;
        bool stillShown = false;
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            child<QLineEdit>(d, "edtPwd")->setText(QStringLiteral("NewPw"));
            // Differs from the first only in letter case, so a comparison that ignored case would
            // let it through.
            child<QLineEdit>(d, "edtPwd2")->setText(QStringLiteral("newpw"));
            child<QPushButton>(d, "btnOk")->click();
            // Read straight after the click: the warning has been shown and closed by then, and
            // the form must still be there for another try.
            stillShown = d->isVisible();
            warning = describe(boxes.shown());
            // Ends the form that OK left open; otherwise the click on Edit below would never
            // return.
            child<QPushButton>(d, "btnCancel")->click();
        });
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("Lee"));
        child<QPushButton>(&list, "btnEdit")->click();
        QVERIFY(input.fired());
        QVERIFY(stillShown);
        QCOMPARE(warning, untitled(QStringLiteral("암호를 다시 확인 하세요.\r\n입력한 암호가 서로 다릅니다.\r\n")));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(accounts(), (QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee|2|Lee1"}));
    }

    void enterAndArrowsMoveThroughTheInputForm()
    {
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        QStringList focused;
        DialogHook<TFrmUserListInput> input([&](TFrmUserListInput *d) {
            d->activateWindow();
            // If the window does not become active, the list stays empty and the comparison at the
            // end fails, but Cancel still closes the form.
            if (QTest::qWaitForWindowActive(d)) {
                auto *name = child<QLineEdit>(d, "DBEditUser");
                name->setFocus();
                // Return and Down go forward, Up goes back. From the name: edtPwd, edtPwd2, back
                // to edtPwd and DBEditUser, then edtPwd, edtPwd2 and at last DBComboBox, seven
                // keys for seven names.
                for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return,
                                Qt::Key_Return}) {
                    // Sent to whichever widget has the focus, so each step starts where the last
                    // one ended and a wrong move shows in the names that follow.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                    focused << QApplication::focusWidget()->objectName();
                }
            }
            child<QPushButton>(d, "btnCancel")->click();
        });
        TFrmUserList list(m_db->dm().Database());
        child<QPushButton>(&list, "btnAdd")->click();
        QCOMPARE(focused,
                 (QStringList {"edtPwd", "edtPwd2", "edtPwd", "DBEditUser", "edtPwd", "edtPwd2", "DBComboBox"}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        // The accounts left after the answer; their number is also what the grid must show.
        QTest::addColumn<QStringList>("left");
        QTest::newRow("no") << false << QStringList {"마스터|1|0000", "Kim|2|Secret", "Lee|2|Lee1"};
        QTest::newRow("yes") << true << QStringList {"마스터|1|0000", "Lee|2|Lee1"};
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        addStaff();
        logInAs(QStringLiteral("마스터"), 1);
        MessageBox::Script boxes;
        // The answer has to be lined up before the click, since the question is asked and answered
        // within it.
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        TFrmUserList list(m_db->dm().Database());
        selectRow(list, QStringLiteral("Kim"));
        child<QPushButton>(&list, "btnDelete")->click();
        // One question and nothing after it, whichever way it is answered.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("Kim를 삭제합니다.\r\r정말로 삭제할까요?"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Question);
        QCOMPARE(accounts(), left);
        // The grid must follow the table: two rows after a Yes, three after a No.
        QCOMPARE(child<QTableView>(&list, "DBGrid")->model()->rowCount(), left.size());
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it; without that the test does not link.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
