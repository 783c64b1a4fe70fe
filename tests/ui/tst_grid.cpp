/*
 * Checks that a grid over a dataset, and the edits bound to it, show, sort, filter, total, store
 * and export customer rows correctly. A test writes rows with plain SQL, opens or reopens the
 * dataset so that it reads them, and then looks at the result through the grid's model, which
 * gives rows in their shown order. Expected sums come from separate SQL queries, and exported
 * files are read back by Python and pdftotext, so the grid is not measured against itself. The
 * data module is shared through a member made before a test and dropped after it, so the grids are
 * locals that go first.
 */
#include "DbControls.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "DisplayText.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "PythonRun.h"
#include "Sql.h"
#include "TDm.h"
#include "TableExport.h"
#include "TablePrinter.h"
#include "TestFolder.h"

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using core::Currency;
using core::IniFile;
using data::Dataset;
using reports::FooterCell;

namespace {

// Customers 1..n with receivables and birthdays that tell them apart.
void addCustomers(TDm &dm, int n)
{
    // The receivable is (i * 37) % 11 thousands, plus 0.5 for odd i, so it does not rise with the
    // number: customer 17 gets 629 % 11 = 2, hence 2000.5. Customer 11 gets 0.5, while 22 and its
    // multiples get exactly 0 and drop out of lists that ask for MISUPAY > 0. Names repeat in
    // threes, which gives a second sort key something to order.
    for (int i = 1; i <= n; ++i)
        sql::exec(dm.Database(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, MISUPAY, TOTAMOUNT, BIRTHDAY, DORMTIME) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {i, i % 2 ? QStringLiteral("골드") : QStringLiteral("실버"), QStringLiteral("고객%1").arg(i % 3),
                   (i * 37) % 11 * 1000 + 0.5 * (i % 2), i * 1000, QDate(1980, 1, 1).addDays(i * 40),
                   QDateTime(QDate(2024, 3, 5), QTime(13, 4, i % 60))});
}

// Typed a character at a time, as an input method delivers Korean.
void type(QWidget *w, const QString &text)
{
    // The character travels as the event's text under Key_unknown, since a Hangul syllable has no
    // Qt key code and QTest::keyClicks reduces its input to Latin-1. A filter edit therefore sees
    // 고, then 고객, then 고객2.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QString cell(DbGrid &grid, int row, const QString &field)
{
    // The row counts in the order the grid shows, after sort and filter, not in the dataset's
    // order. The column is looked up by field name, so a test does not depend on column positions.
    return grid.model()->index(row, grid.columnOf(field)).data().toString();
}

} // namespace

// Each private slot is one test with a data module of its own, so rows added by one test do not
// show up in the next.
class TestGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;

    // The dataset belongs to the data module, so the reference must not be used after cleanup().
    Dataset &customers() { return m_db->dm().dtCustomer(); }

private slots:
    // QtTest calls this before each test function, which is why the tests can count on exactly the
    // rows they insert.
    void init() { m_db = std::make_unique<StartedDataModule>(); }
    // Runs after a failed test too, when a QCOMPARE has returned early. The test's locals are gone
    // by then, so no grid still refers to the module's dataset.
    void cleanup() { m_db.reset(); }

    void valuesShowByTheirKind()
    {
        // The same number goes into CUSTOMERIDNO and TOTAMOUNT to show that the format follows the
        // field: the identifier stays 12345, the amount becomes 12,345.
        sql::exec(m_db->dm().Database(),
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CUSTNAME, TOTAMOUNT, BIRTHDAY, DORMTIME, ORDCNT) "
                  "VALUES (12345, '골드', '가', 12345, '2024-03-05', '2024-03-05 13:04:05', 7)");
        // The row was inserted past the dataset, which has to read the table again to hold it.
        customers().reopen();
        DbGrid grid(customers());
        QCOMPARE(cell(grid, 0, "CUSTOMERIDNO"), QStringLiteral("12345"));
        QCOMPARE(cell(grid, 0, "TOTAMOUNT"), QStringLiteral("12,345"));
        QCOMPARE(cell(grid, 0, "BIRTHDAY"), QStringLiteral("2024-03-05"));
        QCOMPARE(cell(grid, 0, "DORMTIME"), QStringLiteral("2024-03-05 13:04:05"));
        QCOMPARE(cell(grid, 0, "ORDCNT"), QStringLiteral("7"));
        const int money = grid.columnOf("TOTAMOUNT");
        QVERIFY(Qt::Alignment(grid.model()->index(0, money).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);

        // Typing a date into a date field stores that date, not a number.
        DbEdit birthday(customers(), "BIRTHDAY");
        birthday.setFocus();
        // With the old date selected, the first key replaces it; otherwise the new digits would be
        // added to 2024-03-05.
        birthday.selectAll();
        QTest::keyClicks(&birthday, "1999-12-31");
        // Nothing called for an edit: typing into the bound control is what moved the dataset to
        // the Edit state. The new value is in the dataset before post(), and the table gets it
        // with post().
        QCOMPARE(customers().state(), Dataset::State::Edit);
        QCOMPARE(customers().value("BIRTHDAY"), QVariant(QDate(1999, 12, 31)));
        customers().post();
        // Reads the table itself, not the dataset, to prove that the date was stored. The table
        // has one row, so the query needs no WHERE.
        QCOMPARE(sql::scalar(m_db->dm().Database(), "SELECT BIRTHDAY FROM TB_CUSTOMER").toDate(), QDate(1999, 12, 31));
        // Text is held to the column's length.
        DbEdit name(customers(), "CUSTNAME");
        QCOMPARE(name.maxLength(), 50);
    }

    void sortAndFilterKeepTheCurrentCustomer()
    {
        addCustomers(m_db->dm(), 30);
        customers().reopen();
        DbGrid grid(customers());
        // Made current before sorting, so that the sort has to carry the current row along to its
        // new place.
        QVERIFY(customers().locate("CUSTOMERIDNO", 17));
        // Name first, then receivable downwards.
        grid.proxy().toggleSort(grid.columnOf("CUSTNAME"), false);
        // The second argument adds the column to the sort instead of replacing it. The first call
        // sorts upwards and the second turns it round, hence the ▼ for descending and the 2 for
        // second key in the title.
        grid.proxy().toggleSort(grid.columnOf("MISUPAY"), true);
        grid.proxy().toggleSort(grid.columnOf("MISUPAY"), true);
        QCOMPARE(grid.model()->headerData(grid.columnOf("MISUPAY"), Qt::Horizontal).toString(),
                 QStringLiteral("MISUPAY ▼2"));
        for (int r = 1; r < grid.model()->rowCount(); ++r) {
            const QString a = cell(grid, r - 1, "CUSTNAME"), b = cell(grid, r, "CUSTNAME");
            QVERIFY(a <= b);
            // Receivables have to fall only within one name. They are compared as Currency from
            // the edit role, because as shown text 10,000 would come before 2,000.
            if (a == b)
                QVERIFY(grid.model()->index(r - 1, grid.columnOf("MISUPAY")).data(Qt::EditRole).value<Currency>()
                        >= grid.model()->index(r, grid.columnOf("MISUPAY")).data(Qt::EditRole).value<Currency>());
        }
        // Takes the number from the grid's current row, while customers().value() takes it from
        // the dataset's. Both are checked, since one could move without the other.
        auto currentId = [&] {
            return grid.model()->index(grid.currentIndex().row(), grid.columnOf("CUSTOMERIDNO")).data().toInt();
        };
        QCOMPARE(currentId(), 17);
        QCOMPARE(customers().value("CUSTOMERIDNO").toInt(), 17);

        grid.setFilterRowVisible(true);
        type(grid.titles().filterEdit(grid.columnOf("CUSTNAME")), QStringLiteral("고객2"));
        // Of 1 to 30, the numbers 2, 5, 8 and so on to 29 leave a remainder of 2, which makes ten
        // rows. The count is read without waiting, so the filter must have taken effect while the
        // keys were handled.
        QCOMPARE(grid.model()->rowCount(), 10);
        QCOMPARE(currentId(), 17); // 17 % 3 == 2: still shown, still current

        // Reading the rows again must lose neither the current customer nor the filter still in
        // force.
        customers().reopen();
        QCOMPARE(currentId(), 17);
        QCOMPARE(grid.model()->rowCount(), 10);

        // A move in the grid moves the dataset.
        grid.setCurrentIndex(grid.model()->index(0, 0));
        // The top row is customer 8, whose 10,000 is the largest receivable among the 고객2 rows, so
        // the current customer really changes from 17.
        QCOMPARE(customers().value("CUSTOMERIDNO").toInt(), currentId());
    }

    void footerSumEqualsTheDatabase()
    {
        addCustomers(m_db->dm(), 40);
        Dataset list(m_db->dm().trQuery());
        // Of the 40 customers, number 22 has a receivable of 0 and stays out of the list.
        list.setSelectSql(
            "SELECT CUSTOMERIDNO, CUSTNAME, MISUPAY FROM TB_CUSTOMER WHERE (DORMANCY=0) AND (MISUPAY > 0)");
        list.open();
        DbGrid grid(list);
        // The leading 0 is the footer's line, the same number that text() is asked for below. One
        // cell holds a fixed text, the other a total the grid works out.
        grid.setFooter({{0, "CUSTOMERIDNO", FooterCell::Kind::Text, QStringLiteral("합계")},
                        {0, "MISUPAY", FooterCell::Kind::Sum, {}}});
        const Currency sum = sql::scalar(m_db->dm().Database(),
                                         "SELECT SUM(MISUPAY) FROM TB_CUSTOMER WHERE DORMANCY = 0 AND MISUPAY > 0")
                                 .value<Currency>();
        // Without this, an empty result on both sides would let the comparison below pass while
        // proving nothing.
        QVERIFY(sum > Currency());
        QCOMPARE(grid.footer().text(0, grid.columnOf("MISUPAY")), data::display::formatNumber(sum, ","));
        QCOMPARE(grid.footer().text(0, grid.columnOf("CUSTOMERIDNO")), QStringLiteral("합계"));
        // The sum follows the filter.
        grid.proxy().setColumnFilter(grid.columnOf("CUSTNAME"), QStringLiteral("고객1"));
        // The condition repeats the grid's filter in SQL. An exact match is enough here because
        // the names are just 고객0, 고객1 and 고객2.
        const Currency filtered = sql::scalar(m_db->dm().Database(),
                                              "SELECT SUM(MISUPAY) FROM TB_CUSTOMER WHERE DORMANCY = 0 AND "
                                              "MISUPAY > 0 AND CUSTNAME = '고객1'")
                                      .value<Currency>();
        QCOMPARE(grid.footer().text(0, grid.columnOf("MISUPAY")), data::display::formatNumber(filtered, ","));
    }

    void layoutRoundTrip()
    {
        addCustomers(m_db->dm(), 5);
        customers().reopen();
        QTemporaryDir dir;
        IniFile ini(dir.filePath("kelvopnt.ini"));
        // Puts a whole layout into one string: column:width:hidden for the columns from left to
        // right, a bar, then the sort keys in order. A key such as 2D means column 2, descending.
        auto describe = [](DbGrid &g) {
            QStringList parts;
            for (int v = 0; v < g.titles().count(); ++v) {
                const int c = g.titles().logicalIndex(v);
                parts << QStringLiteral("%1:%2:%3")
                             .arg(c)
                             .arg(g.titles().sectionSize(c))
                             .arg(g.titles().isSectionHidden(c));
            }
            QStringList sort;
            for (const auto &k : g.proxy().sortKeys())
                sort << QStringLiteral("%1%2").arg(k.column).arg(k.order == Qt::AscendingOrder ? 'A' : 'D');
            return parts.join(' ') + " | " + sort.join(' ');
        };
        QString saved;
        {
            DbGrid grid(customers());
            grid.titles().moveSection(grid.titles().visualIndex(grid.columnOf("CUSTNAME")), 0);
            grid.titles().resizeSection(grid.columnOf("HP"), 177);
            // hideCurrentColumn() works on the current cell's column, so a cell of EMAIL has to be
            // made current first. Afterwards the current cell must stand in a column that is still
            // visible.
            grid.setCurrentIndex(grid.model()->index(0, grid.columnOf("EMAIL")));
            grid.hideCurrentColumn();
            QVERIFY(grid.titles().isSectionHidden(grid.columnOf("EMAIL")));
            QCOMPARE(grid.currentIndex().column(), grid.columnOf("LASTORDER")); // its left neighbour
            grid.proxy().toggleSort(grid.columnOf("GROUPNAME"), false);
            // Added to the GROUPNAME sort and then turned round, so the saved layout holds two
            // keys with different directions.
            grid.proxy().toggleSort(grid.columnOf("CUSTOMERIDNO"), true);
            grid.proxy().toggleSort(grid.columnOf("CUSTOMERIDNO"), true);
            grid.saveLayout(ini, "MAINCUSTLIST");
            saved = describe(grid);
        }
        {
            DbGrid again(customers());
            // A new grid must start out different, or the comparison after restoring would hold
            // even if nothing was restored.
            QVERIFY(describe(again) != saved);
            // A second IniFile on the same path, so the layout has to come from the file and not
            // from the object it was saved through.
            again.restoreLayout(IniFile(ini.fileName()), "MAINCUSTLIST");
            QCOMPARE(describe(again), saved);
            again.showHiddenColumns();
            QVERIFY(!again.titles().isSectionHidden(again.columnOf("EMAIL")));
        }
        // Another statement: what matches by field name is restored, the rest ignored.
        Dataset other(m_db->dm().trQuery());
        // HP and CUSTNAME stand at other positions here than in the customer table's list. HP
        // still gets its 177 and CUSTNAME, last in the statement, still moves to the front, which
        // a layout kept by column number could not do.
        other.setSelectSql("SELECT REGDATE, HP, CUSTNAME FROM TB_CUSTOMER");
        other.open();
        DbGrid narrow(other);
        narrow.restoreLayout(IniFile(ini.fileName()), "MAINCUSTLIST");
        QCOMPARE(narrow.titles().sectionSize(narrow.columnOf("HP")), 177);
        QCOMPARE(narrow.titles().visualIndex(narrow.columnOf("CUSTNAME")), 0);
        QVERIFY(narrow.proxy().sortKeys().isEmpty()); // the sort columns are not in this list
    }

    // Widths given before the rows are there, or changed since, stay when the rows are read again.
    void columnWidthsOutliveAReopen()
    {
        addCustomers(m_db->dm(), 3);
        Dataset list(m_db->dm().trQuery());
        list.setSelectSql("SELECT CUSTOMERIDNO, CUSTNAME, HP FROM TB_CUSTOMER");
        DbGrid grid(list);
        // Set while the list is still closed, so the widths must wait for the fields to arrive
        // with open(). The 30 counts characters, not pixels.
        grid.setColumns({{"CUSTOMERIDNO", "번호", {}, 0}, {"CUSTNAME", "성명", {}, 30}, {"HP", "이동전화", {}, 0}});
        list.open();
        // Thirty characters wide: thirty digits fit.
        const int wide = grid.titles().sectionSize(1);
        QVERIFY(wide >= grid.fontMetrics().horizontalAdvance(QString(30, QLatin1Char('0'))));
        // Stands for a width changed after opening; 177 differs from what the columns were set up
        // with.
        grid.titles().resizeSection(2, 177);
        list.reopen();
        QCOMPARE(grid.titles().sectionSize(1), wide);
        QCOMPARE(grid.titles().sectionSize(2), 177);
        // Closing and opening as two steps must keep the width just as the single reopen() did.
        list.close();
        list.open();
        QCOMPARE(grid.titles().sectionSize(2), 177);
    }

    // What export and print get from a grid: the rows as shown, the columns as shown, the footer.
    void exportAndPrintTakeWhatIsShown()
    {
        // Enough rows for a second printed page. The five multiples of 22 up to 110 have no
        // receivable, so 115 rows are listed.
        addCustomers(m_db->dm(), 120);
        Dataset list(m_db->dm().trQuery());
        list.setSelectSql("SELECT CUSTOMERIDNO, CUSTNAME, MISUPAY FROM TB_CUSTOMER WHERE MISUPAY > 0");
        list.open();
        DbGrid grid(list);
        // The bar in 금액|미수 parts a title into two levels; in the CSV file, which has one title
        // line, a space takes its place.
        grid.setColumns({{"CUSTOMERIDNO", "일련번호"}, {"CUSTNAME", "고객성명"}, {"MISUPAY", "금액|미수"}});
        grid.setFooter({{0, "CUSTOMERIDNO", FooterCell::Kind::Text, QStringLiteral("합계")},
                        {0, "MISUPAY", FooterCell::Kind::Sum, {}}});
        grid.proxy().toggleSort(grid.columnOf("CUSTOMERIDNO"), false);
        grid.proxy().toggleSort(grid.columnOf("CUSTOMERIDNO"), false); // descending
        const reports::ReportTable table = grid.reportTable(QStringLiteral("미수 고객 현황"));
        // Runs only when the variable is set. The filter row is hidden again afterwards, so the
        // checks below meet the same grid either way.
        if (qEnvironmentVariableIsSet("KELVO_RENDER_DIR")) { // to look at it
            grid.setFilterRowVisible(true);
            grid.resize(520, 300);
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            grid.grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/grid.png");
            grid.setFilterRowVisible(false);
        }

        QTemporaryDir dir;
        const QString csv = dir.filePath("list.csv");
        QVERIFY(reports::exportTable(table, reports::ExportKind::Csv, csv));
        QString error;
        // Python's csv module reads the file independently of the exporter. The utf-8-sig encoding
        // drops a leading byte order mark, which would otherwise stick to the first title. The
        // script prints the row count, the titles, the first row's number and the last row.
        const QByteArray read = runDebianPython(
            "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
            "print(len(rows)); print('|'.join(rows[0])); print(rows[1][0]); print('|'.join(rows[-1]))",
            {csv}, &error);
        const QStringList lines = QString::fromUtf8(read).split('\n');
        // Too few lines mean that the script failed. Its error is then reported, and the indexes
        // below stay in range.
        QVERIFY2(lines.size() >= 4, qPrintable(error));
        // The two extra rows are the titles and the footer: 115 customers make 117 rows.
        QCOMPARE(lines[0].toInt(), grid.model()->rowCount() + 2);
        QCOMPARE(lines[1], QStringLiteral("일련번호|고객성명|금액 미수"));
        QCOMPARE(lines[2], cell(grid, 0, "CUSTOMERIDNO"));
        // The name column has no footer cell, which leaves the gap between the two bars.
        QCOMPARE(lines[3], QStringLiteral("합계||") + grid.footer().text(0, grid.columnOf("MISUPAY")));

        const QString pdf = dir.filePath("list.pdf");
        {
            // The writer lives in a block of its own so that it has let go of the file before
            // pdftotext opens it.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QVERIFY(reports::printTable(table, reports::PrintOptions(), writer) >= 2);
        }
        QProcess text;
        // The option -layout keeps the cells of a line together, and the final dash sends the text
        // to standard output. If the tool cannot be started, waitForFinished() returns false and
        // the test fails there.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(printed.contains(QStringLiteral("미수 고객 현황")));
        QVERIFY(printed.contains(QStringLiteral("출력일 : ") + QDate::currentDate().toString("yyyy-MM-dd")));
        QVERIFY(printed.contains(QStringLiteral("Page. 2")));
        // Looks for each row's amount somewhere in the text, so rows on later pages count as well;
        // the order is not checked.
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            QVERIFY2(printed.contains(cell(grid, r, "MISUPAY")), qPrintable(cell(grid, r, "MISUPAY")));
    }
    // Placed as Designer places it, given its dataset later, and left standing when the dataset goes
    // first: the grid and the controls bound to it show nothing and store nothing.
    void aGridTakesItsDatasetLaterAndOutlivesIt()
    {
        addCustomers(m_db->dm(), 6);
        DbGrid grid;
        grid.setColumns({{"CUSTOMERIDNO", "번호"}, {"MISUPAY", "미수금"}});
        grid.setFooter({{0, "MISUPAY", FooterCell::Kind::Sum, {}}});
        QCOMPARE(grid.model()->rowCount(), 0);
        // Searching a grid without a dataset must simply find nothing.
        QVERIFY(!grid.find("1"));

        // Made on the heap so that the test can delete it while the grid and the controls still
        // exist.
        auto *list = new Dataset(m_db->dm().trQuery());
        list->setSelectSql("SELECT CUSTOMERIDNO, CUSTNAME, MISUPAY FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO");
        list->open();
        grid.setDataset(list);
        QCOMPARE(grid.dataset(), list);
        QCOMPARE(grid.model()->rowCount(), 6);
        // Titles and footer were set before there was a dataset and must take effect now. MISUPAY
        // is the third field of the statement but column 1 of the grid, because setColumns() named
        // just two fields.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("미수금"));
        const Currency sum = sql::scalar(m_db->dm().Database(), "SELECT SUM(MISUPAY) FROM TB_CUSTOMER").value<Currency>();
        QCOMPARE(grid.footer().text(0, grid.columnOf("MISUPAY")), data::display::formatNumber(sum, ","));
        QVERIFY(list->locate("CUSTOMERIDNO", 4));
        QCOMPARE(cell(grid, grid.currentIndex().row(), "CUSTOMERIDNO"), QStringLiteral("4"));

        DbEdit name(*list, "CUSTNAME");
        DbCheckBox flag;
        flag.bind(*list, "CUSTOMERIDNO");
        // Customer 4 was located above, and 4 % 3 is 1.
        QCOMPARE(name.text(), QStringLiteral("고객1"));
        // From here on the grid, the edit and the check box refer to a dataset that is gone; they
        // must have noticed its end by themselves.
        delete list;
        QVERIFY(!grid.dataset());
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(grid.model()->columnCount(), 0);
        QVERIFY(!grid.find("1"));
        QVERIFY(grid.reportTable(QStringLiteral("목록")).columns.isEmpty());
        // Typing into what is left reaches no dataset.
        QTest::keyClicks(&name, "x");
        // Nothing is compared after the key and the click: both calls just have to return without
        // touching the deleted dataset.
        flag.click();
    }
};

// Makes the application object and runs the private slots. The .moc file is included below because
// a class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
