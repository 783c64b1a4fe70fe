/*
 * Takes a deposit paid in advance by cash, card or other means, or the edit of one. It has no
 * field for spending points, so the pay button goes straight to PostingForm::ApplyPayment()
 * without the balance question.
 */
#include "TFrmCustPrepaidInpay.h"

#include "Ledger.h"
#include "Payments.h"
#include "ui_TFrmCustPrepaidInpay.h"

using core::AppPaths;

TFrmCustPrepaidInpay::TFrmCustPrepaidInpay(TDm &dm, const AppPaths &paths, CardTerminal *terminal, QWidget *parent)
    : PostingForm(dm, paths, terminal, parent)
    , ui(std::make_unique<Ui::TFrmCustPrepaidInpay>())
{
    ui->setupUi(this);
    setCommonWidgets(ui->edtDate, ui->chkPrn);
    setCustomerWidgets({ui->dspCustName, ui->dspCardNo, ui->dspBonusPoint, ui->dspMisuPay, true});
    // New deposits start from zero amounts; prepareEdit() replaces them with the row's.
    for (TNumFloatEdit *field : {ui->edtCardpay, ui->edtCashpay, ui->edtEtcPay}) {
        field->setNegativeInParentheses(true);
        field->setValue(0);
    }
    moveOnEnter({ui->edtCardpay, ui->edtCashpay, ui->edtEtcPay, ui->edtBigo});
    connect(ui->btnpay, &QPushButton::clicked, this, &TFrmCustPrepaidInpay::btnpayClick);
    connect(ui->btnPayCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Must stay in this file, where the type that the unique_ptr deletes is complete.
TFrmCustPrepaidInpay::~TFrmCustPrepaidInpay() = default;

void TFrmCustPrepaidInpay::prepareEdit(const sales::LedgerEntry &row)
{
    PostingForm::prepareEdit(row);
    ui->edtBigo->setText(row.memo);
    ui->edtCashpay->setValue(row.CashPay.toLongDouble());
    ui->edtCardpay->setValue(row.CardPay.toLongDouble());
    ui->edtEtcPay->setValue(row.EtcPay.toLongDouble());
}

void TFrmCustPrepaidInpay::btnpayClick()
{
    // The fields are read when ApplyPayment() runs this, inside its try block, so an AppError from
    // the computation is shown and the form stays open.
    ApplyPayment([this] {
        return sales::prepaidPayment(PayInfo, amount(ui->edtCashpay), amount(ui->edtCardpay), amount(ui->edtEtcPay));
    });
}

void TFrmCustPrepaidInpay::postToLedger(sales::Ledger &ledger, bool newCardIn)
{
    if (PayInfo.isEdit)
        PayInfo.BonusPoint = ledger.UpdatePrepaid(CustInfo, PayInfo, chosenDate(), ui->edtBigo->text(), newCardIn);
    else
        ledger.InsertPrepaid(CustInfo, PayInfo, chosenDate(), ui->edtBigo->text(), newCardIn);
}

QString TFrmCustPrepaidInpay::rowKind() const
{
    // Handed to the terminal when the card is written.
    return sales::kPrepaidKind;
}

QString TFrmCustPrepaidInpay::receiptGoodsName() const
{
    return QStringLiteral("선불 입금");
}

void TFrmCustPrepaidInpay::FormShow()
{
    PostingForm::FormShow();
    ui->edtCardpay->setFocus();
}
