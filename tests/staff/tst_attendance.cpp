/*
 * Checks staff clock-ins and clock-outs, from the calculation of worked hours up to the time sheet
 * window and its printout. A test that needs data calls start(), which makes a new database with
 * two employees and sets the global login, and cleanup() drops the database again. Some tests use
 * the attendance object directly and others click through the window, but both are judged by the
 * rows that end up in the work time table. Times are fixed, or the window's clock is replaced,
 * where the expected values depend on them; the current date is used where a record has to fall
 * into the period the window opens with.
 */
#include "Attendance.h"
#include "DbGrid.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmTimeSheetSdi.h"
#include "TablePrinter.h"
#include "TestFolder.h"
#include "TimeSheetPrint.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using core::IniFile;
using core::logInInfo;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class TestAttendance : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    // Employee numbers handed out by the database; start() sets them anew for each test that calls
    // it.
    int m_kim = 0;
    int m_lee = 0;

    fb::Attachment &db() { return m_db->dm().Database(); }

    // The number comes from a generator that counts upwards, so the highest one right after the
    // insert is the new employee's. That holds as long as nobody else adds employees meanwhile.
    int addEmployee(const QString &name, int retired = 0)
    {
        sql::exec(
            db(),
            "INSERT INTO TB_EMPLOYEE (EMPIDNO, EMPNAME, EMPRETIRED) VALUES (GEN_ID(GEN_TB_EMPLOYEE_IDNO, 1), ?, ?)",
            {name, retired});
        return sql::scalar(db(), "SELECT MAX(EMPIDNO) FROM TB_EMPLOYEE").toInt();
    }

    // Every record of an employee, oldest first, as "in|out|hours" ("-" for an empty value).
    QStringList records(int employee)
    {
        // The record's own date comes before these three parts, which shows the day a shift is
        // booked on: an open shift reads "03-04|03-04 09:00:00|-|-".
        QStringList list;
        for (const QVariantMap &r : sql::rows(
                 db(),
                 "SELECT WTYMD, WTINDATETIME, WTOUTDATETIME, WTIME FROM TB_WORKTIME WHERE WTEMPID = ? ORDER BY WTIDNO",
                 {employee})) {
            // An empty value becomes "-", which keeps a missing time or missing hours apart from a
            // real zero.
            auto text = [](const QVariant &v, const char *format) {
                return v.isNull() ? QStringLiteral("-") : v.toDateTime().toString(QLatin1String(format));
            };
            list << r.value("WTYMD").toDate().toString("MM-dd") + '|' + text(r.value("WTINDATETIME"), "MM-dd hh:mm:ss")
                    + '|' + text(r.value("WTOUTDATETIME"), "MM-dd hh:mm:ss") + '|'
                    + (r.value("WTIME").isNull() ? QStringLiteral("-")
                                                 : QString::number(r.value("WTIME").toDouble(), 'f', 4));
        }
        return list;
    }

    // Sets the login shared by the whole process. In these tests level 1 may correct and delete
    // records, while level 2 may add remarks but not change times or delete.
    static void logInAs(int level)
    {
        logInInfo().FLogined = true;
        logInInfo().FUserName = QStringLiteral("Kim");
        logInInfo().FLevel = level;
    }

    // A fresh database with two employees at work, and the owner logged in (starting resets the login).
    void start()
    {
        m_db = std::make_unique<StartedDataModule>();
        m_kim = addEmployee(QStringLiteral("김철수"));
        m_lee = addEmployee(QStringLiteral("이영희"));
        logInAs(1);
    }

private slots:
    // Runs after each data row too, and does no harm where start() was not called and the pointer
    // is empty.
    void cleanup() { m_db.reset(); }

    void workedHours_data()
    {
        QTest::addColumn<QDateTime>("in");
        QTest::addColumn<QDateTime>("out");
        QTest::addColumn<double>("hours"); // -1: none
        QTest::newRow("eight and a half") << at(2024, 3, 4, 9) << at(2024, 3, 4, 17, 30) << 8.5;
        // Seconds do not count: 8:29:59 is 509 whole minutes, and 509 / 60 gives about 8.4833
        // hours, not 8.5.
        QTest::newRow("a second short") << at(2024, 3, 4, 9) << at(2024, 3, 4, 17, 29, 59) << 509.0 / 60;
        // The dates take part in the difference, so 22:00 to 06:00 on the next day is 8 hours even
        // across a month end.
        QTest::newRow("night shift") << at(2024, 1, 31, 22) << at(2024, 2, 1, 6) << 8.0;
        QTest::newRow("no time at all") << at(2024, 3, 4, 9) << at(2024, 3, 4, 9) << 0.0;
        // With either time missing there is no result at all, which is not the same as the 0.0 of
        // a shift without length. The -1 stands for that in the table.
        QTest::newRow("no clock-out") << at(2024, 3, 4, 9) << QDateTime() << -1.0;
        QTest::newRow("no clock-in") << QDateTime() << at(2024, 3, 4, 9) << -1.0;
    }

    void workedHours()
    {
        QFETCH(QDateTime, in);
        QFETCH(QDateTime, out);
        QFETCH(double, hours);
        const std::optional<double> worked = staff::workedHours(in, out);
        QCOMPARE(worked.has_value(), hours >= 0);
        if (worked)
            QCOMPARE(*worked, hours);
    }

    void aClockOutBeforeTheClockInIsRefused()
    {
        // One second too early is enough to be refused, although hours are counted in whole
        // minutes; equal times are still accepted.
        QVERIFY_THROWS_EXCEPTION(staff::ShiftOrderError,
                                 staff::workedHours(at(2024, 3, 4, 10), at(2024, 3, 4, 9, 59, 59)));
    }

    void clockInAndOutCloseTheNewestRecord()
    {
        start();
        staff::Attendance attendance(db());
        // stamped to the whole second, with its hours empty until clock-out
        attendance.clockIn(m_kim, at(2024, 3, 4, 9).addMSecs(700));
        QCOMPARE(records(m_kim), QStringList {"03-04|03-04 09:00:00|-|-"});
        // The fraction is cut off, not rounded: 17:29:59.9 is stored as 17:29:59. Rounding up to
        // 17:30:00 would turn 509 minutes into 510 and the hours into 8.5.
        attendance.clockOut(m_kim, at(2024, 3, 4, 17, 29, 59).addMSecs(900));
        QCOMPARE(records(m_kim), QStringList {"03-04|03-04 09:00:00|03-04 17:29:59|8.4833"});
        // The column holds single precision, so the expected value takes the same detour through
        // float; a plain 509.0 / 60 would differ in the later digits.
        QCOMPARE(sql::scalar(db(), "SELECT WTIME FROM TB_WORKTIME").toDouble(), double(float(509.0 / 60)));
        // the newest record is closed: a second clock-out stands alone
        attendance.clockOut(m_kim, at(2024, 3, 4, 18));
        // The lone clock-out gets a record dated by its own day, with no clock-in and therefore no
        // hours.
        QCOMPARE(records(m_kim).last(), QStringLiteral("03-04|-|03-04 18:00:00|-"));
        QCOMPARE(records(m_lee), QStringList());
    }

    void twoClockInsThenClockOutClosesOnlyTheNewer()
    {
        start();
        staff::Attendance attendance(db());
        attendance.clockIn(m_kim, at(2024, 3, 4, 9));
        attendance.clockIn(m_kim, at(2024, 3, 4, 9, 5));
        attendance.clockIn(m_lee, at(2024, 3, 4, 9, 6)); // somebody else's record is newer still
        attendance.clockOut(m_kim, at(2024, 3, 4, 17, 5));
        // The clock-out belongs to the 09:05 record, 8 hours to 17:05. The 09:00 record stays open
        // and is not closed along with it, and the record of the other employee is not touched.
        QCOMPARE(records(m_kim),
                 (QStringList {"03-04|03-04 09:00:00|-|-", "03-04|03-04 09:05:00|03-04 17:05:00|8.0000"}));
        QCOMPARE(records(m_lee), QStringList {"03-04|03-04 09:06:00|-|-"});
    }

    void aClockOutWithoutRecordsStandsAlone()
    {
        start();
        staff::Attendance(db()).clockOut(m_kim, at(2024, 3, 4, 18));
        QCOMPARE(records(m_kim), QStringList {"03-04|-|03-04 18:00:00|-"});
    }

    // The night shift is closed on the record of the day it began, whatever period the window shows.
    void windowClosesANightShiftAcrossTheMonthEnd()
    {
        start();
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        // A fixed clock replaces the real one, so the buttons stamp a known time.
        form.setClock([] { return at(2024, 1, 31, 22); });
        child<QDateEdit>(&form, "sDate")->setDate(QDate(2024, 1, 1));
        child<QDateEdit>(&form, "eDate")->setDate(QDate(2024, 1, 31));
        child<QPushButton>(&form, "btnIn")->click();
        auto *grid = child<DbGrid>(&form, "DBGridEhWorkTime");
        QCOMPARE(grid->model()->rowCount(), 1);

        // the month has turned: February is shown
        form.setClock([] { return at(2024, 2, 1, 6); });
        child<QDateEdit>(&form, "sDate")->setDate(QDate(2024, 2, 1));
        child<QDateEdit>(&form, "eDate")->setDate(QDate(2024, 2, 29));
        // The open January record is not in the grid now, so the clock-out has to find it in the
        // database and not among the rows shown.
        QCOMPARE(grid->model()->rowCount(), 0);
        child<QPushButton>(&form, "btnOut")->click();
        // The record keeps 01-31 as its date although it was closed on 02-01.
        QCOMPARE(records(m_kim), QStringList {"01-31|01-31 22:00:00|02-01 06:00:00|8.0000"});
    }

    void windowListsWorkingStaffAndTheRecordsOfThePeriod()
    {
        start();
        addEmployee(QStringLiteral("박퇴직"), 1);
        staff::Attendance attendance(db());
        attendance.clockIn(m_kim, at(2024, 2, 29, 9));
        attendance.clockOut(m_kim, at(2024, 2, 29, 17, 30));
        attendance.clockIn(m_kim, at(2024, 3, 1, 9));
        attendance.clockOut(m_kim, at(2024, 3, 1, 17, 30));
        attendance.clockIn(m_kim, at(2024, 3, 2, 9));
        attendance.clockOut(m_kim, at(2024, 3, 2, 12, 15));
        attendance.clockIn(m_lee, at(2024, 3, 2, 9));

        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("출퇴근기록부"));
        const QDate today = QDate::currentDate();
        // The window opens on the whole current month, from its first to its last day.
        QCOMPARE(child<QDateEdit>(&form, "sDate")->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(child<QDateEdit>(&form, "eDate")->date(), QDate(today.year(), today.month(), today.daysInMonth()));

        auto *employees = child<DbGrid>(&form, "DBGridEmployee");
        QCOMPARE(employees->model()->rowCount(), 2); // the retired one is not listed
        QCOMPARE(employees->model()->index(0, 0).data().toString(), QStringLiteral("김철수"));

        child<QDateEdit>(&form, "sDate")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(&form, "eDate")->setDate(QDate(2024, 3, 31));
        auto *grid = child<DbGrid>(&form, "DBGridEhWorkTime");
        // Of the three records of the first employee, the one of 29 February lies outside the
        // period, which leaves two.
        QCOMPARE(grid->model()->rowCount(), 2);
        const int hours = grid->columnOf("WTIME");
        // The newest record is on top, so row 0 is 2 March.
        QCOMPARE(grid->model()->index(0, grid->columnOf("WTYMD")).data().toString(), QStringLiteral("2024.03.02"));
        QCOMPARE(grid->model()->index(0, grid->columnOf("WTINDATETIME")).data().toString(),
                 QStringLiteral("2024.03.02 09:00:00"));
        QCOMPARE(grid->model()->index(0, hours).data().toString(), QStringLiteral("3.25"));
        QCOMPARE(grid->footer().text(0, grid->columnOf("WTIDNO")), QStringLiteral("합계(시간)"));
        // The footer adds up the period shown, 8.5 + 3.25 = 11.75; the 8.5 hours of February are
        // not in it.
        QCOMPARE(grid->footer().text(0, hours), QStringLiteral("11.75"));

        // the records follow the employee
        employees->setCurrentIndex(employees->model()->index(1, 0));
        QCOMPARE(grid->model()->rowCount(), 1);
        // The other employee's single shift is still open and has no hours, so it adds nothing to
        // the total.
        QCOMPARE(grid->footer().text(0, hours), QStringLiteral("0.00"));
    }

    void correctionsRecomputeTheHoursAndRefuseAShiftEndingBeforeItBegins()
    {
        start();
        // Clocked in now, so that the record lies in the current month, which is the period the
        // window opens with.
        const int id = staff::Attendance(db()).clockIn(m_kim, QDateTime::currentDateTime());
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.resize(1024, 655);
        // isVisible() is true only once the window itself is shown, so the checks on the panel
        // need this.
        form.show();
        auto *panel = child<QWidget>(&form, "pnDataInput");
        auto *editor = child<QDateTimeEdit>(&form, "DBDateTimeEditEh");
        QVERIFY(!panel->isVisible());

        // Emits the menu's signal without opening the popup, so the handlers that prepare the
        // actions run without a menu waiting for input.
        QMetaObject::invokeMethod(child<QMenu>(&form, "PopupMenu"), "aboutToShow");
        child<QAction>(&form, "MenuIn")->trigger();
        QVERIFY(panel->isVisible() && panel->isEnabled());
        QCOMPARE(child<QLabel>(&form, "StatusPanel")->text(), QStringLiteral("출근시간 입력"));
        QVERIFY(editor->isVisible());
        QVERIFY(!child<QLineEdit>(&form, "DBEdit1")->isVisible());
        QVERIFY(!child<QWidget>(&form, "btnOut")->isEnabled()); // nothing moves under the panel
        editor->setDateTime(at(2024, 3, 4, 9));
        child<QPushButton>(&form, "btnOk")->click();
        QVERIFY(!panel->isVisible());
        // only one of the two times: no hours
        QVERIFY(sql::scalar(db(), "SELECT WTIME FROM TB_WORKTIME WHERE WTIDNO = ?", {id}).isNull());

        child<QAction>(&form, "MenuOut")->trigger();
        QCOMPARE(child<QLabel>(&form, "StatusPanel")->text(), QStringLiteral("퇴근시간 입력"));
        // One minute before the clock-in just set to 09:00.
        editor->setDateTime(at(2024, 3, 4, 8, 59));
        // Has to be in place before the click, so that it catches the warning instead of a real
        // box waiting for an answer.
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnOk")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("퇴근시간이 출근시간보다 빠릅니다."));
        QVERIFY(panel->isVisible()); // the operator corrects it or cancels
        QVERIFY(sql::scalar(db(), "SELECT WTOUTDATETIME FROM TB_WORKTIME WHERE WTIDNO = ?", {id}).isNull());

        editor->setDateTime(at(2024, 3, 4, 17, 30));
        child<QPushButton>(&form, "btnOk")->click();
        QVERIFY(!panel->isVisible());
        // Storing the second time fills in the hours from both: 09:00 to 17:30 is 8.5.
        QCOMPARE(sql::scalar(db(), "SELECT WTIME FROM TB_WORKTIME WHERE WTIDNO = ?", {id}).toDouble(), 8.5);

        child<QAction>(&form, "MenuIn")->trigger();
        editor->setDateTime(at(2024, 3, 4, 7));
        child<QPushButton>(&form, "btnCancel")->click();
        QVERIFY(!panel->isVisible());
        // Had the cancelled 07:00 been stored, the hours would now be 10.5.
        QCOMPARE(sql::scalar(db(), "SELECT WTIME FROM TB_WORKTIME WHERE WTIDNO = ?", {id}).toDouble(), 8.5);
        QVERIFY(child<QWidget>(&form, "btnOut")->isEnabled());
    }

    void aRestrictedOperatorAddsRemarksOnly()
    {
        start();
        logInAs(2);
        // The record has to lie in the period shown, as the remark further down is entered on it.
        const int id = staff::Attendance(db()).clockIn(m_kim, QDateTime::currentDateTime());
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.show();
        // The actions are enabled or disabled according to the login when the menu is about to
        // show, so the signal has to come before the checks.
        QMetaObject::invokeMethod(child<QMenu>(&form, "PopupMenu"), "aboutToShow");
        QVERIFY(!child<QAction>(&form, "MenuIn")->isEnabled());
        QVERIFY(!child<QAction>(&form, "MenuOut")->isEnabled());
        QVERIFY(!child<QAction>(&form, "MenuDelete")->isEnabled());
        QVERIFY(child<QAction>(&form, "MenuBigo")->isEnabled());

        // even when reached otherwise, the handlers refuse
        MessageBox::Script boxes;
        // This answer is there for the case that the delete handler does ask. With a Yes waiting,
        // a handler that skipped the check of the login would show a box and remove the record,
        // and both counts below would tell.
        boxes.answer(QMessageBox::Yes);
        // Calls the handler by name, past the disabled menu action, which would ignore a trigger.
        QMetaObject::invokeMethod(&form, "MenuInClick");
        QMetaObject::invokeMethod(&form, "MenuDeleteClick");
        QVERIFY(!child<QWidget>(&form, "pnDataInput")->isVisible());
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME").toInt(), 1);

        child<QAction>(&form, "MenuBigo")->trigger();
        QCOMPARE(child<QLabel>(&form, "StatusPanel")->text(), QStringLiteral("비고 입력"));
        auto *remark = child<QLineEdit>(&form, "DBEdit1");
        QVERIFY(remark->isVisible());
        // The panel shares its place between the two editors: a remark shows the text field, a
        // time shows the date and time editor.
        QVERIFY(!child<QWidget>(&form, "DBDateTimeEditEh")->isVisible());
        remark->setText(QStringLiteral("지각"));
        QTest::keyClick(remark, Qt::Key_Return); // Enter moves on to "적용"
        // The focus must reach the button without the remark having been stored yet; storing is
        // left to the click.
        QCOMPARE(form.focusWidget(), child<QWidget>(&form, "btnOk"));
        child<QPushButton>(&form, "btnOk")->click();
        QCOMPARE(sql::scalar(db(), "SELECT WTBIGO FROM TB_WORKTIME WHERE WTIDNO = ?", {id}).toString(),
                 QStringLiteral("지각"));
    }

    void anUnrestrictedOperatorDeletesARecord()
    {
        start();
        staff::Attendance attendance(db());
        attendance.clockIn(m_kim, QDateTime::currentDateTime());
        // The newest record is the current one when the window opens, so this is the one the
        // delete applies to.
        const int newer = attendance.clockIn(m_kim, QDateTime::currentDateTime());
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        MessageBox::Script boxes;
        // The answers are used up in order: the first delete is declined and leaves both records,
        // the second is confirmed.
        boxes.answer(QMessageBox::No);
        boxes.answer(QMessageBox::Yes);
        child<QAction>(&form, "MenuDelete")->trigger();
        QCOMPARE(sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME").toInt(), 2);
        child<QAction>(&form, "MenuDelete")->trigger();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[1].text, QStringLiteral("선택한 기록을 삭제할까요?"));
        QCOMPARE(sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME WHERE WTIDNO = ?", {newer}).toInt(), 0);
        QCOMPARE(sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME").toInt(), 1);
        // The grid has to follow the deletion by itself, as nothing here refreshes it.
        QCOMPARE(child<DbGrid>(&form, "DBGridEhWorkTime")->model()->rowCount(), 1);
    }

    void nothingHappensWithoutStaff()
    {
        start();
        // With everybody retired the employee list is empty, so there is no current employee. The
        // buttons must then do nothing, without a record, a message or a print preview.
        sql::exec(db(), "UPDATE TB_EMPLOYEE SET EMPRETIRED = 1");
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        MessageBox::Script boxes;
        child<QPushButton>(&form, "btnIn")->click();
        child<QPushButton>(&form, "btnOut")->click();
        child<QPushButton>(&form, "btnPrint")->click();
        QCOMPARE(sql::scalar(db(), "SELECT COUNT(*) FROM TB_WORKTIME").toInt(), 0);
        QCOMPARE(boxes.shown().size(), 0);
    }

    void printsTheTimeSheetWithItsTotal()
    {
        start();
        staff::Attendance attendance(db());
        attendance.clockIn(m_kim, at(2024, 3, 4, 9));
        attendance.clockOut(m_kim, at(2024, 3, 4, 17, 30));
        attendance.clockIn(m_kim, at(2024, 3, 5, 9));
        attendance.clockOut(m_kim, at(2024, 3, 5, 17, 29, 59));
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.resize(1024, 655);
        child<QDateEdit>(&form, "sDate")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(&form, "eDate")->setDate(QDate(2024, 3, 31));
        auto *grid = child<DbGrid>(&form, "DBGridEhWorkTime");

        const QString title = staff::timeSheetTitle(QStringLiteral("김철수"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The title carries the period with two-digit years, while the job name below leaves the
        // period out.
        QCOMPARE(title, QStringLiteral("김철수 출퇴근 기록부 [24.03.01~24.03.31]"));
        const reports::PrintOptions options = staff::timeSheetPrintOptions(QStringLiteral("김철수"), QDate(2024, 4, 1));
        QCOMPARE(options.jobName, QStringLiteral("김철수 출퇴근 기록부"));
        QCOMPARE(options.margins, QMarginsF(1, 1, 1, 1));

        QTemporaryDir dir;
        const QString file = dir.filePath("sheet.pdf");
        {
            // The printer lives in a block of its own, so that the PDF is finished and closed
            // before pdftotext reads it.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            const reports::ReportTable table = grid->reportTable(title);
            reports::setUpPrinter(printer, table, options);
            QCOMPARE(reports::printTable(table, options, printer), 1);
        }
        QProcess pdftotext;
        // Needs the pdftotext program on the search path. The -layout option keeps the columns in
        // place, and "-" sends the text to standard output, where it is read below.
        pdftotext.start("pdftotext", {"-layout", file, "-"});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // The second shift is 8.4833 hours, printed as 8.48, and the total 8.5 + 8.4833 comes out
        // as 16.98.
        for (const char *expected : {"김철수 출퇴근 기록부 [24.03.01~24.03.31]", "출력일 : 2024-04-01", "합계(시간)",
                                     "16.98", "8.48", "2024.03.05 17:29:59"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        // through the window: the preview shows the same
        form.setClock([] { return at(2024, 4, 1, 10); });
        bool previewed = false;
        // The preview is modal, so the click below does not return until it is closed. The hook
        // must therefore exist first; it notes that the dialog was visible and dismisses it.
        DialogHook<QPrintPreviewDialog> preview([&](QPrintPreviewDialog *dialog) {
            previewed = dialog->isVisible();
            dialog->reject();
        });
        child<QPushButton>(&form, "btnPrint")->click();
        QVERIFY(previewed);
    }

    void keepsItsSize()
    {
        start();
        IniFile ini(m_db->folder.paths().iniFileName());
        {
            // The window gets its own block, so that it is closed and destroyed before the saved
            // size is read and a second window is opened.
            TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths());
            form.show();
            QCOMPARE(form.size(), QSize(1024, 655));
            form.resize(900, 600);
            form.close();
        }
        // A new object reads the file again, so the values come from what the window wrote and not
        // from anything the earlier object may hold.
        QCOMPARE(IniFile(ini.fileName()).readInteger("TIMESHEET", "WIDTH", 0), 900);
        QCOMPARE(IniFile(ini.fileName()).readInteger("TIMESHEET", "HEIGHT", 0), 600);
        {
            TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths());
            form.show();
            // The second window takes the stored 900x600 in place of the 1024x655 it starts with
            // when nothing is stored.
            QCOMPARE(form.size(), QSize(900, 600));
        }
    }

    void looksRight()
    {
        start();
        staff::Attendance attendance(db());
        const QDate today = QDate::currentDate();
        // Dated today, so that the shifts fall into the month the window opens with and show up in
        // the rendering.
        attendance.clockIn(m_kim, QDateTime(today, QTime(9, 0)));
        attendance.clockOut(m_kim, QDateTime(today, QTime(17, 30)));
        // Left open on purpose: as the newest record it is the current row, and the panel opened
        // below is for its missing clock-out.
        const int open = attendance.clockIn(m_kim, QDateTime(today, QTime(21, 0)));
        TFrmTimeSheetSdi form(m_db->dm(), m_db->folder.paths(), nullptr);
        form.show();
        keepRendering(form, "timesheet.png");
        child<QAction>(&form, "MenuOut")->trigger();
        QVERIFY(child<QWidget>(&form, "pnDataInput")->isVisible());
        keepRendering(form, "timesheet-panel.png");
        child<QPushButton>(&form, "btnCancel")->click();
        // Opening the panel and cancelling must not write a time into the open shift.
        QVERIFY(sql::scalar(db(), "SELECT WTOUTDATETIME FROM TB_WORKTIME WHERE WTIDNO = ?", {open}).isNull());
    }
};

// The windows need a full QApplication, which this main creates before the tests run.
QTEST_MAIN(TestAttendance)
#include "tst_attendance.moc"
