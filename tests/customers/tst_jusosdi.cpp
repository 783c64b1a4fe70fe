/*
 * Tests the list of frequent addresses and the dialog that enters one, both working on the same
 * dataset. Commands that open the dialog are driven by a hook from enter(), which must be in place
 * before the button is clicked, because it fills and closes the dialog during that click. Other
 * tests build the dialog directly on a row they appended themselves. Every test gets its own data
 * module, and results are checked in the database as well as in the list.
 */
#include "DbGrid.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmJusoInput.h"
#include "TFrmJusoSdi.h"
#include "TestFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using data::Dataset;

// The frequent-address list and its entry dialog.
class TestJusoSdi : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    TDm &dm() { return m_db->dm(); }
    QList<QVariantMap> stored()
    {
        return sql::rows(dm().Database(), "SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE ORDER BY NUM");
    }

    // Fills the entry dialog the next command opens, then presses one of its buttons.
    static std::unique_ptr<DialogHook<TFrmJusoInput>> enter(const QStringList &values, const char *button)
    {
        // The lambda copies the values, since it runs after enter() has returned. The button name
        // is kept as a pointer, so it has to outlive the hook, as a string literal does.
        return std::make_unique<DialogHook<TFrmJusoInput>>([values, button](TFrmJusoInput *input) {
            const char *fields[] = {"edtZipcode", "edtJuso1", "edtJuso2"};
            // Values fill the fields from the left, and fields without a value stay untouched:
            // {"04525"} changes the zip code alone. More than three values would run past the
            // array.
            for (int i = 0; i < values.size(); ++i) {
                auto *edit = input->findChild<QLineEdit *>(QLatin1String(fields[i]));
                edit->selectAll();
                edit->insert(values[i]); // as an input method enters Korean
            }
            keepRendering(*input, "juso-input.png");
            input->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    }

private slots:
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    void cleanup() { m_db.reset(); }

    void addEditDelete()
    {
        TFrmJusoSdi list(dm().Database());
        auto hook = enter({"04524", "서울특별시 중구 세종대로 110", "(태평로1가)"}, "btnSave");
        list.findChild<QPushButton *>("btnAdd")->click();
        // Without this check a dialog that did not open would go unnoticed until the row count.
        QVERIFY(hook->fired());
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0]["JUSO1"].toString(), QStringLiteral("서울특별시 중구 세종대로 110"));
        QCOMPARE(list.juso().rowCount(), 1);

        hook = enter({"04525"}, "btnSave");
        list.findChild<QPushButton *>("btnEdit")->click();
        QCOMPARE(stored()[0]["ZIPCODE"].toString(), QStringLiteral("04525"));
        // The second line was not typed again, so editing must keep what the row already had.
        QCOMPARE(stored()[0]["JUSO2"].toString(), QStringLiteral("(태평로1가)"));

        // Cancelled: nothing changes, in the list or the database.
        hook = enter({"99999"}, "btnCancel");
        list.findChild<QPushButton *>("btnAdd")->click();
        QCOMPARE(stored().size(), 1);
        QCOMPARE(list.juso().rowCount(), 1);
        // Browse state shows that cancelling also dropped the row begun for the entry and did not
        // leave it pending.
        QVERIFY(list.juso().state() == Dataset::State::Browse);

        MessageBox::Script boxes;
        // The answer is set before each click. No keeps the row and Yes deletes it, and both
        // clicks have to ask, which makes two boxes.
        boxes.answer(QMessageBox::No);
        list.findChild<QPushButton *>("btnDelete")->click();
        QCOMPARE(stored().size(), 1);
        boxes.answer(QMessageBox::Yes);
        list.findChild<QPushButton *>("btnDelete")->click();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("선택한 주소를 삭제하시겠습니까?"));
        QCOMPARE(stored().size(), 0);
    }

    // Enter moves through the entry fields, arrows go back and forth.
    void entryKeys()
    {
        TFrmJusoSdi list(dm().Database());
        // The entry dialog edits the dataset's current row, so a new row has to be begun before
        // the dialog is built.
        list.juso().append();
        TFrmJusoInput input(list.juso());
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        auto *zip = input.findChild<QLineEdit *>("edtZipcode");
        zip->setFocus();
        QTest::keyClick(zip, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtJuso1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtJuso2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtJuso1"));
        QVERIFY(input.isVisible());
        // Rejecting the dialog has to cancel the appended row as well.
        input.reject();
        QVERIFY(list.juso().state() == Dataset::State::Browse);
    }

    // Enter in the list closes it.
    void enterClosesTheList()
    {
        sql::exec(
            dm().Database(),
            "INSERT INTO TB_ZIPCODE (NUM, ZIPCODE, JUSO1, JUSO2) VALUES (1, '06236', '서울 강남구 테헤란로 1', '2층')");
        {
            TFrmJusoSdi list(dm().Database());
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            auto *grid = list.findChild<DbGrid *>("DBGrid");
            QCOMPARE(grid->model()->rowCount(), 1);
            // The list, not the buttons above it, takes the first Enter.
            QTRY_COMPARE(QApplication::focusWidget(), grid);
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("일련번호"));
            if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
                list.grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/juso-list.png");
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(!list.isVisible());
        }
    }

    void screenshotOfTheEntry()
    {
        TFrmJusoSdi list(dm().Database());
        // The value is put into the dataset, not into the dialog; finding it in edtJuso1 shows
        // that the field reads the current row.
        list.juso().append();
        list.juso().setValue("JUSO1", QStringLiteral("서울특별시 중구 세종대로 110"));
        TFrmJusoInput input(list.juso());
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        QCOMPARE(input.findChild<QLineEdit *>("edtJuso1")->text(), QStringLiteral("서울특별시 중구 세종대로 110"));
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR"))
            input.grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/juso-input.png");
        // Takes back the appended row, which was never posted.
        input.reject();
    }
};

QTEST_MAIN(TestJusoSdi)
#include "FormTest.h"
#include "tst_jusosdi.moc"
