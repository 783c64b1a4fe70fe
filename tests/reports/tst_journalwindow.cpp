/*
 * Builds a small sales history in a fresh database and checks what the journal window makes of it.
 * Before each test function and each data row, two operators post, delete and edit sales and one
 * types a points total, which leaves journal entries 1 to 6. One test sets the filter widgets,
 * clicks search and compares the grid's rows; the other opens the second tab and compares the
 * sums. Expected rows name the entry numbers, so adding, dropping or reordering a step in the
 * setup changes both tests' expectations.
 */
#include "Customers.h"
#include "DbGrid.h"
#include "FormTest.h"
#include "Journal.h"
#include "Ledger.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmJournal.h"
#include "TestFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using core::Currency;

// The window "변경 내역": what each filter leaves, newest first, and the sums per operator.
class TestJournalWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_started;
    // Filled by init() from the two inserted customers; they are still 0 while a data function
    // builds its table.
    int m_first = 0, m_second = 0;

    // Valid only between init() and cleanup(), because it dereferences m_started.
    TDm &dm() { return m_started->dm(); }

    // Points used reduce the cash part while the sale total stays whole: sale(6000, 300, 200)
    // gives Salepay 6000, UsePoint 200 and CashPay 5800.
    static TPayInfo sale(qint64 amount, qint64 bonus, qint64 used = 0)
    {
        TPayInfo pay;
        pay.Salepay = Currency::fromWhole(amount);
        pay.CashPay = Currency::fromWhole(amount - used);
        pay.UsePoint = Currency::fromWhole(used);
        pay.BonusPoint = Currency::fromWhole(bonus);
        return pay;
    }

    // The window's entries as "SEQ operator kind customer", in the grid's order.
    static QStringList shown(TFrmJournal &form)
    {
        // Fetch everything before counting, so that the comparison covers the whole result and not
        // just the rows loaded so far.
        form.entries().fetchAll();
        DbGrid *grid = form.findChild<DbGrid *>(QStringLiteral("DBGrid"));
        QStringList rows;
        const QAbstractItemModel *model = grid->model();
        auto cell = [&](int r, const char *field) {
            // Columns are looked up by field name, so rearranging the grid's columns does not
            // disturb the expected text.
            return model->index(r, grid->columnOf(QLatin1String(field))).data().toString();
        };
        for (int r = 0; r < model->rowCount(); ++r)
            rows << QStringList {cell(r, "SEQ"), cell(r, "OPNAME"), cell(r, "KINDNAME"), cell(r, "CUSTNO")}.join(' ');
        return rows;
    }

private slots:
    void init()
    {
        m_started = std::make_unique<StartedDataModule>();
        m_first = sql::addCustomer(dm().Database(), {{"CUSTNAME", QStringLiteral("김영희")}, {"BONUSPOINT", 1000}});
        m_second = sql::addCustomer(dm().Database(), {{"CUSTNAME", QStringLiteral("이철수")}});
        const QDate today = QDate::currentDate();
        // Each ledger is given its operator's name, and that name is what the OPNAME column and
        // the operator filter show for its entries.
        sales::Ledger kim(dm().Database(), QStringLiteral("김점원"));
        sales::Ledger park(dm().Database(), QStringLiteral("박점원"));
        TCustInfo first, second;
        first.CustNo = m_first;
        second.CustNo = m_second;
        kim.InsertSales(first, sale(10000, 500), today, QStringLiteral("커피"), {}, false, false); // 1
        // The sale number is kept so that the next step can delete this very sale. Its entry 2
        // stays in the journal beside the deletion's entry 3.
        const int gone = kim.InsertSales(first, sale(6000, 300, 200), today, {}, {}, false, false); // 2
        sales::LedgerRow row;
        row.SalesIdno = gone;
        kim.DeleteSales(row); // 3
        const int edited = park.InsertSales(second, sale(2000, 100), today, {}, {}, false, false); // 4
        // The edit raises the bonus from 100 to 200 and is tied to the posted sale by SalesIdno.
        // The operator's net award is therefore 200, not 300.
        TPayInfo edit = sale(4000, 200);
        edit.SalesIdno = edited;
        edit.orgGdate = today.toString(Qt::ISODate);
        park.UpdateSales(second, edit, today, {}, {}, false); // 5
        // appendJournal() works inside a transaction supplied by the caller, so this entry needs
        // its own, and the commit makes it visible to the window's queries.
        fb::Transaction tr(dm().Database());
        fb::TransactionScope scope(tr);
        data::JournalEntry typed {data::JournalKind::TotalsTyped, m_first, {}, QStringLiteral("BONUSPOINT 500→5500")};
        typed.pointsTyped = 5000;
        data::appendJournal(tr, typed, QStringLiteral("박점원")); // 6
        scope.commit();
    }
    // Releasing here ends the old data module before init() builds the next one; a plain
    // reassignment would construct the new one while the old still lived.
    void cleanup() { m_started.reset(); }

    void filtersLeaveTheirEntriesNewestFirst_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("kind");
        // Symbolic names are needed because Qt Test runs this data function before init(), when
        // the customer numbers do not exist yet.
        QTest::addColumn<QString>("customer"); // "first", "second" or empty
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all") << ""
                             << ""
                             << "" << QStringList {"6 박점원 누계 직접 입력 1", "5 박점원 거래 수정 2",
                                                   "4 박점원 거래 입력 2",      "3 김점원 거래 삭제 1",
                                                   "2 김점원 거래 입력 1",      "1 김점원 거래 입력 1"};
        // Both operators remain here, since entry 6 was typed for the first customer too.
        QTest::newRow("customer") << ""
                                  << ""
                                  << "first"
                                  << QStringList {"6 박점원 누계 직접 입력 1", "3 김점원 거래 삭제 1",
                                                  "2 김점원 거래 입력 1", "1 김점원 거래 입력 1"};
        QTest::newRow("operator") << "박점원"
                                  << ""
                                  << ""
                                  << QStringList {"6 박점원 누계 직접 입력 1", "5 박점원 거래 수정 2",
                                                  "4 박점원 거래 입력 2"};
        // Entry 2 is still listed although its sale was deleted: the filter goes by the kind of
        // entry, not by the sale's present state.
        QTest::newRow("kind") << ""
                              << "거래 입력"
                              << ""
                              << QStringList {"4 박점원 거래 입력 2", "2 김점원 거래 입력 1", "1 김점원 거래 입력 1"};
        QTest::newRow("all three") << "김점원"
                                   << "거래 삭제"
                                   << "first" << QStringList {"3 김점원 거래 삭제 1"};
        // A name without entries must give an empty list. This needs cbOperator to be editable, as
        // a non-editable combo box ignores text that is not among its items.
        QTest::newRow("nobody") << "도둑"
                                << ""
                                << "" << QStringList {};
    }
    void filtersLeaveTheirEntriesNewestFirst()
    {
        QFETCH(QString, operatorName);
        QFETCH(QString, kind);
        QFETCH(QString, customer);
        QFETCH(QStringList, rows);
        reports::JournalFilter month;
        // The fixture posts its sales today, so the current month is the period that holds them.
        month.period = reports::monthOf(QDate::currentDate());
        TFrmJournal form(dm(), m_started->folder.paths(), month);
        // An empty value leaves the widget at its initial state, which has to mean no restriction
        // for the "all" row to pass.
        if (!operatorName.isEmpty())
            form.findChild<QComboBox *>("cbOperator")->setCurrentText(operatorName);
        if (!kind.isEmpty())
            form.findChild<QComboBox *>("cbKind")->setCurrentText(kind);
        if (!customer.isEmpty())
            form.findChild<QLineEdit *>("edtCustNo")
                ->setText(QString::number(customer == "first" ? m_first : m_second));
        QTest::mouseClick(form.findChild<QPushButton *>("btnSearch"), Qt::LeftButton);
        // Customer numbers of the fixture are 1 and 2 in a fresh database.
        QCOMPARE(m_first, 1);
        QCOMPARE(shown(form), rows);
    }

    // The second tab: per operator the postings, edits and deletions, the points awarded and used
    // (net of edits and deletions), the totals typed and their points.
    void theSecondTabSumsPerOperator()
    {
        reports::JournalFilter month;
        month.period = reports::monthOf(QDate::currentDate());
        TFrmJournal form(dm(), m_started->folder.paths(), month);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QTabWidget *>("pgJournal")->setCurrentIndex(1);
        data::Dataset &sums = form.sums();
        QVERIFY(sums.isOpen());
        sums.fetchAll();
        // Stops the test early if an operator is missing or split over several rows.
        QCOMPARE(sums.rowCount(), 2);
        QStringList got;
        for (int r = 0; r < sums.rowCount(); ++r) {
            QStringList cells;
            for (const char *f :
                 {"OPNAME", "POSTINGS", "EDITS", "DELETIONS", "PAWARDED", "PUSED", "TYPED", "PTYPED", "ENTRIES"})
                cells << sums.value(r, sums.fieldIndex(QLatin1String(f))).toString();
            got << cells.join(' ');
        }
        // Deletions and edits are netted: the first operator has 500 + 300 - 300 = 500 points
        // awarded and 200 - 200 = 0 used, the second 100 + (200 - 100) = 200 awarded. The 5000
        // typed points stay in their own column, and ENTRIES counts all kinds, as in 2 + 0 + 1 + 0
        // = 3.
        QCOMPARE(got, (QStringList {"김점원 2 0 1 500 0 0 0 3", "박점원 1 1 0 200 0 1 5000 3"}));
        // To look at: Korean renders, nothing cut.
        if (!qEnvironmentVariableIsEmpty("KELVO_RENDER_DIR")) {
            // The second tab is still current at this point, so the sums are grabbed first and the
            // list only after the switch to index 0.
            form.grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/journal-sums.png");
            form.findChild<QTabWidget *>("pgJournal")->setCurrentIndex(0);
            form.grab().save(qEnvironmentVariable("KELVO_RENDER_DIR") + "/journal-list.png");
        }
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
