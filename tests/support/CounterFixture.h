#pragma once

#include "CardTerminal.h"
#include "CustomerHandOver.h"
#include "FormTest.h"
#include "MessageBox.h"
#include "NumEdit.h"
#include "Receipt.h"
#include "RunRecords.h"
#include "Sql.h"
#include "TDm.h"
#include "TestFolder.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>

// Header-only fixtures for the counter's posting forms (tests that link kelvo_sales).

// A card terminal that records what the forms ask of it.
class RecordingTerminal : public CardTerminal
{
public:
    bool cardIn = false;
    bool newCard = false;
    std::optional<CardTerminalError> refusal; // thrown by WriteCard
    QStringList calls;

    bool PetCardIN() const override { return cardIn; }
    bool PetNewCardIN() const override { return newCard; }
    void WriteCard(const QString &cardNo, const QString &custName, int issuedCnt, const QDate &date,
                   const QString &gubun, core::Currency salesPay, core::Currency bonusPay,
                   core::Currency bonusJanPay) override
    {
        calls << QStringLiteral("WriteCard %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(cardNo, custName)
                     .arg(issuedCnt)
                     .arg(date.toString(Qt::ISODate), gubun, salesPay.toString(), bonusPay.toString(),
                          bonusJanPay.toString());
        cardIn = newCard = false;
        if (refusal)
            throw *refusal;
    }
    void ExitCard() override
    {
        calls << QStringLiteral("ExitCard");
        cardIn = newCard = false;
    }
};

// A started program with point rates and one customer selected in the customer list, as the
// dispatcher finds it before it opens a posting form. Silver rates: cash 5 %, card 2 %, other 1 %.
class Counter
{
public:
    StartedDataModule started;
    int custNo = 7;

    explicit Counter(qint64 bonusPoint = 20000, qint64 misuPay = 0)
    {
        core::logInInfo().FUserName = QStringLiteral("김점원");
        exec("INSERT INTO TB_POINTRATE VALUES (1, 5, 2, 1, 6, 3, 2, 7, 4, 3, 8, 5, 4)");
        exec("INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPNAME, CARDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
             "ORDCNT, ISSUEDCNT, REGDATE, LASTORDER) VALUES (?, '실버', '0000042', '김영희', 100000, ?, ?, 3, 2, "
             "'2024-01-02', '2024-03-01')",
             {custNo, misuPay, bonusPoint});
        dm().dtPointRate().open();
        dm().reopenCustomerAndLedger();
    }

    TDm &dm() { return started.dm(); }
    const core::AppPaths &paths() const { return started.folder.paths(); }
    void exec(const QString &statement, const QVariantList &params = {})
    {
        sql::exec(started.dm().Database(), statement, params);
    }

    // What the dispatcher hands a form for the selected customer.
    TCustInfo custInfo()
    {
        dm().reopenCustomerAndLedger();
        dm().dtCustomer().locate(QStringLiteral("CUSTOMERIDNO"), custNo);
        return sales::custInfoOf(dm().dtCustomer(), dm().dtPointRate());
    }
    // The ledger row the main window has selected, as an edit form is prepared from it.
    sales::LedgerEntry ledgerEntry(int salesIdno)
    {
        custInfo();
        dm().dtSales().locate(QStringLiteral("SALESIDNO"), salesIdno);
        return sales::ledgerEntryOf(dm().dtSales());
    }

    // "sale cash card etc use mi bonus" of each of the customer's rows, oldest first.
    QStringList rows()
    {
        QStringList out;
        for (const QVariantMap &r :
             sql::rows(dm().Database(), "SELECT * FROM TB_SALES WHERE SCUSTIDNO = ? ORDER BY SALESIDNO", {custNo})) {
            QStringList amounts;
            for (const char *c : {"SSALEPAY", "SCASHPAY", "SCARDPAY", "SETCPAY", "SUSEPOINT", "SMIPAY", "SBONUSPOINT"})
                amounts << r.value(c).value<core::Currency>().toString();
            out << amounts.join(QLatin1Char(' '));
        }
        return out;
    }
    int lastSalesIdno()
    {
        return sql::scalar(dm().Database(), "SELECT MAX(SALESIDNO) FROM TB_SALES WHERE SCUSTIDNO = ?", {custNo})
            .toInt();
    }
    QVariantMap lastRow()
    {
        return sql::rows(dm().Database(), "SELECT * FROM TB_SALES WHERE SALESIDNO = ?", {lastSalesIdno()}).value(0);
    }
    // "TOTAMOUNT MISUPAY BONUSPOINT ORDCNT ISSUEDCNT".
    QString totals()
    {
        const QVariantMap c
            = sql::rows(dm().Database(), "SELECT * FROM TB_CUSTOMER WHERE CUSTOMERIDNO = ?", {custNo}).value(0);
        return QStringList {c.value("TOTAMOUNT").value<core::Currency>().toString(),
                            c.value("MISUPAY").value<core::Currency>().toString(),
                            c.value("BONUSPOINT").value<core::Currency>().toString(), c.value("ORDCNT").toString(),
                            c.value("ISSUEDCNT").toString()}
            .join(QLatin1Char(' '));
    }
};

struct PrintedReceipt
{
    TPrnInfo info;
    QString goodsName;
};

// A posting form for the counter's customer, as the dispatcher opens it, driven as the operator would.
template <typename Form>
struct PostingFormDriver
{
    RecordingTerminal terminal;
    QList<PrintedReceipt> receipts;
    std::unique_ptr<Form> form;

    explicit PostingFormDriver(Counter &counter, bool withTerminal = true)
        : form(std::make_unique<Form>(counter.dm(), counter.paths(), withTerminal ? &terminal : nullptr))
    {
        form->CustInfo = counter.custInfo();
        form->setReceiptPrinter([this](const TPrnInfo &info, const QString &goods) {
            receipts << PrintedReceipt {info, goods};
        });
    }

    void show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T = QWidget>
    T *w(const char *name) const
    {
        T *widget = form->template findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    TNumFloatEdit *num(const char *name) const { return w<TNumFloatEdit>(name); }
    QString focus() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // What the operator types into the field that has the focus; Korean arrives from the input method.
    void type(const QString &text) const
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
                continue;
            }
            QInputMethodEvent composed;
            composed.setCommitString(ch);
            QApplication::sendEvent(QApplication::focusWidget(), &composed);
        }
    }
    void press(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }
    void click(const char *button) const { QTest::mouseClick(w<QPushButton>(button), Qt::LeftButton); }
};

// The captions of the message boxes shown, in order.
inline QStringList captions(const MessageBox::Script &boxes)
{
    QStringList out;
    for (const auto &b : boxes.shown())
        out << b.caption;
    return out;
}
