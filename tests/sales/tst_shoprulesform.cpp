/*
 * Drives the rules screen by typing into its widgets and pressing its OK button, then compares the
 * rules in the database with what was typed. Each test and data row gets a new data module in
 * init(), so the screen opens on default rules. One test follows a successful store that overlaps
 * with a change from elsewhere; the other feeds in a bad value per row and expects one warning
 * with nothing stored. Message boxes are caught by a script object that has to exist before the
 * button is clicked.
 */
#include "FormTest.h"
#include "MessageBox.h"
#include "ShopRules.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmShopRules.h"
#include "TestFolder.h"
#include "fb/Transaction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using core::Currency;
using sales::ShopRules;

// The rules screen, driven through its widgets as the shop owner uses it.
class TestShopRulesForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    // Reads the database in a transaction of its own, past the form, so the comparison does not
    // depend on what the screen shows.
    ShopRules stored()
    {
        fb::Transaction tr(m_db->dm().Database());
        return sales::loadShopRules(tr);
    }
    // Replaces the content of a field with key presses, so the widget's own input checks take
    // part. The field must be a spin box or a line edit.
    static void type(QWidget *field, const QString &text)
    {
        if (auto *spin = qobject_cast<QSpinBox *>(field)) {
            spin->selectAll();
            QTest::keyClicks(spin, text);
            // A spin box may keep typed text pending until it loses focus or Enter is pressed;
            // this turns the text into its value at once.
            spin->interpretText();
        } else {
            auto *edit = qobject_cast<QLineEdit *>(field);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
    }

private slots:
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    void cleanup() { m_db.reset(); }

    void showsTheStoredRulesAndStoresWhatChanged()
    {
        TFrmShopRules form(m_db->dm());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("적립금 소멸 · 등급 기준"));
        QCOMPARE(child<QSpinBox>(&form, "edtLapseMonths")->value(), 0);
        QCOMPARE(child<QSpinBox>(&form, "edtNoticeDays2")->value(), 30);
        QCOMPARE(child<QLineEdit>(&form, "edtVipFrom")->text(), QStringLiteral("1,000,000"));
        keepRendering(form, "shoprules.png");

        // Another counter changes the notice days meanwhile: this screen's store keeps that change.
        sql::exec(*m_db->folder.attach(), "UPDATE TB_SHOPRULES SET NOTICEDAYS1 = 90");
        type(child<QSpinBox>(&form, "edtLapseMonths"), "24");
        type(child<QLineEdit>(&form, "edtGoldFrom"), "500,000");
        child<QCheckBox>(&form, "chkReviewMonthly")->setChecked(true);
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnOk")->click();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));

        ShopRules expected;
        expected.lapseMonths = 24;
        // 90 comes from the other connection, while 30 and 3 are the defaults. Writing back the
        // whole screen would have replaced the 90 with the value loaded when the form opened.
        expected.noticeDays = {90, 30, 3};
        expected.goldFrom = Currency::fromWhole(500000);
        expected.reviewMonthly = true;
        QCOMPARE(stored(), expected);
    }

    // A rule out of range is refused with the Korean text of the rules; the screen stays open and
    // nothing is stored.
    void refusesRulesOutOfRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // 121 is one above the limit. The spin box has to let it be typed, because a widget that
        // stopped at 120 would hide the message of the rules.
        QTest::newRow("lapse months") << "edtLapseMonths"
                                      << "121"
                                      << "적립금 소멸 기간은 0부터 120개월까지 입력할 수 있습니다. (0: 소멸하지 않음)";
        QTest::newRow("notice days") << "edtNoticeDays3"
                                     << "400"
                                     << "소멸 안내 일수는 0부터 365일까지 입력할 수 있습니다. (0: 안내하지 않음)";
        // 30 is already the second notice day by default, so the third one collides with it.
        QTest::newRow("same notice day") << "edtNoticeDays3"
                                         << "30"
                                         << "소멸 안내 일수가 겹칩니다. 서로 다른 일수를 입력하세요.";
        QTest::newRow("grade months") << "edtGradeMonths"
                                      << "0"
                                      << "등급 산정 기간은 1부터 120개월까지 입력할 수 있습니다.";
        // Text that is no number gets the same message as an amount out of range.
        QTest::newRow("no number") << "edtVvipFrom"
                                   << "lots"
                                   << "등급 기준 금액은 1원부터 99,999,999원까지 원 단위로 입력할 수 있습니다.";
        // 200,000 lies within the allowed amounts but below the default gold threshold of 300,000.
        QTest::newRow("out of order") << "edtVipFrom"
                                      << "200000"
                                      << "등급 기준 금액은 골드, VIP, VVIP 순으로 커야 합니다.";
    }
    void refusesRulesOutOfRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TFrmShopRules form(m_db->dm());
        form.show();
        type(form.findChild<QWidget *>(field), typed);
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnOk")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("적립금 소멸 · 등급 기준"));
        QCOMPARE(boxes.shown()[0].text, message);
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Warning);
        QVERIFY(form.isVisible());
        QCOMPARE(stored(), ShopRules());
    }
};

QTEST_MAIN(TestShopRulesForm)
#include "tst_shoprulesform.moc"
