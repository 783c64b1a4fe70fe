/*
 * Tests the customer search by name, telephone and car number, both through TFrmFindCustomer and
 * through the functions behind it. One database is filled once with six customers and shared by
 * the tests, which read the customers but move the shared customer cursor and rewrite the
 * preferences file. A search sets the condition, then the text, starts it and reads the names from
 * the grid. FindCustomer either shows the dialog for a preset text or goes straight to a customer
 * number; both report success and leave the customer dataset on the customer found.
 */
#include "CustomerCommands.h"
#include "CustomerDatabase.h"
#include "CustomerSearch.h"
#include "DbGrid.h"
#include "DialogHook.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TFrmFindCustomer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using core::AppPaths;
using core::IniFile;

class TestCustomerSearch : public QObject
{
    Q_OBJECT

    CustomerDatabase m_db;
    // Filled by add, so tests can refer to a customer by name without relying on the numbers the
    // database gives out.
    QHash<QString, int> m_ids; // by name

    TDm &dm() { return m_db.dm(); }
    const AppPaths &paths() { return m_db.paths(); }

    // An empty telephone is stored as NULL, not as an empty string, as for a customer who has no
    // number. A dormancy of 1 marks a customer the search must leave out.
    void add(const QString &name, const QString &homeTel, const QString &hp, const QString &car = {}, int dormancy = 0)
    {
        m_ids.insert(name,
                     m_db.insertCustomer({{"CUSTNAME", name},
                                          {"HOMETEL", homeTel.isEmpty() ? QVariant() : homeTel},
                                          {"HP", hp.isEmpty() ? QVariant() : hp},
                                          {"CARNUMBER", car},
                                          {"DORMANCY", dormancy}}));
    }

    // The names listed, in the order shown.
    static QStringList listed(TFrmFindCustomer &form)
    {
        // Reads the grid's model and not the dataset, so the result is what the user sees, in that
        // order. The column is looked up by field name because its position is not fixed here.
        auto *grid = form.findChild<DbGrid *>("DBGrid");
        const int column = grid->columnOf("CUSTNAME");
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, column).data().toString();
        return names;
    }

    static QStringList search(TFrmFindCustomer &form, int condition, const QString &text)
    {
        // The condition is set before the text, since the longest text the box accepts depends on
        // it.
        form.findChild<QComboBox *>("chCondition")->setCurrentIndex(condition);
        form.findChild<QLineEdit *>("edtFind")->setText(text);
        form.btnFindClick();
        return listed(form);
    }

private slots:
    // Runs once, not before each test. Each customer covers a case: 홍길동 has 1234 in both numbers,
    // 김철수 no mobile, O'Neil an apostrophe and a number without dashes, 이휴면 is dormant, 박없음 has no
    // number, and 최칠 is found by 7777.
    void initTestCase()
    {
        m_db.start();
        add("홍길동", "02-123-1234", "010-1234-5678", "12가1234");
        add("김철수", "031-555-1234", "", "34나5678");
        add("O'Neil", "", "01098761234");
        add("이휴면", "02-999-1234", "010-9999-1234", "12가9999", 1);
        add("박없음", "", "");
        add("최칠", "", "010-7777-0000");
        // The customers were inserted past the dataset, which has to be opened again to contain
        // them.
        dm().dtCustomer().reopen();
    }
    void cleanupTestCase() { m_db.stop(); }

    void nameRegistered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("registered");
        // The test is for the exact name and counts dormant customers too, unlike the search
        // below. "홍%" would match 홍길동 as a pattern but is compared as plain text here.
        QTest::newRow("active") << "홍길동" << true;
        QTest::newRow("dormant") << "이휴면" << true;
        QTest::newRow("quote") << "O'Neil" << true;
        QTest::newRow("part of a name") << "홍길" << false;
        QTest::newRow("pattern characters are letters") << "홍%" << false;
        QTest::newRow("nobody") << "아무개" << false;
    }
    void nameRegistered()
    {
        QFETCH(QString, name);
        QFETCH(bool, registered);
        fb::Transaction tr(m_db.db());
        QCOMPARE(customers::nameRegistered(tr, name), registered);
    }

    // Active customers only under every condition; telephones by their digits, each customer once.
    void searchByCondition_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name, ordered") << 0 << "" << QStringList {"O'Neil", "김철수", "박없음", "최칠", "홍길동"};
        QTest::newRow("name with an apostrophe") << 0 << "O'Nei" << QStringList {"O'Neil"};
        // In the dialog's name search an underscore stands for any one character, so 김_수 finds
        // 김철수.
        QTest::newRow("name wildcard kept") << 0 << "김_수" << QStringList {"김철수"};
        // Digits are compared without dashes and may stand anywhere: 홍길동 matches with 02-123-1234
        // and with 010-1234-5678 and is still listed once. The dormant 이휴면 has 1234 in both
        // numbers and is left out.
        QTest::newRow("last four digits, both numbers match once")
            << 1 << "1234" << QStringList {"홍길동", "김철수", "O'Neil"};
        QTest::newRow("typed digits find a stored number with dashes") << 1 << "01012345678" << QStringList {"홍길동"};
        // The typed text is reduced to 0109876, which is how 01098761234 begins. 박없음 has no number
        // and so is missing from the next row, where the text is empty.
        QTest::newRow("typed dashes find a stored number without") << 1 << "010-9876" << QStringList {"O'Neil"};
        QTest::newRow("no text: those with a number") << 1 << "" << QStringList {"홍길동", "김철수", "O'Neil", "최칠"};
        QTest::newRow("car number, ordered") << 2 << "가" << QStringList {"홍길동"};
        QTest::newRow("dormant never") << 2 << "9999" << QStringList {};
    }
    void searchByCondition()
    {
        QFETCH(int, condition);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        TFrmFindCustomer form(dm(), paths(), nullptr);
        MessageBox::Script boxes;
        QStringList found = search(form, condition, text);
        // Both lists are sorted for a telephone search, so the comparison checks the names alone.
        // Under the other conditions the order is part of the result.
        if (condition == customers::ByTelephone) // no order is imposed
            std::sort(found.begin(), found.end()), std::sort(names.begin(), names.end());
        QCOMPARE(found, names);
        // An empty result is no reason for a message box; the grid simply stays empty.
        QVERIFY(boxes.shown().isEmpty());
    }

    // A pasted search text longer than its condition's column is cut with a Korean message; the
    // search then runs without an engine error, with the longest text each condition takes.
    void longSearchTextIsCut_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("kept");
        // Each kept length is below the 300 characters pasted, and it differs by condition. The
        // name and car number rows use the syllable U+AC00, so the limit is tested in characters
        // that take several bytes.
        QTest::newRow("name") << 0 << QString(300, QChar(0xAC00)) << 48;
        QTest::newRow("telephone") << 1 << QString(300, '1') << 12;
        QTest::newRow("car number") << 2 << QString(300, QChar(0xAC00)) << 18;
    }
    void longSearchTextIsCut()
    {
        QFETCH(int, condition);
        QFETCH(QString, pasted);
        QFETCH(int, kept);
        TFrmFindCustomer form(dm(), paths(), nullptr);
        form.findChild<QComboBox *>("chCondition")->setCurrentIndex(condition);
        auto *find = form.findChild<QLineEdit *>("edtFind");
        find->setFocus();
        QApplication::clipboard()->setText(pasted);
        MessageBox::Script boxes;
        // Pasting by keyboard goes through the path a user takes; setText would not test it. The
        // box needs the focus and the clipboard its text before the key is sent.
        QTest::keySequence(find, QKeySequence::Paste);
        QCOMPARE(find->text(), pasted.left(kept));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("입력 길이 초과"));
        form.findChild<QPushButton *>("btnFind")->click();
        QCOMPARE(boxes.shown().size(), 1); // no engine error
    }

    // A missing or out-of-range condition is the first one, and is kept as such.
    void conditionIsRemembered_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no preferences file
        QTest::addColumn<int>("opensWith");
        QTest::newRow("no file") << "" << 0;
        QTest::newRow("-1") << "-1" << 0;
        QTest::newRow("7") << "7" << 0;
        QTest::newRow("2") << "2" << 2;
    }
    void conditionIsRemembered()
    {
        QFETCH(QString, stored);
        QFETCH(int, opensWith);
        // The preferences file is shared by all rows and keeps what the row before saved, so it is
        // removed to start from a known state.
        QFile::remove(paths().iniFileName());
        if (!stored.isEmpty())
            IniFile(paths().iniFileName()).writeString("FINDCUST", "INDX", stored);
        {
            TFrmFindCustomer form(dm(), paths(), nullptr);
            QCOMPARE(form.findChild<QComboBox *>("chCondition")->currentIndex(), opensWith);
            form.reject();
        }
        // Closing writes the condition actually used: a stored 7 opens as 0 and is then saved as
        // 0. The default of -9 cannot come from the dialog and would reveal a missing entry. Each
        // form is destroyed before the next reads the file.
        QCOMPARE(IniFile(paths().iniFileName()).readInteger("FINDCUST", "INDX", -9), opensWith);
        {
            TFrmFindCustomer form(dm(), paths(), nullptr);
            form.findChild<QComboBox *>("chCondition")->setCurrentIndex(1);
            form.reject();
        }
        TFrmFindCustomer form(dm(), paths(), nullptr);
        QCOMPARE(form.findChild<QComboBox *>("chCondition")->currentIndex(), 1);
    }

    // From the main window's search box: four digits list at once, Enter picks, the list moves to it.
    void fourDigitsListAtOnceAndEnterPicks()
    {
        dm().dtCustomer().first();
        QStringList shown;
        int condition = -1;
        QString focused;
        // FindCustomer does not return until the dialog closes, so the hook acts as the user
        // inside it. Values are copied out and compared afterwards, because a failed check inside
        // the function would leave the dialog open. The Enter key at the end closes it.
        DialogHook<TFrmFindCustomer> hook([&](TFrmFindCustomer *f) {
            condition = f->findChild<QComboBox *>("chCondition")->currentIndex();
            shown = listed(*f);
            focused = f->focusWidget() ? f->focusWidget()->objectName() : QString();
            QTest::keyClick(f->findChild<DbGrid *>("DBGrid"), Qt::Key_Return);
        });
        QVERIFY(customers::FindCustomer(dm(), paths(), nullptr, QStringLiteral("7777")));
        // Without this check a dialog that never appeared would show up merely as wrong values in
        // the variables above.
        QVERIFY(hook.fired());
        // The four digits select the telephone condition, whichever one an earlier test saved.
        QCOMPARE(condition, 1);
        QCOMPARE(shown, QStringList {"최칠"});
        QCOMPARE(focused, QStringLiteral("DBGrid"));
        QCOMPARE(dm().dtCustomer().value("CUSTOMERIDNO").toInt(), m_ids.value("최칠"));
    }

    void nothingFoundKeepsTheFocusAndPicksNothing()
    {
        TFrmFindCustomer form(dm(), paths(), nullptr);
        form.presetTelephone(QStringLiteral("4321"));
        form.show();
        QApplication::setActiveWindow(&form);
        // Keyboard focus is settled once the window is active, so the test waits before it looks
        // at the focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(listed(form).isEmpty());
        auto *find = form.findChild<QLineEdit *>("edtFind");
        QCOMPARE(form.focusWidget(), find);
        // A double click on the empty grid must not count as a choice: the dialog stays open and
        // the picked number stays 0.
        form.DBGridDblClick();
        QVERIFY(form.isVisible());
        QCOMPARE(form.pickedCustomer(), 0);
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void dormantCustomerIsNotFoundByNumber()
    {
        // With a number no dialog is shown. Dormant customers and the number 0 are reported as not
        // found; for an active one the shared dataset moves to that row.
        QVERIFY(!customers::FindCustomer(dm(), m_ids.value("이휴면")));
        QVERIFY(!customers::FindCustomer(dm(), 0));
        QVERIFY(customers::FindCustomer(dm(), m_ids.value("김철수")));
        QCOMPARE(dm().dtCustomer().value("CUSTNAME").toString(), QStringLiteral("김철수"));
    }
};

QTEST_MAIN(TestCustomerSearch)
#include "tst_customersearch.moc"
