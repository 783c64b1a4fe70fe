/*
 * Drives the grade review window through its own widgets, with scripted message boxes in place of
 * a user. Each case starts a fresh data module, fills its database with four customers and one
 * sale each, and opens the form with a fixed time. The test then unticks a row, clicks apply, and
 * compares the boxes, the stored grades, the change record and the list as it is read again.
 */
#include "FormTest.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmGradeReview.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The review window, driven through its widgets: tick, apply, read back.
class TestGradeReviewForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    const QDateTime m_now {QDate(2024, 6, 15), QTime(10, 0)};

    // Joins the display texts of a row, such as "1|고객1|실버|350,000|골드". The tick is a separate role
    // and does not appear.
    static QStringList rowsOf(QAbstractItemModel *model)
    {
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<StartedDataModule>();
        auto db = m_db->folder.attach();
        int id = 0;
        // Customers 1 and 2 earn a higher grade. Customer 3 would fall from VIP, which the rules
        // do not allow here, and customer 4 already fits, so the list shows two rows.
        for (const auto &[grade, spent] :
             {std::pair {"실버", 350000}, {"실버", 1500000}, {"VIP", 100}, {"골드", 400000}}) {
            ++id;
            sql::exec(*db, "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (?, ?, ?)",
                      {id, QString::fromUtf8(grade), QStringLiteral("고객%1").arg(id)});
            sql::exec(
                *db,
                "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY) VALUES (?, ?, '판매', ?, ?)",
                {id, id, QDateTime(QDate(2024, 5, 1), QTime(12, 0)), spent});
        }
    }
    void cleanup() { m_db.reset(); }

    void ticksAndApplies()
    {
        // The fixed time sets both the period in the heading and the CHANGEDAT value checked
        // below.
        TFrmGradeReview form(m_db->dm(), QStringLiteral("관리자"), nullptr, m_now);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("등급 조정"));
        auto *grid = child<QTableView>(&form, "grdGrades");
        QAbstractItemModel *model = grid->model();
        QCOMPARE(rowsOf(model), (QStringList {"1|고객1|실버|350,000|골드", "2|고객2|실버|1,500,000|VIP"}));
        QCOMPARE(
            child<QLabel>(&form, "dspPeriod")->text(),
            QStringLiteral("구매 기간 2023-06-16 ~ 2024-06-15 (12개월), 등급이 바뀔 고객 2명 (등급은 내리지 않음)"));
        keepRendering(form, "gradereview.png");

        // Rows start ticked, so unticking the first leaves only customer 2 to be changed.
        QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        MessageBox::Script boxes;
        // One answer is enough: the first box asks, the second only reports the result.
        boxes.answer(QMessageBox::Yes);
        child<QPushButton>(&form, "btnApply")->click();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("선택한 고객 1명의 등급을 바꿉니다.\r\n계속하시겠습니까?"));
        QCOMPARE(boxes.shown()[1].text, QStringLiteral("고객 1명의 등급을 바꿨습니다."));
        QVERIFY(form.changedAny());
        auto db = m_db->folder.attach();
        // The inner query sorts by customer number, so the list reads as customers 1 to 4; only
        // the second has changed.
        QCOMPARE(sql::scalar(
                     *db, "SELECT LIST(GROUPNAME, ',') FROM (SELECT GROUPNAME FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO)")
                     .toString(),
                 QStringLiteral("실버,VIP,VIP,골드"));
        QCOMPARE(sql::scalar(*db, "SELECT CHANGEDBY || ' ' || CUSTOMERIDNO || ' ' || CHANGEDAT FROM TB_GRADECHANGES")
                     .toString(),
                 QStringLiteral("관리자 2 2024-06-15 10:00:00.0000"));
        // The list is read again: what was left unticked is still proposed.
        QCOMPARE(rowsOf(model), (QStringList {"1|고객1|실버|350,000|골드"}));

        // Nothing ticked: nothing asked, nothing stored.
        boxes.clear();
        child<QPushButton>(&form, "btnSelectNone")->click();
        child<QPushButton>(&form, "btnApply")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("선택한 고객이 없습니다."));
        QCOMPARE(sql::scalar(*db, "SELECT COUNT(*) FROM TB_GRADECHANGES").toInt(), 1);
    }
};

// The form needs widgets, so this main creates a full QApplication.
QTEST_MAIN(TestGradeReviewForm)
#include "tst_gradereviewform.moc"
