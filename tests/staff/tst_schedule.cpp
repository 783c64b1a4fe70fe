/*
 * Tests the day memos of TB_SCHEDULE on two levels: DayTexts working directly on the schedule
 * dataset, and the TFrmScheduleSdi window driven by its keys, buttons and menu. Each test builds
 * its own StartedDataModule and counts on finding no memos there. What was stored is read back
 * with SQL through memos(), while schedule() shows which rows are loaded at the moment. A
 * DialogHook or MessageBox::Script has to be in place before the click or key that brings up the
 * dialog or box it handles.
 */
#include "DayTexts.h"
#include "DialogGuard.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "Sql.h"
#include "TBKCalendar.h"
#include "TDm.h"
#include "TFrmMemo.h"
#include "TFrmScheduleSdi.h"
#include "TestFolder.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using core::IniFile;
using data::Dataset;
using staff::DayTexts;

class TestSchedule : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    fb::Attachment &db() { return m_db->dm().Database(); }
    // The form and DayTexts work on this same dataset, so its rows, current row and state can be
    // checked from outside after they have acted.
    Dataset &schedule() { return m_db->dm().DbSchedule(); }

    void addMemo(const QString &date, const QString &memo)
    {
        // Dates are eight digits, year first, so text order is date order: 20240229 sorts before
        // 20240301. The generator's rising key keeps several memos of one day in order of entry in
        // memos().
        sql::exec(db(),
                  "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (GEN_ID(GEN_TB_SCHEDULE_IDNO, 1), ?, ?)",
                  {date, memo});
    }

    // Every stored memo as "date|memo", by date.
    QStringList memos()
    {
        QStringList list;
        for (const QVariantMap &r : sql::rows(db(), "SELECT SDDATE, SDMEMO FROM TB_SCHEDULE ORDER BY SDDATE, SDIDNO"))
            list << r.value("SDDATE").toString() + '|' + r.value("SDMEMO").toString();
        return list;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea)); }
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    // Runs after the test function has returned, when its local forms and DayTexts are gone; they
    // use the data module, so it has to outlive them.
    void cleanup() { m_db.reset(); }

    void oneMemoPerDay()
    {
        DayTexts texts(schedule());
        texts.LoadMonthMemos(QDate(2024, 3, 15));
        // Filled beforehand to show that a day without a memo empties the list as well as
        // returning false.
        QStringList lines {QStringLiteral("left over")};
        QVERIFY(!texts.LoadDayMemo(lines, QDate(2024, 3, 4)));
        QVERIFY(lines.isEmpty());

        texts.SaveDayMemo({QStringLiteral("회식 7시"), QStringLiteral("재고 정리")}, QDate(2024, 3, 4));
        QCOMPARE(memos(), QStringList {"20240304|회식 7시\r\n재고 정리"});
        // A second save for the same day replaces the text: one row is expected, not two.
        texts.SaveDayMemo({QStringLiteral("회식 8시")}, QDate(2024, 3, 4));
        QCOMPARE(memos(), QStringList {"20240304|회식 8시"});
        QVERIFY(texts.LoadDayMemo(lines, QDate(2024, 3, 4)));
        QCOMPARE(lines, QStringList {QStringLiteral("회식 8시")});

        // an empty text stays an empty memo
        texts.SaveDayMemo({QString()}, QDate(2024, 3, 4));
        QCOMPARE(memos(), QStringList {"20240304|"});
    }

    void onlyTheLoadedMonthIsRead()
    {
        // Rows on both sides of each month edge: of these four only 1 and 31 March belong to the
        // loaded month, hence the row count of 2.
        addMemo("20240229", QStringLiteral("2월 말"));
        addMemo("20240301", QStringLiteral("3월 첫날"));
        addMemo("20240331", QStringLiteral("3월 말\r\n마감"));
        addMemo("20240401", QStringLiteral("4월"));
        DayTexts texts(schedule());
        texts.LoadMonthMemos(QDate(2024, 3, 20));
        QCOMPARE(texts.loadedMonth(), QDate(2024, 3, 1));
        QCOMPARE(schedule().rowCount(), 2);
        QCOMPARE(texts.linesOf(QDate(2024, 3, 31)), (QStringList {QStringLiteral("3월 말"), QStringLiteral("마감")}));
        // This day has a row in the table, but outside the loaded month, so linesOf gives nothing
        // for it.
        QCOMPARE(texts.linesOf(QDate(2024, 2, 29)), QStringList());

        // a day of another month is looked up in its own month, not added twice
        texts.SaveDayMemo({QStringLiteral("4월 첫날")}, QDate(2024, 4, 1));
        QCOMPARE(memos().last(), QStringLiteral("20240401|4월 첫날"));
        QCOMPARE(memos().size(), 4);
    }

    // The day without a memo is left alone, and so is the row that happened to be current.
    void deletingAMissingMemoDoesNothing()
    {
        addMemo("20240304", QStringLiteral("회식"));
        addMemo("20240305", QStringLiteral("재고"));
        DayTexts texts(schedule());
        texts.LoadMonthMemos(QDate(2024, 3, 1));
        // Makes a stored memo current before 6 March, which has none, is deleted. A delete that
        // went on after a failed lookup would take this row and leave one memo instead of two.
        schedule().moveTo(1);
        texts.DeleteDayMemo(QDate(2024, 3, 6));
        QCOMPARE(memos().size(), 2);
        texts.DeleteDayMemo(QDate(2024, 3, 5));
        QCOMPARE(memos(), QStringList {"20240304|회식"});
        QCOMPARE(texts.linesOf(QDate(2024, 3, 5)), QStringList());
    }

    void windowOpensOnTodayAndMovesThroughTheMonths()
    {
        addMemo("20240229", QStringLiteral("2월 말"));
        addMemo("20240301", QStringLiteral("3월 첫날"));
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("일정관리"));
        TBKCalendar *calendar = form.calendar();
        const QDate today = QDate::currentDate();
        QCOMPARE(calendar->date(), today);
        QCOMPARE(child<QLabel>(&form, "StaticText_Year")->text(), QString::number(today.year()) + ' ');
        QCOMPARE(child<QLabel>(&form, "StaticText_Month")->text(), QString::number(today.month()));
        QCOMPARE(child<QPushButton>(&form, "Button_Edit")->toolTip(), QStringLiteral("메모 편집"));

        calendar->setDate(QDate(2024, 3, 1));
        QCOMPARE(child<QLabel>(&form, "StaticText_Month")->text(), QStringLiteral("3"));
        calendar->setFocus();
        // One day back from 1 March crosses into February, which has 29 days in 2024. The month
        // label and the loaded rows must follow the key just as they follow setDate.
        QTest::keyClick(calendar, Qt::Key_Left);
        QCOMPARE(calendar->date(), QDate(2024, 2, 29));
        QCOMPARE(child<QLabel>(&form, "StaticText_Month")->text(), QStringLiteral("2"));
        QCOMPARE(schedule().rowCount(), 1);
        QCOMPARE(schedule().value(0, schedule().fieldIndex("SDMEMO")).toString(), QStringLiteral("2월 말"));

        // The day of the month is kept where it exists: 29 February becomes 29 March.
        child<QPushButton>(&form, "Button_NextMonth")->click();
        QCOMPARE(calendar->date(), QDate(2024, 3, 29));
        QCOMPARE(schedule().value(0, schedule().fieldIndex("SDDATE")).toString(), QStringLiteral("20240301"));
        calendar->setDate(QDate(2024, 3, 31));
        // February has no 31st, so the day falls back to its last one, the 29th.
        child<QPushButton>(&form, "Button_PrevMonth")->click();
        QCOMPARE(calendar->date(), QDate(2024, 2, 29));
        child<QPushButton>(&form, "Button_Today")->click();
        QCOMPARE(calendar->date(), today);
    }

    void monthMenuJumpsWithinTheYear()
    {
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.calendar()->setDate(QDate(2024, 3, 31));
        auto *menu = child<QMenu>(&form, "PopupMenu_Month");
        QCOMPARE(menu->actions().size(), 12);
        // Emits the signal without popping the menu up, so the form's preparation runs and the
        // check mark can be read without a menu waiting for input.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QVERIFY(menu->actions()[2]->isChecked());
        QCOMPARE(menu->actions()[2]->text(), QStringLiteral("3"));
        // Actions count from 0, so index 1 is February. The year stays 2024 and day 31 is cut to
        // 29.
        menu->actions()[1]->trigger();
        QCOMPARE(form.calendar()->date(), QDate(2024, 2, 29));
        QCOMPARE(child<QLabel>(&form, "StaticText_Month")->text(), QStringLiteral("2"));
    }

    void memosAreEditedAndDeletedInTheWindow()
    {
        addMemo("20240305", QStringLiteral("재고"));
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.calendar()->setDate(QDate(2024, 3, 4));
        QString shownText;
        {
            // The hook works the dialog while it is open. It only copies the text out, because a
            // failing QCOMPARE in here would leave the lambda and not the test.
            DialogHook<TFrmMemo> hook([&](TFrmMemo *memo) {
                const DialogGuard guard(memo);
                auto *text = child<QPlainTextEdit>(memo, "Memo");
                shownText = text->toPlainText();
                text->setPlainText(QStringLiteral("회식 7시\n재고 정리"));
                child<QPushButton>(memo, "btnOk")->click();
            });
            QTest::keyClick(form.calendar(), Qt::Key_Return);
            QVERIFY(hook.fired());
        }
        QCOMPARE(shownText, QString());
        // The editor's \n is stored as \r\n, and the memo of the next day is untouched.
        QCOMPARE(memos(), (QStringList {"20240304|회식 7시\r\n재고 정리", "20240305|재고"}));

        // Alt+Enter and Escape close without saving
        for (const auto modifier : {Qt::AltModifier, Qt::NoModifier}) {
            // Both passes expect the saved text on opening, so the second also shows that "바뀜"
            // from the first was not kept.
            DialogHook<TFrmMemo> hook([&](TFrmMemo *memo) {
                const DialogGuard guard(memo);
                auto *text = child<QPlainTextEdit>(memo, "Memo");
                shownText = text->toPlainText();
                text->setPlainText(QStringLiteral("바뀜"));
                QTest::keyClick(text, modifier == Qt::AltModifier ? Qt::Key_Return : Qt::Key_Escape, modifier);
            });
            child<QPushButton>(&form, "Button_Edit")->click();
            QVERIFY(hook.fired());
            QCOMPARE(shownText, QStringLiteral("회식 7시\n재고 정리"));
        }
        QCOMPARE(memos().first(), QStringLiteral("20240304|회식 7시\r\n재고 정리"));

        MessageBox::Script boxes;
        // Answers are used up in order: No keeps both memos, the first Yes deletes 4 March, and
        // the last goes to 6 March, where the question is asked although there is no memo.
        boxes.answer(QMessageBox::No);
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Yes);
        child<QPushButton>(&form, "Button_Delete")->click();
        QCOMPARE(memos().size(), 2);
        child<QPushButton>(&form, "Button_Delete")->click();
        QCOMPARE(memos(), QStringList {"20240305|재고"});
        form.calendar()->setDate(QDate(2024, 3, 6));
        child<QPushButton>(&form, "Button_Delete")->click(); // a day without a memo
        QCOMPARE(memos(), QStringList {"20240305|재고"});
        QCOMPARE(boxes.shown().size(), 3);
        QCOMPARE(boxes.shown()[0].caption, QString());
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("메모 내용을 삭제 하시겠습니까?"));
        QCOMPARE(boxes.shown()[0].icon, MessageBox::Icon::Question);
    }

    void aFailedSaveIsShownAndChangesNothing()
    {
        // The exception must exist before the trigger that names it. From then on each insert into
        // the table fails with a text the message box can be checked for.
        sql::exec(db(), "CREATE EXCEPTION E_FULL 'calendar is full'");
        sql::exec(db(), "CREATE TRIGGER TB_SCHEDULE_FULL FOR TB_SCHEDULE BEFORE INSERT AS BEGIN EXCEPTION E_FULL; END");
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.calendar()->setDate(QDate(2024, 3, 4));
        MessageBox::Script boxes;
        DialogHook<TFrmMemo> hook([&](TFrmMemo *memo) {
            const DialogGuard guard(memo);
            child<QPlainTextEdit>(memo, "Memo")->setPlainText(QStringLiteral("회식"));
            child<QPushButton>(memo, "btnOk")->click();
        });
        child<QPushButton>(&form, "Button_Edit")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].caption, QStringLiteral("오류 알림"));
        QVERIFY(boxes.shown()[0].text.contains("calendar is full"));
        QCOMPARE(memos(), QStringList());
        // The rejected row must not linger: the dataset has left its insert state and shows no
        // row, in step with the empty table.
        QCOMPARE(schedule().state(), Dataset::State::Browse);
        QCOMPARE(schedule().rowCount(), 0);
    }

    void keepsItsSize()
    {
        const QString iniFile = m_db->folder.paths().iniFileName();
        {
            // The inner block destroys the first form before the ini file is read and the second
            // form is made, so the new size can only come from what was stored.
            TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths());
            form.show();
            QCOMPARE(form.size(), QSize(1024, 655));
            form.resize(880, 610);
            child<QPushButton>(&form, "btnClose")->click();
        }
        QVERIFY(!schedule().isOpen());
        QCOMPARE(IniFile(iniFile).readInteger("SCHEDULE", "WIDTH", 0), 880);
        QCOMPARE(IniFile(iniFile).readInteger("SCHEDULE", "HEIGHT", 0), 610);
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths());
        form.show();
        QCOMPARE(form.size(), QSize(880, 610));
    }

    void looksRight()
    {
        addMemo("20240210", QStringLiteral("가게 휴무"));
        addMemo("20240214", QStringLiteral("회식 7시\r\n재고 정리\r\n세금 신고"));
        TFrmScheduleSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.show();
        form.calendar()->setDate(QDate(2024, 2, 14));
        // Today is fixed along with the selected day, so the rendering does not change with the
        // date of the run.
        form.calendar()->setToday(QDate(2024, 2, 14));
        keepRendering(form, "schedule.png");
        DialogHook<TFrmMemo> hook([&](TFrmMemo *memo) {
            const DialogGuard guard(memo);
            // On a mismatch this returns from the lambda, skipping the rendering and the reject;
            // only the guard's destructor still runs.
            QCOMPARE(child<QPlainTextEdit>(memo, "Memo")->toPlainText(),
                     QStringLiteral("회식 7시\n재고 정리\n세금 신고"));
            keepRendering(*memo, "memo.png");
            memo->reject();
        });
        child<QPushButton>(&form, "Button_Edit")->click();
        QVERIFY(hook.fired());
    }
};

// The forms need the QApplication this main creates. The .moc include below is required because
// Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
