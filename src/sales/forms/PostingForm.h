#pragma once

#include "AppPaths.h"
#include "LedgerRecords.h"
#include "Receipt.h"

#include <QDialog>
#include <functional>

class CardTerminal;
class FieldKeys;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class TNumFloatEdit;
class TDm;

namespace sales {
class Ledger;
}

// What the sales, payment and deposit forms share: the customer and payment records the dispatcher
// hands them, the posting with its receipt and card write, and what happens when they close.
//
// After a committed posting the form always closes with OK, once any receipt or card error has been
// shown: a form left open would post the same sale again at the next press of a payment button.
class PostingForm : public QDialog
{
    Q_OBJECT

public:
    TCustInfo CustInfo;
    TPayInfo PayInfo;

    using ReceiptPrinter = std::function<void(const TPrnInfo &info, const QString &goodsName)>;
    // By default the receipt printer of the device settings.
    void setReceiptPrinter(ReceiptPrinter printer) { m_printReceipt = std::move(printer); }
    // Offered when the receipt printer is missing; by default a print preview of the receipt.
    void setReceiptPreview(ReceiptPrinter preview) { m_previewReceipt = std::move(preview); }

    // Shows the ledger row to be edited and keeps its stored values for the edit.
    virtual void prepareEdit(const sales::LedgerEntry &row);

protected:
    // terminal may be null: no card terminal.
    PostingForm(TDm &dm, const core::AppPaths &paths, CardTerminal *terminal, QWidget *parent);

    // The widgets every one of these forms has, once its layout is set up.
    void setCommonWidgets(QDateEdit *edtDate, QCheckBox *chkPrn);
    // Where the form shows, read-only, whom it posts for: name, card number, points and receivable.
    struct CustomerWidgets
    {
        QLineEdit *name;
        QLineEdit *cardNo;
        QLineEdit *bonusPoint;
        QLineEdit *misuPay;
        bool negativeInParentheses;
    };
    void setCustomerWidgets(const CustomerWidgets &widgets) { m_customer = widgets; }

    // Stores PayInfo through the ledger (InsertX or UpdateX); an edit also takes back into PayInfo the
    // points the row holds afterwards.
    virtual void postToLedger(sales::Ledger &ledger, bool newCardIn) = 0;
    // SGJONG of the form's rows, and the goods line of its receipt.
    virtual QString rowKind() const = 0;
    virtual QString receiptGoodsName() const = 0;

    // Computes PayInfo with `payment`; refuses an empty new posting; posts; prints the receipt when
    // asked; writes the card; closes with OK. A refused computation or posting shows why and leaves the
    // form open with its fields as they were.
    void ApplyPayment(const std::function<TPayInfo()> &payment);
    // Points beyond the balance are spent only when the operator says so. An edit's own row is counted
    // back in: what it spent and earned is part of the balance the form opened with.
    core::Currency spendableBalance() const;
    bool confirmPointsBeyondBalance(core::Currency points);
    QDate chosenDate() const;
    static core::Currency amount(const TNumFloatEdit *field);

    virtual void FormShow();
    virtual void FormClose();

    // Enter moves on from these fields; in text fields Up and Down move as well (numeric fields do that
    // themselves).
    void moveOnEnter(const QList<QWidget *> &fields);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    TDm &m_dm;
    core::AppPaths m_paths;
    CardTerminal *m_terminal;

private:
    void PrintReceipt();
    void WriteCardInfo();
    QDateTime postingDateTime() const;
    void showCustomer();

    QDateEdit *m_edtDate = nullptr;
    QCheckBox *m_chkPrn = nullptr;
    CustomerWidgets m_customer {};
    ReceiptPrinter m_printReceipt;
    ReceiptPrinter m_previewReceipt;
    FieldKeys *m_keys;
    bool m_closed = false;
};
