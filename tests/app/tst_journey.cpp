#include "ApplicationSetup.h"
#include "DbGrid.h"
#include "DialogHook.h"
#include "FormTest.h"
#include "LedgerCheck.h"
#include "MessageBox.h"
#include "NumEdit.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TFrmCustInpay.h"
#include "TFrmCustPrepaidInpay.h"
#include "TFrmCustomInfo.h"
#include "TFrmGoodsReport.h"
#include "TFrmLocalBakup.h"
#include "TFrmLogIn.h"
#include "TFrmMain.h"
#include "TFrmPointRate.h"
#include "TFrmSimpleSales.h"
#include "TestFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using core::Currency;
using core::logInInfo;

namespace {

// What the operator types into the widget with the focus; Korean arrives from the input method.
void type(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            qFatal("nothing has the focus to type \"%s\" into", qPrintable(text));
        if (ch.unicode() < 0x80) {
            QTest::keyClick(target, ch.toLatin1());
            continue;
        }
        QInputMethodEvent composed;
        composed.setCommitString(ch);
        QApplication::sendEvent(target, &composed);
    }
}

void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// A click into the field, everything in it selected, then the new text typed over it.
void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *line = field->findChild<QLineEdit *>())
        line->selectAll();
    type(text);
}

// The date typed into a date field as the operator types it: a click at its start, then the digits and
// dashes.
void typeDate(QDateEdit *edit, const QDate &date)
{
    QLineEdit *text = edit->findChild<QLineEdit *>();
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
    type(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// A modal window the code under test opened, made the active one so that it takes the typing.
void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s did not become active", window->metaObject()->className());
}

void click(QWidget *parent, const char *button)
{
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// Every text the operator was shown in a window's title, and on the buttons and labels of a dialog, as it
// was when the window appeared.
class ShownTexts : public QObject
{
public:
    ShownTexts() { qApp->installEventFilter(this); }
    ~ShownTexts() override { qApp->removeEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow()) {
                const QString of = QString::fromLatin1(w->metaObject()->className());
                texts << of + QStringLiteral(" title: ") + w->windowTitle();
                if (qobject_cast<QDialog *>(w)) {
                    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                        texts << of + QStringLiteral(" button: ") + b->text();
                    for (QLabel *l : w->findChildren<QLabel *>())
                        texts << of + QStringLiteral(" label: ") + l->text();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// English is a word of three or more Latin letters with a small letter in it ("Cancel", "Save As",
// "cannot update erased record"). Not English: acronyms in capitals that the program's own texts use as
// names ("FTP", "VIP", "CSV"), file paths and names (anything with a slash, or a dot between letters),
// and a label's rich-text markup.
QString englishIn(const QString &text)
{
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    rest.remove(QRegularExpression(QStringLiteral("\\S*[/\\\\]\\S*|\\S*\\w\\.\\w\\S*")));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const QString found = it.next().captured();
        if (found != found.toUpper())
            return found;
    }
    return {};
}

// A CSV line as the export writes it (fields quoted only when they hold a comma, quote or break).
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// The rows of a CSV export, titles first.
QList<QStringList> csvRows(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << csvFields(line);
    return rows;
}

Currency money(const QString &text)
{
    Currency c;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    if (plain.startsWith(QLatin1Char('(')) && plain.endsWith(QLatin1Char(')')))
        plain = QLatin1Char('-') + plain.mid(1, plain.size() - 2);
    if (!Currency::parse(plain, &c))
        return Currency::fromWhole(-999999999);
    return c;
}

} // namespace

// One working day at the counter, through the real windows: login, rates, a new customer, postings,
// corrections, the sales report, a backup and its restore; the books must agree at the end.
class TestJourney : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartedDataModule> m_db;
    std::unique_ptr<TFrmMain> m_window;
    QTemporaryDir m_out;
    int m_custNo = 0;

    TDm &dm() { return m_db->dm(); }

    // The customer's ledger rows, oldest first, as "kind date sale cash card etc used owed earned".
    QStringList ledgerRows()
    {
        QStringList out;
        for (const QVariantMap &r : sql::rows(dm().Database(),
                                              "SELECT * FROM TB_SALES WHERE SCUSTIDNO = ? ORDER BY SALESIDNO",
                                              {m_custNo})) {
            QStringList line {r.value("SGJONG").toString(),
                              r.value("SDATETIME").toDateTime().date().toString(Qt::ISODate)};
            for (const char *c : {"SSALEPAY", "SCASHPAY", "SCARDPAY", "SETCPAY", "SUSEPOINT", "SMIPAY", "SBONUSPOINT"})
                line << r.value(c).value<Currency>().toString();
            out << line.join(QLatin1Char(' '));
        }
        return out;
    }

    // "TOTAMOUNT MISUPAY BONUSPOINT ORDCNT" as stored.
    QString storedTotals()
    {
        const QVariantMap c
            = sql::rows(dm().Database(), "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {m_custNo}).value(0);
        return QStringList {c.value("TOTAMOUNT").value<Currency>().toString(),
                            c.value("MISUPAY").value<Currency>().toString(),
                            c.value("BONUSPOINT").value<Currency>().toString(), c.value("ORDCNT").toString()}
            .join(QLatin1Char(' '));
    }

    // The same four as the customer grid shows them on its current row.
    QString gridTotals()
    {
        auto *grid = m_window->findChild<DbGrid *>("DBGridCust");
        const int row = grid->currentIndex().row();
        QStringList shown;
        for (const char *field : {"TOTAMOUNT", "MISUPAY", "BONUSPOINT", "ORDCNT"}) {
            const int column = grid->columnOf(QLatin1String(field));
            shown << (row < 0 || column < 0 ? QStringLiteral("?")
                                            : grid->model()->index(row, column).data().toString());
        }
        return shown.join(QLatin1Char(' '));
    }

    // Selects the ledger row by a click on it in the ledger grid.
    void clickLedgerRow(int salesIdno)
    {
        auto *grid = m_window->findChild<DbGrid *>("DBGridSales");
        const int row = grid->dataset()->findRow(QStringLiteral("SALESIDNO"), salesIdno);
        if (row < 0)
            qFatal("the ledger does not hold row %d", salesIdno);
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const QModelIndex index = grid->proxy().mapFromSource(grid->datasetModel().index(row, column));
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    void fromLedgerMenu(const char *action)
    {
        QAction *a = m_window->findChild<QAction *>(QLatin1String(action));
        emit qobject_cast<QMenu *>(a->parent())->aboutToShow();
        a->trigger();
    }

    int lastSalesIdno()
    {
        return sql::scalar(dm().Database(), "SELECT MAX(SALESIDNO) FROM TB_SALES WHERE SCUSTIDNO = ?", {m_custNo})
            .toInt();
    }

    // A sale of the given amount paid in cash from the sales form on today's date.
    void cashSale(const QString &goods, const QString &amount)
    {
        DialogHook<TFrmSimpleSales> sale([goods, amount](TFrmSimpleSales *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtGoodsName"), goods);
            typeInto(child<QWidget>(form, "edtSimplePay"), amount);
            click(form, "btnCashPay");
        });
        click(m_window.get(), "btnSales");
        QVERIFY(sale.fired());
    }

private slots:
    void initTestCase() { setUpApplication(); }

    void aDayAtTheCounter()
    {
        m_db = std::make_unique<StartedDataModule>();
        ShownTexts shown;
        MessageBox::Script boxes;
        const QDate today = QDate::currentDate();
        const QDate saleDay = today.addDays(-10);

        // Login: the first start's master with the initial password of the installation.
        m_window = std::make_unique<TFrmMain>(dm(), m_db->folder.paths());
        QString offered;
        DialogHook<TFrmLogIn> login([&offered](TFrmLogIn *form) {
            activate(form);
            offered = child<QComboBox>(form, "edtUser")->currentText();
            typeInto(child<QLineEdit>(form, "edtPasswd"), QStringLiteral("0000"));
            click(form, "btnOk");
        });
        QVERIFY(m_window->DoLogin());
        QVERIFY(login.fired());
        QCOMPARE(offered, QStringLiteral("마스터"));
        QCOMPARE(logInInfo().FLevel, 1);
        dm().GetUserInfo();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // Silver rates: 5 % for cash (the first opening's default), 2 % for card, 1 % for other means.
        DialogHook<TFrmPointRate> rates([](TFrmPointRate *form) {
            activate(form);
            typeInto(child<QWidget>(form, "DBEdit2"), QStringLiteral("2"));
            typeInto(child<QWidget>(form, "DBEdit3"), QStringLiteral("1"));
            click(form, "btnOk");
        });
        m_window->findChild<QAction *>("MenuPointRate")->trigger();
        QVERIFY(rates.fired());

        // A new customer: the name asked first, then the record with a mobile number and a new card.
        DialogHook<QInputDialog> name([](QInputDialog *ask) {
            activate(ask);
            typeInto(ask->findChild<QLineEdit *>(), QStringLiteral("한가람"));
            ask->accept();
        });
        DialogHook<TFrmCustomInfo> record([](TFrmCustomInfo *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtHp"), QStringLiteral("01098765432"));
            click(form, "btnNewCardNo");
            click(form, "btnok");
        });
        click(m_window.get(), "btnCustAdd");
        QVERIFY(name.fired());
        QVERIFY(record.fired());
        QCOMPARE(dm().dtCustomer().value("CUSTNAME").toString(), QStringLiteral("한가람"));
        m_custNo = dm().dtCustomer().value("CUSTOMERIDNO").toInt();
        QVERIFY(m_custNo > 0);
        QCOMPARE(storedTotals(), QStringLiteral("0 0 0 0"));

        // A sale ten days ago, typed as the date: 50,000 split into 10,000 by card, 20,000 in cash and
        // 20,000 owed, each amount proposed at Enter and typed over.
        QDate dateShown;
        DialogHook<TFrmSimpleSales> firstSale([&](TFrmSimpleSales *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtGoodsName"), QStringLiteral("원두 1kg"));
            typeDate(child<QDateEdit>(form, "edtDate"), saleDay);
            typeInto(child<QWidget>(form, "edtSimplePay"), QStringLiteral("50000"));
            dateShown = child<QDateEdit>(form, "edtDate")->date();
            click(form, "btnComplexPay");
            press(Qt::Key_Return); // no points used
            type(QStringLiteral("10000"));
            press(Qt::Key_Return);
            type(QStringLiteral("20000"));
            press(Qt::Key_Return); // the rest, 20,000, proposed as owed
            press(Qt::Key_Return);
            click(form, "btnpay");
        });
        click(m_window.get(), "btnSales");
        QVERIFY(firstSale.fired());
        QCOMPARE(dateShown, saleDay);

        // The receivable paid down by 5,000 by card and 5,000 in cash.
        DialogHook<TFrmCustInpay> payment([](TFrmCustInpay *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtCardpay"), QStringLiteral("5000"));
            press(Qt::Key_Return);
            type(QStringLiteral("5000"));
            click(form, "btnpay");
        });
        click(m_window.get(), "btnInpay");
        QVERIFY(payment.fired());

        // A deposit of 30,000 in cash.
        DialogHook<TFrmCustPrepaidInpay> deposit([](TFrmCustPrepaidInpay *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtCashpay"), QStringLiteral("30000"));
            click(form, "btnpay");
        });
        click(m_window.get(), "btnPrePaid");
        QVERIFY(deposit.fired());

        // Two sales of today; the first is corrected from 12,000 to 16,000, the second deleted.
        cashSale(QStringLiteral("머그컵"), QStringLiteral("12000"));
        const int corrected = lastSalesIdno();
        cashSale(QStringLiteral("잘못 찍은 판매"), QStringLiteral("7000"));
        const int mistaken = lastSalesIdno();

        clickLedgerRow(corrected);
        QCOMPARE(dm().dtSales().value("SALESIDNO").toInt(), corrected);
        DialogHook<TFrmSimpleSales> correction([](TFrmSimpleSales *form) {
            activate(form);
            typeInto(child<QWidget>(form, "edtSimplePay"), QStringLiteral("16000"));
            click(form, "btnCashPay");
        });
        fromLedgerMenu("MenuEditSales");
        QVERIFY(correction.fired());
        QCOMPARE(dm().dtSales().value("SALESIDNO").toInt(), corrected);

        clickLedgerRow(mistaken);
        boxes.answer(QMessageBox::Yes);
        fromLedgerMenu("MenuDeleteSales");
        QCOMPARE(sql::scalar(dm().Database(), "SELECT COUNT(*) FROM TB_SALES WHERE SALESIDNO = ?", {mistaken}).toInt(),
                 0);

        // By hand: cash earns 5 %, card 2 %, a deposit one point per won, what is owed nothing.
        const QString day = saleDay.toString(Qt::ISODate), now = today.toString(Qt::ISODate);
        const QStringList expectedRows {
            QStringLiteral("판매 %1 50000 20000 10000 0 0 20000 1200").arg(day), // 1,000 + 200
            QStringLiteral("입금 %1 0 5000 5000 0 0 -10000 350").arg(now),       // 250 + 100
            QStringLiteral("선불 %1 0 30000 0 0 0 0 30000").arg(now),
            QStringLiteral("판매 %1 16000 16000 0 0 0 0 800").arg(now),
        };
        QCOMPARE(ledgerRows(), expectedRows);
        const QString expectedTotals = QStringLiteral("66000 10000 32350 2");
        QCOMPARE(storedTotals(), expectedTotals);

        // The sales report over the period: the row-by-row list and the daily sums, saved as CSV.
        const QString rowsFile = m_out.filePath("rows"), daysFile = m_out.filePath("days");
        bool bothSaved = false;
        DialogHook<TFrmGoodsReport> report([&](TFrmGoodsReport *form) {
            activate(form);
            auto *from = child<QDateEdit>(form, "sDate");
            typeDate(from, saleDay);
            child<QDateEdit>(form, "eDate")->setFocus();
            auto *chooser = child<QComboBox>(form, "repMenu");
            chooser->setCurrentIndex(0);
            struct Save : DialogHook<QFileDialog>
            {
                explicit Save(const QString &file)
                    : DialogHook<QFileDialog>([file](QFileDialog *dialog) {
                        dialog->selectNameFilter(dialog->nameFilters().at(1)); // CSV
                        dialog->selectFile(file);
                        static_cast<QDialog *>(dialog)->accept();
                    })
                {
                }
            };
            {
                Save save(rowsFile);
                click(form, "btnSave");
                bothSaved = save.fired();
            }
            chooser->setCurrentIndex(1);
            {
                Save save(daysFile);
                click(form, "btnSave");
                bothSaved = bothSaved && save.fired();
            }
            click(form, "btnClose");
        });
        m_window->findChild<QAction *>("MenuGoodsReport")->trigger();
        QVERIFY(report.fired());
        QVERIFY(bothSaved);

        const QList<QStringList> listed = csvRows(rowsFile + ".csv");
        QVERIFY(!listed.isEmpty());
        const int idAt = int(listed[0].indexOf(QStringLiteral("일련번호"))),
                  nameAt = int(listed[0].indexOf(QStringLiteral("고객성명"))),
                  saleAt = int(listed[0].indexOf(QStringLiteral("판매금액")));
        QVERIFY(idAt >= 0 && nameAt >= 0 && saleAt >= 0);
        QStringList exported;
        Currency exportedSales;
        for (const QStringList &r : listed.mid(1)) {
            exported << r.value(idAt);
            QCOMPARE(r.value(nameAt), QStringLiteral("한가람"));
            exportedSales += money(r.value(saleAt));
        }
        QStringList ledgerIds;
        for (const QVariantMap &r : sql::rows(dm().Database(), "SELECT SALESIDNO FROM TB_SALES WHERE SCUSTIDNO = ?",
                                              {m_custNo}))
            ledgerIds << r.value("SALESIDNO").toString();
        exported.sort();
        ledgerIds.sort();
        QCOMPARE(exported, ledgerIds);
        QCOMPARE(exportedSales, Currency::fromWhole(66000));

        // The daily list's footer sums every day; they are the ledger's sums, and the customer's totals.
        const QList<QStringList> days = csvRows(daysFile + ".csv");
        QVERIFY(days.size() >= 2);
        const QStringList titles = days.first(), footer = days.last();
        QVERIFY2(footer.contains(QStringLiteral("합계")), qPrintable(footer.join(QLatin1Char(','))));
        const QVariantMap sums = sql::rows(dm().Database(),
                                           "SELECT SUM(SSALEPAY) AS SALE, SUM(SMIPAY) AS MI, "
                                           "SUM(SBONUSPOINT) - SUM(SUSEPOINT) AS POINTS FROM TB_SALES")
                                     .value(0);
        const auto footerSum = [&](const char *title) {
            return money(footer.value(titles.indexOf(QString::fromUtf8(title))));
        };
        QCOMPARE(footerSum("판매합계"), sums.value("SALE").value<Currency>());
        QCOMPARE(footerSum("미수합계"), sums.value("MI").value<Currency>());
        QCOMPARE(footerSum("적립합계") - footerSum("적립사용합계"), sums.value("POINTS").value<Currency>());
        QCOMPARE(footerSum("판매합계"), Currency::fromWhole(66000));
        QCOMPARE(footerSum("미수합계"), Currency::fromWhole(10000));
        QCOMPARE(footerSum("적립합계") - footerSum("적립사용합계"), Currency::fromWhole(32350));

        // A backup: the window makes it as it opens (자동 백업 실행 is ticked at first), "종료" closes it.
        QString backupFolder;
        QStringList archivesAfterBackup;
        const auto archivesIn = [](const QString &folder) {
            return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
        };
        DialogHook<TFrmLocalBakup> backup([&](TFrmLocalBakup *form) {
            backupFolder = child<QLineEdit>(form, "edtPath")->text();
            if (!QTest::qWaitFor([&] { return !archivesIn(backupFolder).isEmpty(); }, 20000))
                qWarning("no archive was made");
            archivesAfterBackup = archivesIn(backupFolder);
            click(form, "btnBackup");
        });
        m_window->findChild<QAction *>("MenuBackup")->trigger();
        QVERIFY(backup.fired());
        QCOMPARE(archivesAfterBackup.size(), 1);
        const QString archive = QDir(backupFolder).filePath(archivesAfterBackup.first());
        const QStringList rowsOfBackup = ledgerRows();
        const QString totalsOfBackup = storedTotals();

        // One more sale after it, then the archive restored from the same window.
        cashSale(QStringLiteral("백업 뒤의 판매"), QStringLiteral("9000"));
        QCOMPARE(ledgerRows().size(), rowsOfBackup.size() + 1);
        // Archives are named by the second; the next opening backs up again and must not overwrite the
        // one to restore.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archive).completeBaseName()
                                     != QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss")),
                                 3000);

        bool restoreChosen = false;
        bool secondBackupMade = false;
        QStringList archivesBeforeRestore;
        DialogHook<TFrmLocalBakup> restoring([&](TFrmLocalBakup *form) {
            secondBackupMade = QTest::qWaitFor([&] { return archivesIn(backupFolder).size() == 2; }, 20000);
            archivesBeforeRestore = archivesIn(backupFolder);
            DialogHook<QFileDialog> chooser([&](QFileDialog *dialog) {
                dialog->selectFile(archive);
                static_cast<QDialog *>(dialog)->accept();
            });
            boxes.answer(QMessageBox::Yes);
            click(form, "btnRestore");
            restoreChosen = chooser.fired();
            click(form, "btnBackup");
        });
        m_window->findChild<QAction *>("MenuBackup")->trigger();
        QVERIFY(restoring.fired());
        QCOMPARE(archivesBeforeRestore.size(), 2);
        QVERIFY(secondBackupMade);
        QVERIFY(restoreChosen);
        QVERIFY(dm().connected());
        QCOMPARE(ledgerRows(), rowsOfBackup);
        QCOMPARE(storedTotals(), totalsOfBackup);

        // The books agree: the program's own check, the hand-computed figures, and the screen.
        const sales::LedgerCheck check = sales::checkLedger(dm().Database());
        QVERIFY2(check.clean(), qPrintable(sales::describe(check).join(QLatin1Char('\n'))));
        QCOMPARE(storedTotals(), expectedTotals);
        QVERIFY(dm().dtCustomer().locate(QStringLiteral("CUSTOMERIDNO"), m_custNo));
        QCoreApplication::processEvents();
        QCOMPARE(gridTotals(), QStringLiteral("66,000 10,000 32,350 2"));
        keepRendering(*m_window, "journey-counter.png");

        // Every box the journey showed, with what each said; none in English.
        QStringList said;
        for (const MessageBox::Script::Shown &b : boxes.shown())
            said << QStringLiteral("box: ") + b.caption << QStringLiteral("box: ") + b.text;
        said << shown.texts;
        QStringList english;
        for (const QString &text : said)
            if (!englishIn(text.section(QLatin1String(": "), 1, -1)).isEmpty())
                english << text;
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1String("\n"))));
        // The boxes a clean day shows: the deletion's question and the restore's question and report.
        QStringList captions;
        for (const MessageBox::Script::Shown &b : boxes.shown())
            captions << b.caption;
        QCOMPARE(captions, (QStringList {"삭제 확인", "데이터 복원", "데이터 복원"}));

        m_window.reset();
        m_db.reset();
    }
};

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
