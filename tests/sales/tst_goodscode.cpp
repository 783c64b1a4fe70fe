/*
 * Drives the goods code screen with mouse clicks and key presses, as an operator would, and
 * compares the outcome in two places: stored() reads the table and listed() reads the grid. Each
 * test gets its own Counter, fills the table if it needs rows, and then calls open() to show the
 * form. browsing() tells which of the form's two states it is in. One test goes on to the sales
 * form to find the item it has just added.
 */
#include "CounterFixture.h"
#include "DbEdit.h"
#include "IniFile.h"
#include "TFrmGoodsCode.h"
#include "TFrmSimpleSales.h"

#include <QHeaderView>
#include <QTableView>

using core::Currency;
using core::IniFile;

namespace {

// The list as the screen's grid shows it: "GDIDNO GOODSNAME GDOUTPAY" per row.
QStringList listed(const TFrmGoodsCode &form)
{
    // Reads the display text, so prices carry group separators here: 4500 in the table is "4,500"
    // in the grid.
    const QAbstractItemModel *model = form.findChild<QTableView *>("DBGrid")->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << QStringList {model->index(r, 0).data().toString(), model->index(r, 1).data().toString(),
                             model->index(r, 2).data().toString()}
                    .join(QLatin1Char(' '));
    return rows;
}

} // namespace

class TestGoodsCode : public QObject
{
    Q_OBJECT

    std::unique_ptr<Counter> m_counter;
    // Built on the counter's data module, so it has to go before m_counter does.
    std::unique_ptr<TFrmGoodsCode> m_form;

    // Finds a child of the form by object name and type. A wrong name or type gives null, which
    // the callers use without checking.
    template <typename T = QWidget>
    T *w(const char *name) const
    {
        return m_form->findChild<T *>(QLatin1String(name));
    }
    // Ordered by number whatever order the grid shows, so the expected lists do not depend on
    // sorting.
    QStringList stored()
    {
        QStringList rows;
        for (const QVariantMap &r : sql::rows(m_counter->dm().Database(), "SELECT * FROM TB_GOODSCODE ORDER BY GDIDNO"))
            rows << QStringLiteral("%1 %2 %3")
                        .arg(r.value("GDIDNO").toInt())
                        .arg(r.value("GOODSNAME").toString(), r.value("GDOUTPAY").value<Currency>().toString());
        return rows;
    }
    // Browsing means the four buttons and the grid are enabled and the edit panel is hidden;
    // editing is the exact reverse.
    bool browsing() const
    {
        const bool enabled = w("btnAdd")->isEnabled() && w("btnEdit")->isEnabled() && w("btnDelete")->isEnabled()
            && w("btnRefresh")->isEnabled() && w("DBGrid")->isEnabled();
        const bool disabled = !w("btnAdd")->isEnabled() && !w("btnEdit")->isEnabled() && !w("btnDelete")->isEnabled()
            && !w("btnRefresh")->isEnabled() && !w("DBGrid")->isEnabled();
        // One control out of step leaves both enabled and disabled false, and a panel that does
        // not match the buttons fails the second comparison. Either mix ends the run, so true and
        // false are the only answers a test gets.
        if (enabled == disabled || enabled == w("pnEdit")->isVisible())
            qFatal("neither browsing nor editing");
        return enabled;
    }
    void open()
    {
        m_form = std::make_unique<TFrmGoodsCode>(m_counter->dm());
        m_form->show();
        // The focus checks and key presses in the tests need the form to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void click(const char *button) { QTest::mouseClick(w<QPushButton>(button), Qt::LeftButton); }
    // The operator fills the edit panel (name from the input method, price typed) with Enter between.
    void fill(const QString &name, const QString &price)
    {
        // Hangul reaches the field as finished text from an input method, not as single key
        // presses.
        QInputMethodEvent composed;
        composed.setCommitString(name);
        QApplication::sendEvent(w("DBEdit1"), &composed);
        // Enter moves on to the price field; the focus is checked before the price is typed.
        QTest::keyClick(w("DBEdit1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w("DBEdit2"));
        QTest::keyClicks(w("DBEdit2"), price);
    }

private slots:
    void init() { m_counter = std::make_unique<Counter>(); }
    void cleanup()
    {
        // The form goes first, while the data module it uses still exists.
        m_form.reset();
        m_counter.reset();
    }

    // The first item of an empty list gets 1; the sales form then finds it by its first letter.
    void addedItemIsPickedInTheSalesForm()
    {
        open();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("상품코드 관리"));
        QVERIFY(browsing());
        QCOMPARE(QApplication::focusWidget(), w("DBGrid"));
        click("btnAdd");
        QVERIFY(!browsing());
        QCOMPARE(QApplication::focusWidget(), w("DBEdit1"));
        // The generator of the fresh database has not been used, so this item is expected to get
        // number 1.
        fill("아메리카노", "4500");
        click("btnOk");
        QVERIFY(browsing());
        QCOMPARE(stored(), QStringList {"1 아메리카노 4500"});
        QCOMPARE(listed(*m_form), QStringList {"1 아메리카노 4,500"});
        m_form->close();

        // Written before the sales form is built, so the setting is in place however early the
        // form reads it.
        IniFile(m_counter->paths().iniFileName()).writeBool("FindGoodsCode", "ENABLED", true);
        PostingFormDriver<TFrmSimpleSales> sales(*m_counter, false);
        sales.show();
        // The first syllable and two presses of Enter must be enough to bring in the full name and
        // the price.
        sales.type("아");
        sales.press(Qt::Key_Return);
        sales.press(Qt::Key_Return);
        QCOMPARE(sales.w<QLineEdit>("edtGoodsName")->text(), QStringLiteral("아메리카노"));
        QCOMPARE(sales.num("edtSimplePay")->Value(), 4500.0L);
    }

    void sameNameTwiceIsTwoItems()
    {
        // The number is drawn from the generator instead of written as 1, so the item added
        // through the form gets 2 and does not collide.
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), '김치', 3000)");
        open();
        click("btnAdd");
        fill("김치", "3500");
        click("btnOk");
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(stored(), (QStringList {"1 김치 3000", "2 김치 3500"}));
        QCOMPARE(listed(*m_form), (QStringList {"1 김치 3,000", "2 김치 3,500"}));
    }

    void editingAnItem()
    {
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), '김치', 3000)");
        open();
        click("btnEdit");
        QVERIFY(!browsing());
        QCOMPARE(w<QLineEdit>("DBEdit1")->text(), QStringLiteral("김치"));
        w<QLineEdit>("DBEdit2")->setFocus();
        // With the old price selected, typing replaces it; otherwise the new digits would be added
        // to 3000.
        w<QLineEdit>("DBEdit2")->selectAll();
        QTest::keyClicks(w("DBEdit2"), "3200");
        // Up goes back to the name field. The price typed before must still be saved when OK is
        // clicked from there.
        QTest::keyClick(w("DBEdit2"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w("DBEdit1"));
        click("btnOk");
        QVERIFY(browsing());
        QCOMPARE(stored(), QStringList {"1 김치 3200"});
    }

    // An empty name is refused with the panel left open; "취소" then drops the new row.
    void emptyNameIsRefused()
    {
        open();
        click("btnAdd");
        // Set up before the click, so that it is there when the message appears.
        MessageBox::Script boxes;
        click("btnOk");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("상품명은 반드시 입력해야합니다."));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        // The panel stays open for the operator to correct the name, and nothing has been stored
        // yet.
        QVERIFY(!browsing());
        click("btbCancel");
        QVERIFY(browsing());
        QVERIFY(stored().isEmpty());
        QVERIFY(listed(*m_form).isEmpty());
    }

    void refusedPostingIsCancelledAndShown()
    {
        // Created first because the trigger refers to it by name. The trigger stops just the name
        // '거절', so the refusal comes from the database and not from the form's own check.
        m_counter->exec("CREATE EXCEPTION E_REFUSED 'refused by the test'");
        m_counter->exec("CREATE TRIGGER T_REFUSE FOR TB_GOODSCODE BEFORE INSERT AS BEGIN "
                        "IF (NEW.GOODSNAME = '거절') THEN EXCEPTION E_REFUSED; END");
        open();
        click("btnAdd");
        fill("거절", "100");
        MessageBox::Script boxes;
        click("btnOk");
        QCOMPARE(captions(boxes), QStringList {"오류 메세지"});
        QVERIFY(boxes.shown()[0].text.contains("refused by the test"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        // Unlike an empty name, a refusal by the database ends the editing: the panel closes and
        // the new row disappears from the grid as well.
        QVERIFY(browsing());
        QVERIFY(stored().isEmpty());
        QVERIFY(listed(*m_form).isEmpty());
    }

    void closingWhileEditingDiscardsTheEdit()
    {
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), '김치', 3000)");
        open();
        click("btnEdit");
        w<QLineEdit>("DBEdit2")->setFocus();
        w<QLineEdit>("DBEdit2")->selectAll();
        QTest::keyClicks(w("DBEdit2"), "9999");
        // Closed with 9999 typed but not confirmed; the table must still hold 3000, so closing
        // does not count as OK.
        m_form->close();
        QCOMPARE(stored(), QStringList {"1 김치 3000"});
    }

    void deletingAsksWithTheName_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deletingAsksWithTheName()
    {
        QFETCH(bool, yes);
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), '김치', 3000)");
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), '깍두기', 2000)");
        open();
        auto *grid = w<QTableView>("DBGrid");
        // Row 1 is the second item, 깍두기. The question must name the current row, not the first
        // one.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        MessageBox::Script boxes;
        // The answer is given in advance, because the box opens and has to be answered during the
        // click.
        boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        click("btnDelete");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("깍두기 제품을 정말로 삭제할까요?"));
        QCOMPARE(boxes.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Only a Yes removes the item. The grid is then compared with the table by row count, so
        // it must have dropped the row too.
        QCOMPARE(stored(), yes ? QStringList {"1 김치 3000"} : (QStringList {"1 김치 3000", "2 깍두기 2000"}));
        QCOMPARE(listed(*m_form).size(), stored().size());
    }

    // browsing() requires the edit and delete buttons to be enabled even with no rows, so it is
    // the clicks themselves that must do nothing: no panel opens and no question is asked.
    void emptyListOffersNothingToEditOrDelete()
    {
        open();
        MessageBox::Script boxes;
        click("btnEdit");
        QVERIFY(browsing());
        click("btnDelete");
        QVERIFY(boxes.shown().isEmpty());
    }

    // A click on the first or second title orders the list by that column; "새로고침" reads it again.
    void sortingAndRefreshing()
    {
        // Names run against the numbers, so the two orders give different lists. The numbers are
        // written out, as this test adds nothing through the form.
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (1, '카페라떼', 5000)");
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (2, '아메리카노', 4500)");
        open();
        auto *grid = w<QTableView>("DBGrid");
        // Header clicks go to the header's viewport, at a point just inside the left edge of the
        // wanted column.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(listed(*m_form), (QStringList {"2 아메리카노 4,500", "1 카페라떼 5,000"}));
        // Added behind the form's back, so the grid can show it only after reading again. It must
        // appear first, which shows that refreshing keeps the order by name.
        m_counter->exec("INSERT INTO TB_GOODSCODE VALUES (3, '녹차', 3000)");
        click("btnRefresh");
        QCOMPARE(listed(*m_form), (QStringList {"3 녹차 3,000", "2 아메리카노 4,500", "1 카페라떼 5,000"}));
        // The first column brings back the order by number, with 녹차 now last.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(listed(*m_form), (QStringList {"1 카페라떼 5,000", "2 아메리카노 4,500", "3 녹차 3,000"}));
    }
};

QTEST_MAIN(TestGoodsCode)
#include "tst_goodscode.moc"
