/*
 * Drives the customer, sales and dormant customer report windows as an operator would, by choosing
 * entries, setting dates and clicking buttons, and then checks grids, captions, files, printed
 * pages, message boxes and the database. Modal dialogs are answered by hooks and scripted message
 * boxes, which have to be in place before the click that opens them. Each test starts its own data
 * module on its own database and enters rows through a second attachment. A fake sender program
 * takes the place of the SMS sender and reports what it was handed.
 */
#include "CustListFile.h"
#include "DbGrid.h"
#include "DialogHook.h"
#include "FakeSender.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PdfWords.h"
#include "PythonRun.h"
#include "Recipients.h"
#include "RunRecords.h"
#include "SalesChart.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmCustReport.h"
#include "TFrmDorMancyReport.h"
#include "TFrmGoodsReport.h"
#include "TFrmLabelPrint.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "fb/Attachment.h"

#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>

using core::AppPaths;
using core::Currency;
using core::IniFile;
using core::logInInfo;
using messaging::TRecipientList;

namespace {

// Saves what the export dialog is asked for under the given filter, as the operator would.
struct ExportHook : DialogHook<QFileDialog>
{
    // The filter is counted from 1, while nameFilters starts at 0. The tests use 2 for CSV, 3 for
    // HTML and 5 for the workbook.
    ExportHook(const QString &file, int filter)
        : DialogHook<QFileDialog>([file, filter](QFileDialog *dialog) {
            dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
            dialog->selectFile(file);
            // accept is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own accept still runs.
            static_cast<QDialog *>(dialog)->accept();
        })
    {
    }
};

// Prints from the preview into a PDF file, as the preview's print button does.
struct PrintHook : DialogHook<QPrintPreviewDialog>
{
    explicit PrintHook(const QString &file)
        : DialogHook<QPrintPreviewDialog>([file](QPrintPreviewDialog *preview) {
            // The output is set before printing starts; otherwise the pages would go to whatever
            // the preview's printer was set to.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(file);
            // Printing through the preview widget goes straight to that printer, without a print
            // dialog that the test would have to answer.
            preview->findChild<QPrintPreviewWidget *>()->print();
            preview->accept();
        })
    {
    }
};

// Kept for a look when KELVO_RENDER_DIR names a folder.
void keep(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KELVO_RENDER_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents(); // the layout settles first
    // A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
    // caller carries on.
    QVERIFY(window.grab().save(QDir(folder).filePath(name)));
}

// QPushButton::click does nothing on a disabled button, so a test that expects no effect has to
// check first that the button is enabled.
void click(QWidget &window, const char *button)
{
    auto *b = window.findChild<QPushButton *>(QLatin1String(button));
    // A renamed or missing button ends the whole run with its name, before the null pointer could
    // be used.
    if (!b)
        qFatal("no button %s", button);
    b->click();
}

} // namespace

// The three report windows on a started data module: what each opens, hands on, exports and prints.
class TestReportWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp; // the sender's local server lives here, apart from other tests'
    // Owns the database folder as well as the data module, so paths() and dm() are valid only
    // between init and cleanup.
    std::unique_ptr<StartedDataModule> m_started;
    std::unique_ptr<fb::Attachment> m_db;
    QTemporaryDir m_out;

    TDm &dm() { return m_started->dm(); }
    const AppPaths &paths() { return m_started->folder.paths(); }
    void exec(const QString &statement, const QVariantList &params = {}) { sql::exec(*m_db, statement, params); }

    // The points are half of what is owed, so 15000 owing comes with 7500 points. An empty phone
    // number is stored as NULL.
    void addCustomer(int id, const QString &name, int misupay = 0, const QString &hp = {}, bool dormant = false)
    {
        exec("INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, MISUPAY, BONUSPOINT, HP, HOMEZIPCODE, "
             "HOMEJUSO1, DORMANCY) VALUES (?, '실버', ?, ?, ?, ?, '04524', '서울시 중구', ?)",
             {id, name, misupay, misupay / 2, hp.isEmpty() ? QVariant() : QVariant(hp), dormant ? 1 : 0});
    }

    // Paid in full in cash, so the sums of sales and of cash are equal. The weekday is a fixed
    // text and does not follow the date.
    void addSale(int id, int customer, const QDateTime &when, int amount)
    {
        exec("INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY) "
             "VALUES (?, ?, '판매', ?, '월', ?, ?)",
             {id, customer, when, amount, amount});
    }

    // Changing the entry opens its list. The combo box signals nothing when the index stays the
    // same, so a test that wants a list opened afresh goes through another entry first.
    static void choose(QWidget &window, int index) { window.findChild<QComboBox *>("repMenu")->setCurrentIndex(index); }
    // Sets the dates only; an open list keeps its rows until it is opened again.
    static void setPeriod(QWidget &window, const QDate &from, const QDate &to)
    {
        window.findChild<QDateEdit *>("sDate")->setDate(from);
        window.findChild<QDateEdit *>("eDate")->setDate(to);
    }

private slots:
    // Set before the first data module starts, so the temporary path is already the test's own
    // when it is first used.
    void initTestCase() { qputenv("TMPDIR", QFile::encodeName(m_tmp.path())); }

    void init()
    {
        m_started = std::make_unique<StartedDataModule>();
        m_db = m_started->folder.attach();
        // The log-in is global state. The dormant window writes this name into the customer it
        // reactivates, which a test below reads back.
        logInInfo().FUserName = QStringLiteral("김점장");
    }

    void cleanup()
    {
        // The sender is stopped while paths() still works. The attachment goes next, before the
        // data module and the folder that holds its database.
        FakeSender::stopAll(paths().programDir());
        m_db.reset();
        m_started.reset();
    }

    void receivableListSumsItsFooterExportsAndPrints()
    {
        addCustomer(1, "가나다", 15000);
        addCustomer(2, "라마바", 0);
        addCustomer(3, "사아자", 2500);
        // Owes money but is dormant, so neither the count of 2 nor the sum of 17,500 includes this
        // customer.
        addCustomer(4, "휴면씨", 9000, {}, true);
        TFrmCustReport form(dm(), paths(), nullptr);
        choose(form, 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("고객목록  [인원 : 2 명]"));
        DbGrid &grid = form.grid();
        QCOMPARE(grid.footer().text(0, grid.columnOf("CUSTOMERIDNO")), QStringLiteral("합계"));
        QCOMPARE(grid.footer().text(0, grid.columnOf("MISUPAY")), QStringLiteral("17,500"));
        form.resize(1000, 400);
        keep(form, QStringLiteral("customer-report.png"));

        // The name has no ending; the export adds the one that belongs to the chosen filter.
        const QString csv = m_out.filePath("owing");
        ExportHook exportHook(csv, 2);
        click(form, "btnSave");
        QVERIFY(exportHook.fired());
        const QString written = QString::fromUtf8(fileBytes(csv + ".csv"));
        QVERIFY(written.contains(QStringLiteral("일련번호,그룹명,고객성명")));
        QVERIFY(written.contains(QStringLiteral("가나다")) && written.contains(QStringLiteral("사아자")));
        // This customer owes nothing and is therefore not in the list that was exported.
        QVERIFY(!written.contains(QStringLiteral("라마바")));
        QVERIFY(written.contains(QStringLiteral("합계,")));

        const QString pdfFile = m_out.filePath("owing.pdf");
        PrintHook printHook(pdfFile);
        click(form, "btnPrint");
        QVERIFY(printHook.fired());
        const PrintedPdf pdf = readPdf(pdfFile);
        // The heading is the chosen entry, "미수 고객 현황"; the column titles follow.
        QVERIFY(pdf.onLineWith(QStringLiteral("미수"), pdf.only(QStringLiteral("현황"))));
        // The footer's label and the customer each appear once in the whole document.
        QCOMPARE(pdf.find(QStringLiteral("합계")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("가나다")).size(), 1);
        QCOMPARE(pdf.find(QStringLiteral("출력일")).size(), 1);
    }

    // Saved and printed while a long list is still arriving: every row is there and the footer sums
    // them all. In the workbook the amounts are numbers in the grid's format, whatever the text shows
    // (99.99 points show as "100"), and the footer's sum is a number too.
    void longListSavesAndPrintsTheSumOfEveryRow()
    {
        // The loop runs inside the database, which spares 1500 separate statements. The amounts 1
        // to 1500 add up to 1500 * 1501 / 2 = 1,125,750, so a footer summed over part of the rows
        // would show.
        exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
             "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, MISUPAY, BONUSPOINT, DORMANCY) "
             "VALUES (:I, '실버', '손님', :I, 99.99, 0); I = I + 1; END END");
        const double owing = 1500.0 * 1501 / 2;
        TFrmCustReport form(dm(), paths(), nullptr);
        choose(form, 1);
        // The precondition of the test: had all rows arrived already, saving now would prove
        // nothing about a list still being fetched.
        QVERIFY(form.dataSet().isFetching());
        const QString xls = m_out.filePath("owing");
        ExportHook exportHook(xls, 5);
        click(form, "btnSave");
        QVERIFY(exportHook.fired());
        QString error;
        // Reads the workbook back with xlrd. For the two columns, found by their titles, it
        // returns each cell's type, value and number format from the second row down, which leaves
        // the titles out and keeps the footer.
        const QByteArray read = runDebianPython(QStringLiteral(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
titles = [s.cell_value(0, c) for c in range(s.ncols)]
def cells(title):
    c = titles.index(title)
    return [[s.cell(r, c).ctype, s.cell(r, c).value,
             book.format_map[book.xf_list[s.cell(r, c).xf_index].format_key].format_str] for r in range(1, s.nrows)]
print(json.dumps({'owing': cells('미수금액'), 'points': cells('적립잔액')}, ensure_ascii=False))
)"),
                                                {xls + ".xls"}, &error);
        const QJsonObject back = QJsonDocument::fromJson(read).object();
        const QJsonArray owingCells = back.value("owing").toArray();
        // 1500 customers and the footer. The script's error text is shown with the count, because
        // a script that failed yields an empty array here.
        QVERIFY2(owingCells.size() == 1501, qPrintable(error + QString::number(owingCells.size())));
        // Type 2 is xlrd's number cell; a sum written as text would have type 1.
        QCOMPARE(owingCells.last(), (QJsonArray {2, owing, "#,##0"})); // the footer
        const QJsonArray points = back.value("points").toArray();
        // Stops before the last cell, which belongs to the footer.
        for (int r = 0; r < 1500; ++r)
            QCOMPARE(points.at(r), (QJsonArray {2, 99.99, "#,##0"}));

        // Saving has fetched the whole list. Going to another entry and back opens it again, so
        // that printing also starts while rows are arriving.
        choose(form, 0);
        choose(form, 1);
        QVERIFY(form.dataSet().isFetching());
        const QString pdfFile = m_out.filePath("owing.pdf");
        PrintHook printHook(pdfFile);
        click(form, "btnPrint");
        QVERIFY(printHook.fired());
        const PrintedPdf pdf = readPdf(pdfFile);
        // The sum has to stand on the line of the footer's label, and that label occurs once
        // although the list runs over many rows.
        QVERIFY(pdf.onLineWith(QStringLiteral("1,125,750"), pdf.only(QStringLiteral("합계"))));
    }

    // The footer stands whole between the rows and the horizontal scroll bar, whether its list is
    // chosen before the window shows or after, when the margin it stands in is set while shown.
    void footerStandsAboveTheScrollBarAtOnce_data()
    {
        QTest::addColumn<bool>("chosenWhileShown");
        QTest::newRow("chosen before showing") << false;
        QTest::newRow("chosen while shown") << true;
    }
    void footerStandsAboveTheScrollBarAtOnce()
    {
        QFETCH(bool, chosenWhileShown);
        addCustomer(1, "가나다", 15000);
        addCustomer(3, "사아자", 2500);
        TFrmCustReport form(dm(), paths(), nullptr);
        // The two cases differ only in whether the list is chosen before or after show.
        if (!chosenWhileShown)
            choose(form, 1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (chosenWhileShown)
            choose(form, 1);
        // Lets pending layout and resize events take effect before the positions are read.
        QCoreApplication::processEvents();
        keep(form, QStringLiteral("receivable-footer.png"));
        DbGrid &grid = form.grid();
        const QRect footer = grid.footer().geometry();
        QVERIFY(grid.footer().isVisible());
        // One footer row and two pixels more.
        QCOMPARE(footer.height(), grid.footer().rowHeight() + 2);
        // QRect::bottom is the last pixel row inside the rectangle, so the footer begins one below
        // it: no gap and no overlap.
        QCOMPARE(footer.top(), grid.viewport()->geometry().bottom() + 1);
        const QScrollBar &bar = *grid.horizontalScrollBar();
        QVERIFY(bar.isVisible()); // the list is wider than the window
        // The scroll bar sits in a container of the scroll area, so its position is mapped into
        // the grid's coordinates before it is compared with the footer's.
        QVERIFY2(footer.bottom() < bar.mapTo(&grid, QPoint(0, 0)).y(),
                 qPrintable(QStringLiteral("footer %1, scroll bar at %2").arg(footer.bottom()).arg(bar.mapTo(&grid, QPoint(0, 0)).y())));
    }

    void countCaptionGroupsThousands()
    {
        exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1234) DO BEGIN "
             "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME) VALUES (:I, '실버', '고객'); I = I + 1; "
             "END END");
        TFrmCustReport form(dm(), paths(), nullptr);
        choose(form, 0);
        // The caption counts the rows fetched, so the full 1,234 needs the whole list.
        form.dataSet().fetchAll();
        QCOMPARE(form.windowTitle(), QStringLiteral("고객목록  [인원 : 1,234 명]"));
    }

    void emptyEntryClosesTheListAndHandsNothingOn()
    {
        addCustomer(1, "가나다", 0, "010-1234-5678");
        FakeSender::install(paths().programDir());
        TFrmCustReport form(dm(), paths(), nullptr);
        choose(form, 0);
        QVERIFY(form.dataSet().isOpen());
        // Entry 3 stands for no list: choosing it closes the one that was open.
        choose(form, 3);
        QVERIFY(!form.dataSet().isOpen());
        // Both buttons stay enabled, so the clicks below do reach the window. That nothing follows
        // is the window's doing, because it has no list to hand on.
        QVERIFY(form.findChild<QPushButton *>("btnSMS")->isEnabled());
        QVERIFY(form.findChild<QPushButton *>("btnLabel")->isEnabled());
        MessageBox::Script boxes;
        // If the label window did open, this would close it again, so the test would fail at the
        // check below and not hang.
        DialogHook<TFrmLabelPrint> labels([](TFrmLabelPrint *f) { f->reject(); });
        click(form, "btnSMS");
        click(form, "btnLabel");
        QVERIFY(!labels.fired());
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(FakeSender(paths().programDir()).starts(), 0);
    }

    // Who loses points in the period, how many and when; its notice button hands a customer over once
    // for a notice day.
    void lapsingListAndItsNotices()
    {
        addCustomer(1, "가나다", 0, "010-1111-1111");
        addCustomer(2, "라마바", 0, "010-2222-2222");
        exec("UPDATE TB_SHOPRULES SET LAPSEMONTHS = 12");
        const QDate today = QDate::currentDate();
        // The notice button works with the real current date, so the sales are dated from today:
        // after 12 months their points lapse in about 20 and about 100 days.
        const QDate first = today.addDays(20).addMonths(-12), second = today.addDays(100).addMonths(-12);
        exec("INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SBONUSPOINT, SUSEPOINT) "
             "VALUES (1, 1, '판매', ?, 700, 0)",
             {QDateTime(first, QTime(10, 0))});
        exec("INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SBONUSPOINT, SUSEPOINT) "
             "VALUES (2, 2, '판매', ?, 400, 0)",
             {QDateTime(second, QTime(10, 0))});
        // The sales are inserted directly and not through the ledger, so the customers' balances
        // have to be set to match.
        exec("UPDATE TB_CUSTOMER SET BONUSPOINT = 700 WHERE CUSTOMERIDNO = 1");
        exec("UPDATE TB_CUSTOMER SET BONUSPOINT = 400 WHERE CUSTOMERIDNO = 2");
        FakeSender::install(paths().programDir());

        TFrmCustReport form(dm(), paths(), nullptr);
        // 30 days reach the first lapse day but not the second; 120 days below reach both, which
        // gives 700 + 400 = 1,100.
        setPeriod(form, today, today.addDays(30));
        choose(form, 4);
        QCOMPARE(form.dataSet().rowCount(), 1);
        QCOMPARE(form.dataSet().value(0, form.dataSet().fieldIndex("CUSTNAME")).toString(), QStringLiteral("가나다"));
        // Computed back from the sale's date and not taken as today plus 20, because month
        // arithmetic shortens at month ends: 29 February less 12 months is 28 February, and 12
        // months later it is the 28th again.
        QCOMPARE(form.dataSet().value(0, form.dataSet().fieldIndex("LAPSEDAY")).toDate(), first.addMonths(12));
        DbGrid &grid = form.grid();
        QCOMPARE(grid.footer().text(0, grid.columnOf("LAPSEPOINTS")), QStringLiteral("700"));
        setPeriod(form, today, today.addDays(120));
        click(form, "btnOpen");
        QCOMPARE(form.dataSet().rowCount(), 2);
        QCOMPARE(grid.footer().text(0, grid.columnOf("LAPSEPOINTS")), QStringLiteral("1,100"));
        form.resize(1000, 400);
        keep(form, QStringLiteral("lapsing-list.png"));

        auto *notice = form.findChild<QPushButton *>("btnLapseNotice");
        QVERIFY(!notice->isHidden());
        MessageBox::Script boxes;
        // At about 20 days the first customer has reached a notice day; at about 100 the second
        // has not, although both are in the list. The notices do not follow the period shown.
        click(form, "btnLapseNotice");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().last().text, QStringLiteral("소멸 안내 대상 1명을 문자 발송 프로그램에 넘겼습니다."));
        TRecipientList expected;
        // The last field carries the day the points lapse; the other dates stay empty.
        expected.append({0, "가나다", "010-1111-1111", {}, {}, {}, first.addMonths(12)});
        // The file left for the sender is compared byte for byte with the encoding of the expected
        // list.
        QCOMPARE(fileBytes(paths().inProgramDir(messaging::custlist::kFileName)),
                 messaging::custlist::encode(expected));
        // The message arrives some time after the click has returned, so the check is repeated
        // until it does.
        QTRY_COMPARE(FakeSender(paths().programDir()).messages().size(), 1);
        click(form, "btnLapseNotice");
        QCOMPARE(boxes.shown().last().text, QStringLiteral("오늘 소멸 안내할 고객이 없습니다."));
        QCOMPARE(FakeSender(paths().programDir()).messages().size(), 1);

        // The notice button belongs to the lapsing list and is hidden again with another one.
        choose(form, 0);
        QVERIFY(notice->isHidden());
    }

    void periodIsReadWhenTheListOpens()
    {
        exec("INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, YBIRTHDAY) VALUES (1, '실버', '가', ?)",
             {QDate(2024, 4, 1)});
        TFrmCustReport form(dm(), paths(), nullptr);
        setPeriod(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The birthday is 1 April, one day after the first period ends.
        choose(form, 2);
        QCOMPARE(form.dataSet().rowCount(), 0);
        setPeriod(form, QDate(2024, 4, 1), QDate(2024, 4, 30));
        QCOMPARE(form.dataSet().rowCount(), 0); // until "열기"
        click(form, "btnOpen");
        QCOMPARE(form.dataSet().rowCount(), 1);
    }

    void layoutIsKeptPerListWithFix()
    {
        addCustomer(1, "가나다");
        {
            // The first window lives in its own block and is gone before the second is made, so
            // the hidden column can only come back from the settings file.
            TFrmCustReport form(dm(), paths(), nullptr);
            choose(form, 0);
            DbGrid &grid = form.grid();
            // The menu hides the column of the current cell, so a cell of the HP column is made
            // current first.
            grid.setCurrentIndex(grid.model()->index(0, grid.columnOf("HP")));
            form.findChild<QAction *>("MenuFieldHide")->trigger();
            QVERIFY(grid.isColumnHidden(grid.columnOf("HP")));
            click(form, "btnFix");
        }
        // The section name carries the entry's number, here 000 for entry 0.
        QVERIFY(IniFile(paths().iniFileName()).sectionExists("REPORT000"));
        TFrmCustReport form(dm(), paths(), nullptr);
        choose(form, 1);
        QVERIFY(!form.grid().isColumnHidden(form.grid().columnOf("HP"))); // another list, another section
        choose(form, 0);
        QVERIFY(form.grid().isColumnHidden(form.grid().columnOf("HP")));
        // Shows the hidden columns again without a second click on the fix button.
        form.findChild<QAction *>("MenuHidenFieldView")->trigger();
        QVERIFY(!form.grid().isColumnHidden(form.grid().columnOf("HP")));
    }

    void salesListHandsEachCustomerOnceInTheShownOrder()
    {
        addCustomer(1, "가나다", 0, "010-1111-1111");
        addCustomer(2, "라마바", 0, "010-2222-2222");
        const QDateTime t(QDate(2024, 5, 2), QTime(10, 0));
        addSale(1, 1, t, 1000);
        addSale(2, 2, t.addSecs(60), 2000);
        addSale(3, 1, t.addSecs(120), 3000);
        // Counts as a row of the list, so the caption says 4, but it has no customer to hand on.
        addSale(4, 0, t.addSecs(180), 4000); // nobody's
        FakeSender::install(paths().programDir());
        TFrmGoodsReport form(dm(), paths(), nullptr);
        setPeriod(form, t.date(), t.date());
        choose(form, 0);
        QCOMPARE(form.windowTitle(), QStringLiteral("매입/매출 보고서  [자료 : 4 건]"));
        // The refusal flag is fetched with the list but gets no column in the grid.
        QCOMPARE(form.grid().columnOf("DMSMS"), -1);
        // Newest sale first: 라마바 (row 2) comes before 가나다 (rows 3 and 1).
        form.grid().proxy().setSortKeys({{form.grid().columnOf("SDATETIME"), Qt::DescendingOrder}});
        MessageBox::Script boxes;
        click(form, "btnSMS");
        QVERIFY(boxes.shown().isEmpty());
        // The shown order is sale 4, 3, 2, 1. Sale 4 has no customer, 3 gives 가나다, 2 gives 라마바,
        // and 1 is 가나다 again. The birthdays are day 0 of the sender's calendar because these
        // customers have none.
        TRecipientList expected;
        expected.append({0, "가나다", "010-1111-1111", {}, QDate(1899, 12, 30), {}, {}});
        expected.append({0, "라마바", "010-2222-2222", {}, QDate(1899, 12, 30), {}, {}});
        // 가나다's newest sale (row 3) is newer than 라마바's (row 2).
        QCOMPARE(fileBytes(paths().inProgramDir(messaging::custlist::kFileName)),
                 messaging::custlist::encode(expected));
        QTRY_COMPARE(FakeSender(paths().programDir()).messages().size(), 1);

        DialogHook<TFrmLabelPrint> labels([](TFrmLabelPrint *f) {
            keep(*f, QStringLiteral("label-window.png"));
            f->reject();
        });
        click(form, "btnLabel");
        QVERIFY(labels.fired());

        // A row of the day list sums many sales and belongs to no single customer, so there is
        // nobody to write to.
        choose(form, 1);
        QVERIFY(!form.findChild<QPushButton *>("btnSMS")->isEnabled());
        QVERIFY(!form.findChild<QPushButton *>("btnLabel")->isEnabled());
    }

    // A list that keeps arriving beyond half a second says so, and its stop button closes it; a short
    // one never shows the bar.
    void aLongListShowsItIsArrivingAndStops()
    {
        // One sale a second from midnight: 30000 seconds are 8 hours 20 minutes, so all of them
        // fall on 1 May and the day list has a single row.
        exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30000) DO BEGIN "
             "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY) "
             "VALUES (:I, 0, '판매', DATEADD(:I SECOND TO TIMESTAMP '2024-05-01 00:00:00'), 1000, 1000); "
             "I = I + 1; END END");
        TFrmGoodsReport form(dm(), paths(), nullptr);
        form.show();
        auto *arriving = form.findChild<QWidget *>("pnFetching");
        QVERIFY(arriving);
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 1));
        choose(form, 1); // the day list: one row at once
        // Longer than the half second after which the bar may appear, so a bar that came late
        // would be seen.
        QTest::qWait(700);
        QVERIFY(!arriving->isVisible());

        // Every event round takes a while, as on a busy machine: the rows come slowly.
        QTimer slow;
        // With an interval of 0 the timer fires in each round of the event loop, and its 150 ms of
        // sleep hold up the rows that arrive through the same loop.
        connect(&slow, &QTimer::timeout, [] { QThread::msleep(150); });
        slow.start(0);
        QElapsedTimer opened;
        // Started before the list is chosen, so the time measured cannot come out shorter than the
        // time the list has been open.
        opened.start();
        setPeriod(form, QDate(2024, 5, 1), QDate(2024, 5, 2));
        choose(form, 0);
        QVERIFY(form.dataSet().isFetching());
        QTRY_VERIFY_WITH_TIMEOUT(arriving->isVisible(), 10000);
        QVERIFY2(opened.elapsed() >= 500, qPrintable(QString::number(opened.elapsed())));
        // The bar has to appear while rows are still missing, not once they are all there.
        QVERIFY(form.dataSet().isFetching());
        keep(form, QStringLiteral("report-arriving.png"));
        click(form, "btnStopFetch");
        QVERIFY(!form.dataSet().isOpen());
        QVERIFY(!arriving->isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("매입/매출 보고서  [자료 : 0 건]"));

        // Saved while the rows still arrive: the export waits for them showing its progress, whose
        // cancel leaves no file.
        choose(form, 1);
        choose(form, 0);
        QVERIFY(form.dataSet().isFetching());
        // Would accept the file dialog if it ever opened; the checks below rely on it not having
        // fired.
        ExportHook save(m_out.filePath("arriving.csv"), 2);
        bool waitedForRows = false;
        DialogHook<QProgressDialog> progress([&](QProgressDialog *dialog) {
            // Records the order of the two dialogs: the progress shows while rows are still
            // arriving and before a file name is asked for.
            waitedForRows = form.dataSet().isFetching() && !save.fired();
            dialog->cancel();
        });
        click(form, "btnSave");
        // Stopped before the checks, since a failing one returns at once.
        slow.stop();
        QVERIFY(progress.fired() && waitedForRows);
        QVERIFY(!save.fired());
        QVERIFY(!QFile::exists(m_out.filePath("arriving.csv")));
    }

    void monthlyChartFollowsTheListAndPrintsWithIt()
    {
        const QDate days[]
            = {QDate(2024, 1, 5), QDate(2024, 1, 31), QDate(2024, 2, 10), QDate(2024, 3, 1), QDate(2024, 3, 31)};
        // The amounts rise from 10000 to 50000: January gets 10000 + 20000, February 30000, March
        // 40000 + 50000. The time 23:59 on 31 January and 31 March tests the ends of the months.
        for (int i = 0; i < 5; ++i)
            addSale(i + 1, 0, QDateTime(days[i], QTime(23, 59)), 10000 * (i + 1));
        // Were this sale let in, a fourth month would appear in the list and the chart.
        addSale(6, 0, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 999); // the day after the period
        TFrmGoodsReport form(dm(), paths(), nullptr);
        form.resize(1100, 600);
        form.show();
        setPeriod(form, QDate(2024, 1, 1), QDate(2024, 3, 31));
        choose(form, 2);
        QVERIFY(form.chart().isVisible());
        QCOMPARE(form.chart().series().count(), 1);
        const QBarSet *bars = form.chart().series().barSets().first();
        QCOMPARE(bars->count(), 3);
        const GridProxy &shown = form.grid().proxy();
        const int sale = form.grid().columnOf("SALE");
        QMap<QString, qreal> sums;
        // The edit role gives the amount itself, not its text with thousands separators.
        for (int r = 0; r < shown.rowCount(); ++r)
            sums[shown.index(r, form.grid().columnOf("SDATE")).data().toString()]
                = qreal(shown.index(r, sale).data(Qt::EditRole).value<Currency>().toLongDouble());
        QCOMPARE(sums, (QMap<QString, qreal> {{"2024-01", 30000}, {"2024-02", 30000}, {"2024-03", 90000}}));
        // The bars stand in the order of the rows shown, so each one is compared with the month in
        // the same row.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(bars->at(i), sums.value(shown.index(i, form.grid().columnOf("SDATE")).data().toString()));

        // The filter row narrows the chart with the list.
        form.grid().titles().filterEdit(form.grid().columnOf("SDATE"))->setText("2024-03");
        QCOMPARE(form.chart().series().barSets().first()->count(), 1);
        QCOMPARE(form.chart().series().barSets().first()->at(0), 90000.0);
        // Cleared so that the saved picture and the printed pages hold all three months again.
        form.grid().titles().filterEdit(form.grid().columnOf("SDATE"))->clear();

        const QString png = m_out.filePath("chart.png");
        QVERIFY(form.saveChart(png));
        QVERIFY(!QImage(png).isNull());
        keep(form, QStringLiteral("sales-report-chart.png"));

        const QString pdfFile = m_out.filePath("monthly.pdf");
        PrintHook printHook(pdfFile);
        click(form, "btnPrint");
        QVERIFY(printHook.fired());
        const PrintedPdf pdf = readPdf(pdfFile);
        QCOMPARE(pdf.pages(), 2); // the list, then its chart
        QCOMPARE(pdf.find(QStringLiteral("2024-02"), 1).size(), 1);
        QVERIFY(!pdf.find(QStringLiteral("2024-02"), 2).isEmpty()); // a bar's label
        // 30000 + 30000 + 90000. It appears twice because each sale is paid in full in cash.
        QCOMPARE(pdf.find(QStringLiteral("150,000"), 1).size(), 2); // the footer's sums of sales and of cash

        choose(form, 0);
        QVERIFY(!form.chart().isVisible());
    }

    void dormantCustomersAreActivatedAndDeleted()
    {
        addCustomer(1, "김휴면", 0, {}, true);
        addCustomer(2, "이휴면", 15000, {}, true);
        addCustomer(3, "박휴면", 0, {}, true);
        addCustomer(4, "최활동", 0);
        // A sale of the customer to be deleted, which has to go along with the customer.
        addSale(1, 2, QDateTime::currentDateTime(), 1000);
        TFrmDorMancyReport form(dm(), paths(), nullptr);
        MessageBox::Script boxes;
        // Before the first search there is nothing to act on.
        click(form, "btnCustActive");
        click(form, "btnCustDelete");
        QVERIFY(boxes.shown().isEmpty());

        form.findChild<QLineEdit *>("edtFind")->setText("휴면");
        // Return in the search field starts the search, without the open button.
        QTest::keyClick(form.findChild<QLineEdit *>("edtFind"), Qt::Key_Return);
        QCOMPARE(form.windowTitle(), QStringLiteral("휴면고객목록  [인원 : 3 명]"));
        QVERIFY(form.grid().columnOf("DORMTIME") >= 0);
        keep(form, QStringLiteral("dormant-customers.png"));

        // The buttons act on the current row, so the customer is made current first.
        QVERIFY(form.dataSet().locate("CUSTOMERIDNO", 1));
        // The answer is set before the click, because the message box is dealt with inside it.
        boxes.answer(QMessageBox::Yes);
        click(form, "btnCustActive");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("선택한 고객을 정말로 활성화 하시겠습니까?"));
        const QVariantMap active
            = sql::rows(*m_db, "SELECT DORMANCY, LOGIN FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1").first();
        QCOMPARE(active["DORMANCY"].toInt(), 0);
        QCOMPARE(active["LOGIN"].toString(), QStringLiteral("김점장"));
        // The activated customer is no longer dormant and leaves the list: 3 become 2.
        QCOMPARE(form.dataSet().rowCount(), 2);
        QVERIFY(form.customersChanged());

        // The confirmation names what the customer still owes and holds; No keeps everything.
        boxes.clear();
        QVERIFY(form.dataSet().locate("CUSTOMERIDNO", 2));
        boxes.answer(QMessageBox::No);
        click(form, "btnCustDelete");
        QCOMPARE(boxes.shown()[0].text,
                 QStringLiteral("[이휴면] 고객을 정말로 삭제 하시겠습니까?\r\n\r\n"
                                "미수금이 있는 고객 : 1 명, 합계 15,000 원\r\n"
                                "적립잔액이 있는 고객 : 1 명, 합계 7,500 점\r\n"
                                "삭제하면 미수금과 적립잔액도 함께 지워집니다."));
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2").toInt(), 1);
        // After No the same row is still current, so the customer is not located again.
        boxes.answer(QMessageBox::Yes);
        click(form, "btnCustDelete");
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2").toInt(), 0);
        // The table held the one sale of this customer, so an empty table shows that it went too.
        QCOMPARE(sql::scalar(*m_db, "SELECT COUNT(*) FROM TB_SALES").toInt(), 0);
        QCOMPARE(form.dataSet().rowCount(), 1);

        // Closing brings the reactivated customer into the main list.
        QCOMPARE(dm().dtCustomer().findRow("CUSTOMERIDNO", 1), -1);
        form.done(QDialog::Accepted);
        QVERIFY(dm().dtCustomer().findRow("CUSTOMERIDNO", 1) >= 0);
    }

    void activationErrorIsShown()
    {
        addCustomer(1, "김휴면", 0, {}, true);
        exec("CREATE EXCEPTION E_STAY 'stays dormant'");
        // Refuses each update of a customer, so the activation fails in the database. Nothing has
        // to be dropped afterwards, because the next test gets a new database.
        exec("CREATE TRIGGER T_STAY FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN EXCEPTION E_STAY; END");
        TFrmDorMancyReport form(dm(), paths(), nullptr);
        // With no search text the window lists all dormant customers, here one.
        click(form, "btnOpen");
        MessageBox::Script boxes;
        boxes.answer(QMessageBox::Yes);
        click(form, "btnCustActive");
        // The confirmation first, then the error.
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown()[1].caption, QStringLiteral("고객 활성화 오류"));
        QVERIFY(boxes.shown()[1].text.contains(QStringLiteral("stays dormant")));
        // After the failure the window must not report a change, and the customer is still dormant
        // in the database.
        QVERIFY(!form.customersChanged());
        QCOMPARE(sql::scalar(*m_db, "SELECT DORMANCY FROM TB_CUSTOMER").toInt(), 1);
    }

    void dormantListExports()
    {
        addCustomer(1, "김휴면", 0, {}, true);
        TFrmDorMancyReport form(dm(), paths(), nullptr);
        click(form, "btnOpen");
        // The name already has an ending, and the file is read back under that very name.
        const QString file = m_out.filePath("dormant.htm");
        ExportHook hook(file, 3);
        click(form, "btnSave");
        QVERIFY(hook.fired());
        const QString html = QString::fromUtf8(fileBytes(file));
        // The page holds the column titles as well as the customer's row.
        QVERIFY(html.contains(QStringLiteral("휴면처리자")));
        QVERIFY(html.contains(QStringLiteral("김휴면")));
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
