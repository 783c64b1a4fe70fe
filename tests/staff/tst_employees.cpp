/*
 * Drives the employee list and its input window as a user would, then checks the outcome in the
 * database as well as in the grid. Each test gets its own StartedDataModule, adds its rows by SQL
 * and then builds the form. Clicking a button that opens the input window does not return until
 * that window closes, so the steps inside it sit in a DialogHook set up before the click. Message
 * boxes are handled the same way: MessageBox::Script takes the answers beforehand and keeps what
 * was shown.
 */
#include "DbEdit.h"
#include "DbGrid.h"
#include "DialogGuard.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmEmployeeInput.h"
#include "TFrmEmployeeSdi.h"
#include "TPhoneDBEdit.h"
#include "TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using data::Dataset;

namespace {

// Key by key, Korean too (QTest::keyClicks takes Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    // Each character goes out as a press and release carrying only text, with no key code. One
    // QChar at a time is enough for Hangul syllables, which take a single UTF-16 unit each. The
    // events go straight to the widget, whether or not it has the focus.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void click(QWidget *form, const char *button)
{
    // click() runs the button's handler before it returns, including any modal window the handler
    // opens. A disabled button ignores it.
    child<QPushButton>(form, button)->click();
}

} // namespace

class TestEmployees : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    // Valid only between init() and cleanup(); the attachment belongs to the current test's data
    // module.
    fb::Attachment &db() { return m_db->dm().Database(); }

    // Adds an employee with a birthday, calendar type and remark, which editing must leave alone,
    // and three work records, for 1 to 3 March 2024, which the deletion tests count. Returns the
    // new employee's number.
    int addEmployee(const QString &name)
    {
        sql::exec(db(),
                  "INSERT INTO TB_EMPLOYEE (EMPIDNO, EMPNAME, EMPWTYPE, EMPBIRTHDAY, EMPSL, EMPBIGO)"
                  " VALUES (GEN_ID(GEN_TB_EMPLOYEE_IDNO, 1), ?, '시급직', '1990-05-06', '음', '야간 전담')",
                  {name});
        // The generator hands out rising numbers, so the highest one is the row just inserted.
        const int id = sql::scalar(db(), "SELECT MAX(EMPIDNO) FROM TB_EMPLOYEE").toInt();
        for (int day = 1; day <= 3; ++day)
            sql::exec(db(),
                      "INSERT INTO TB_WORKTIME (WTIDNO, WTEMPID, WTYMD) VALUES (GEN_ID(GEN_TB_WORKTIME_IDNO, 1), ?, ?)",
                      {id, QDate(2024, 3, day)});
        return id;
    }

    int records(int employee)
    {
        return sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME WHERE WTEMPID = ?", {employee}).toInt();
    }

    int employees() { return sql::scalar(db(), "SELECT COUNT(*) FROM TB_EMPLOYEE").toInt(); }

private slots:
    // A new database for each test starts its generators afresh, which is why a test can expect
    // the first employee to get number 1.
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    // The forms are locals of their tests and so are gone before the database they use.
    void cleanup() { m_db.reset(); }

    void listShowsEveryEmployee()
    {
        addEmployee(QStringLiteral("김철수"));
        // No WHERE is needed, as the table holds a single row. It is changed before the form is
        // built, so that the list reads the final values.
        sql::exec(db(), "UPDATE TB_EMPLOYEE SET EMPPAY = 12500, EMPRETIRED = 1, EMPSDATE = '2023-04-01'");
        TFrmEmployeeSdi form(m_db->dm());
        QCOMPARE(form.windowTitle(), QStringLiteral("사원 정보 관리"));
        auto *grid = child<DbGrid>(&form, "DBGrid");
        QCOMPARE(grid->model()->rowCount(), 1); // retired ones too
        auto cell
            = [grid](const char *field) { return grid->model()->index(0, grid->columnOf(field)).data().toString(); };
        // data() returns the text as displayed, so these compare the formatting: 12500 gets a
        // thousands separator and the date gets dots.
        QCOMPARE(cell("EMPPAY"), QStringLiteral("12,500"));
        QCOMPARE(cell("EMPSDATE"), QStringLiteral("2023.04.01"));
        QCOMPARE(grid->model()->headerData(grid->columnOf("EMPEDATE"), Qt::Horizontal).toString(),
                 QStringLiteral("퇴사일"));
    }

    void addingAsksForANameAndStoresTheRow()
    {
        TFrmEmployeeSdi form(m_db->dm());
        form.show();
        MessageBox::Script boxes;
        // A failed check inside the hook leaves only the lambda, not the test. The flag is set
        // after the last check there, so the test passes only if all of them were reached and
        // held.
        bool checked = false;
        DialogHook<TFrmEmployeeInput> hook([&](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            QCOMPARE(input->windowTitle(), QStringLiteral("사원 정보 [등록/수정]"));
            // A new row starts as a regular employee, and the leaving date stays locked while the
            // retired box is not ticked.
            QCOMPARE(child<QComboBox>(input, "EMPWTYPE")->currentText(), QStringLiteral("정규직"));
            QVERIFY(!child<QWidget>(input, "EMPEDATE")->isEnabled());
            click(input, "btnOk"); // no name yet
            QVERIFY(input->isVisible());
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].text, QStringLiteral("성명은 반드시 입력해야 합니다."));

            auto *name = child<QLineEdit>(input, "EMPNAME");
            name->setFocus();
            type(name, QStringLiteral("홍길동"));
            QTest::keyClick(name, Qt::Key_Return); // Enter moves to the next editor
            QCOMPARE(input->focusWidget(), child<QWidget>(input, "EMPTEL"));
            // Only digits are typed; the editor adds the dashes. The stored values checked below
            // show both groupings: 02-1234-5678 with a two-digit area code and 010-1234-5678 for a
            // mobile number.
            QTest::keyClicks(child<QLineEdit>(input, "EMPTEL"), "0212345678");
            QTest::keyClick(input->focusWidget(), Qt::Key_Down);
            QTest::keyClicks(child<QLineEdit>(input, "EMPHP"), "01012345678");
            QTest::keyClick(input->focusWidget(), Qt::Key_Up);
            // This checks Down as well as Up. Typing into EMPHP does not move the focus, so had
            // Down not moved it there, Up would have started from EMPTEL and ended elsewhere.
            QCOMPARE(input->focusWidget(), child<QWidget>(input, "EMPTEL"));
            QTest::keyClicks(child<QLineEdit>(input, "EMPPAY"), "9860");
            QTest::keyClicks(child<QLineEdit>(input, "EMPSDATE"), "2024.03.04");
            checked = true;
            // The last step, because it stores the row and closes the window.
            click(input, "btnOk");
        });
        click(&form, "btnAdd");
        QVERIFY(checked);
        const QList<QVariantMap> rows = sql::rows(db(), "SELECT * FROM TB_EMPLOYEE");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("EMPNAME").toString(), QStringLiteral("홍길동"));
        QCOMPARE(rows[0].value("EMPTEL").toString(), QStringLiteral("02-1234-5678"));
        QCOMPARE(rows[0].value("EMPHP").toString(), QStringLiteral("010-1234-5678"));
        QCOMPARE(rows[0].value("EMPWTYPE").toString(), QStringLiteral("정규직"));
        QCOMPARE(rows[0].value("EMPPAY").toInt(), 9860);
        QCOMPARE(rows[0].value("EMPRETIRED").toInt(), 0);
        QCOMPARE(rows[0].value("EMPSDATE").toDate(), QDate(2024, 3, 4));
        QCOMPARE(rows[0].value("EMPIDNO").toInt(), 1);
        QCOMPARE(child<DbGrid>(&form, "DBGrid")->model()->rowCount(), 1);
    }

    // Enter walks every editor, the employment type's list too, and never saves the window on its own.
    void enterMovesThroughEveryEditor()
    {
        TFrmEmployeeSdi form(m_db->dm());
        form.show();
        QStringList walked;
        bool stillOpen = false;
        MessageBox::Script boxes; // a save attempt would ask for the name
        DialogHook<TFrmEmployeeInput> hook([&](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            child<QWidget>(input, "EMPNAME")->setFocus();
            // Seven steps, one for each name expected below. The visibility test ends the walk
            // early if Enter closes the window.
            for (int i = 0; i < 7 && input->isVisible(); ++i) {
                QTest::keyClick(input->focusWidget(), Qt::Key_Return);
                QWidget *at = input->focusWidget();
                // An editable combo box gives the focus to a line edit inside it, so the name
                // wanted is that of its parent.
                if (qobject_cast<QComboBox *>(at->parentWidget()))
                    at = at->parentWidget(); // the list's own text field
                walked << at->objectName();
            }
            stillOpen = input->isVisible();
            if (stillOpen)
                click(input, "btnCancel");
        });
        click(&form, "btnAdd");
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(stillOpen);
        // The extra parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(walked, (QStringList {"EMPTEL", "EMPHP", "EMPJUSO", "EMPWTYPE", "EMPPAY", "EMPSDATE", "DBCheckBox1"}));
        QVERIFY(sql::rows(db(), "SELECT * FROM TB_EMPLOYEE").isEmpty());
    }

    void cancelDiscardsTheNewRow()
    {
        TFrmEmployeeSdi form(m_db->dm());
        DialogHook<TFrmEmployeeInput> hook([](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            type(child<QLineEdit>(input, "EMPNAME"), QStringLiteral("홍길동"));
            click(input, "btnCancel");
        });
        click(&form, "btnAdd");
        // Without this the two counts of zero would also hold if the window had never opened.
        QVERIFY(hook.fired());
        QCOMPARE(employees(), 0);
        QCOMPARE(child<DbGrid>(&form, "DBGrid")->model()->rowCount(), 0);
    }

    // A row the database refuses is shown again with the error, until it is stored or cancelled.
    void aRefusedRowReturnsToTheInputWindow()
    {
        sql::exec(db(), "CREATE EXCEPTION E_FULL 'staff is full'");
        // The trigger makes the database itself refuse the insert, after the window has accepted
        // the name.
        sql::exec(db(), "CREATE TRIGGER TB_EMPLOYEE_FULL FOR TB_EMPLOYEE BEFORE INSERT AS BEGIN EXCEPTION E_FULL; END");
        TFrmEmployeeSdi form(m_db->dm());
        MessageBox::Script boxes;
        QString shownAgain;
        // Declared out here so that the second hook outlives the lambda that creates it.
        std::unique_ptr<DialogHook<TFrmEmployeeInput>> again;
        DialogHook<TFrmEmployeeInput> first([&](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            type(child<QLineEdit>(input, "EMPNAME"), QStringLiteral("홍길동"));
            // Created only once the first window is open, so that it catches the next one. It must
            // exist before OK is clicked, because the refused row brings up the second window
            // within the same click on btnAdd.
            again = std::make_unique<DialogHook<TFrmEmployeeInput>>([&](TFrmEmployeeInput *next) {
                const DialogGuard nextGuard(next);
                shownAgain = child<QLineEdit>(next, "EMPNAME")->text();
                click(next, "btnCancel");
            });
            click(input, "btnOk");
        });
        click(&form, "btnAdd");
        QVERIFY(again && again->fired());
        QCOMPARE(shownAgain, QStringLiteral("홍길동"));
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown()[0].text.contains("staff is full"));
        QCOMPARE(employees(), 0);
        auto *grid = child<DbGrid>(&form, "DBGrid");
        // Cancelling the second window must also drop the pending row: the dataset is back to
        // browsing and the grid is empty.
        QCOMPARE(grid->dataset()->state(), Dataset::State::Browse);
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void editingRetiresAndKeepsWhatNoWindowEdits()
    {
        const int id = addEmployee(QStringLiteral("김철수"));
        TFrmEmployeeSdi form(m_db->dm());
        DialogHook<TFrmEmployeeInput> hook([](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            QCOMPARE(child<QComboBox>(input, "EMPWTYPE")->currentText(), QStringLiteral("시급직"));
            auto *retired = child<QCheckBox>(input, "DBCheckBox1");
            auto *leaving = child<QLineEdit>(input, "EMPEDATE");
            // The leaving date follows the retired box, so the box has to be ticked before the
            // date is typed; a disabled editor takes no keys.
            QVERIFY(!leaving->isEnabled());
            retired->click();
            QVERIFY(leaving->isEnabled());
            QTest::keyClicks(leaving, "2024.06.30");
            child<QComboBox>(input, "EMPWTYPE")->setCurrentText(QStringLiteral("계약직"));
            click(input, "btnOk");
        });
        click(&form, "btnEdit");
        QVERIFY(hook.fired());
        const QVariantMap row = sql::rows(db(), "SELECT * FROM TB_EMPLOYEE WHERE EMPIDNO = ?", {id}).value(0);
        QCOMPARE(row.value("EMPRETIRED").toInt(), 1);
        QCOMPARE(row.value("EMPEDATE").toDate(), QDate(2024, 6, 30));
        QCOMPARE(row.value("EMPWTYPE").toString(), QStringLiteral("계약직"));
        // These three columns come from addEmployee() and are not touched in the window. Saving
        // must write them back unchanged rather than clear them.
        QCOMPARE(row.value("EMPBIRTHDAY").toDate(), QDate(1990, 5, 6));
        QCOMPARE(row.value("EMPSL").toString(), QStringLiteral("음"));
        QCOMPARE(row.value("EMPBIGO").toString(), QStringLiteral("야간 전담"));
    }

    void deletingTakesTheRecordsAlong()
    {
        // Added first, this employee is the current row when the form opens, and so the one that
        // Delete acts on.
        const int kim = addEmployee(QStringLiteral("김철수"));
        const int lee = addEmployee(QStringLiteral("이영희"));
        TFrmEmployeeSdi form(m_db->dm());
        MessageBox::Script boxes;
        // The answer has to be ready before the click, since the question is asked and answered
        // within it.
        boxes.answer(QMessageBox::No);
        click(&form, "btnDelete");
        QCOMPARE(boxes.shown().value(0).text, QStringLiteral("선택한 사원을 삭제할까요?\r\r근태 기록도 삭제됩니다."));
        QCOMPARE(employees(), 2);
        QCOMPARE(records(kim), 3);

        boxes.answer(QMessageBox::Yes);
        click(&form, "btnDelete");
        QCOMPARE(employees(), 1);
        QCOMPARE(records(kim), 0);
        // The other employee's records show that the deletion is limited to the selected one.
        QCOMPARE(records(lee), 3);
        QCOMPARE(child<DbGrid>(&form, "DBGrid")->model()->rowCount(), 1);
    }

    // When the employee cannot go, its records stay too.
    void aFailedDeletionKeepsBoth()
    {
        const int kim = addEmployee(QStringLiteral("김철수"));
        sql::exec(db(), "CREATE EXCEPTION E_KEEP 'still on duty'");
        // The trigger blocks the employee's row but not the work records, so a deletion that
        // removed the records separately and kept that change would leave the count below at 0.
        sql::exec(db(), "CREATE TRIGGER TB_EMPLOYEE_KEEP FOR TB_EMPLOYEE BEFORE DELETE AS BEGIN EXCEPTION E_KEEP; END");
        TFrmEmployeeSdi form(m_db->dm());
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes);
        click(&form, "btnDelete");
        // The first box is the question, the second the database's error.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[1].caption, QStringLiteral("오류 알림"));
        QCOMPARE(boxes.shown()[1].icon, MessageBox::Icon::Error);
        QVERIFY(boxes.shown()[1].text.contains("still on duty"));
        QCOMPARE(employees(), 1);
        QCOMPARE(records(kim), 3);
        QCOMPARE(child<DbGrid>(&form, "DBGrid")->model()->rowCount(), 1);
    }

    void editAndDeleteDoNothingOnAnEmptyList()
    {
        TFrmEmployeeSdi form(m_db->dm());
        MessageBox::Script boxes;
        // No window is expected. Should one open all the same, rejecting it lets the click return,
        // and the check of fired() then reports it.
        DialogHook<TFrmEmployeeInput> hook([](TFrmEmployeeInput *input) { input->reject(); });
        click(&form, "btnEdit");
        click(&form, "btnDelete");
        QVERIFY(!hook.fired());
        QCOMPARE(boxes.shown().size(), 0);
    }

    void refreshShowsRowsAddedElsewhere()
    {
        addEmployee(QStringLiteral("김철수"));
        TFrmEmployeeSdi form(m_db->dm());
        auto *grid = child<DbGrid>(&form, "DBGrid");
        // Makes the first employee current before the second is added behind the form's back.
        // Refreshing must bring in the new row and still stand on the same employee.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        addEmployee(QStringLiteral("이영희"));
        click(&form, "btnRefresh");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->dataset()->value("EMPNAME").toString(), QStringLiteral("김철수"));
    }

    void looksRight()
    {
        addEmployee(QStringLiteral("김철수"));
        // Runs while there is only one employee, so it needs no WHERE; the second, added
        // afterwards, keeps its own values and is the one marked as retired.
        sql::exec(db(),
                  "UPDATE TB_EMPLOYEE SET EMPTEL = '02-123-4567', EMPHP = '010-1234-5678', EMPPAY = 9860,"
                  " EMPJUSO = '서울시 중구 세종대로 110', EMPSDATE = '2023-04-01'");
        addEmployee(QStringLiteral("이영희"));
        sql::exec(db(), "UPDATE TB_EMPLOYEE SET EMPRETIRED = 1, EMPEDATE = '2024-02-29' WHERE EMPNAME = '이영희'");
        TFrmEmployeeSdi form(m_db->dm());
        form.show();
        keepRendering(form, "employees.png");
        DialogHook<TFrmEmployeeInput> hook([](TFrmEmployeeInput *input) {
            const DialogGuard guard(input);
            keepRendering(*input, "employee-input.png");
            // Closes the window without saving, so that the click on btnEdit can return.
            input->reject();
        });
        click(&form, "btnEdit");
        QVERIFY(hook.fired());
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots in the order
// of their declaration, with init() and cleanup() around each test.
QTEST_MAIN(TestEmployees)
#include "tst_employees.moc"
