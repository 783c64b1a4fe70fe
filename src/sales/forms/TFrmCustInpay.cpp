/*
 * Takes a payment towards a customer's receivable, or the edit of one. The pay button first
 * settles whether the points may be spent, then hands PostingForm::ApplyPayment() the computation;
 * that calls back postToLedger() to store the result.
 */
#include "TFrmCustInpay.h"

#include "Ledger.h"
#include "Payments.h"
#include "ui_TFrmCustInpay.h"

using core::AppPaths;
using core::Currency;

TFrmCustInpay::TFrmCustInpay(TDm &dm, const AppPaths &paths, CardTerminal *terminal, QWidget *parent)
    : PostingForm(dm, paths, terminal, parent)
    , ui(std::make_unique<Ui::TFrmCustInpay>())
{
    ui->setupUi(this);
    setCommonWidgets(ui->edtDate, ui->chkPrn);
    setCustomerWidgets({ui->dspCustName, ui->dspCardNo, ui->dspBonusPoint, ui->dspMisuPay, true});
    for (TNumFloatEdit *field : {ui->edtCardpay, ui->edtCashpay, ui->edtEtcPay, ui->edtUsePoint}) {
        field->setNegativeInParentheses(true);
        field->setValue(0);
    }
    moveOnEnter({ui->edtCardpay, ui->edtCashpay, ui->edtEtcPay, ui->edtUsePoint, ui->edtBigo});
    connect(ui->btnpay, &QPushButton::clicked, this, &TFrmCustInpay::btnpayClick);
    connect(ui->btnPayCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::TFrmCustInpay is complete: unique_ptr cannot delete a type that the
// header only declares.
TFrmCustInpay::~TFrmCustInpay() = default;

void TFrmCustInpay::prepareEdit(const sales::LedgerEntry &row)
{
    // The base fills PayInfo and the date. FormShow() does not touch the fields set below, so they
    // are still there when the form appears.
    PostingForm::prepareEdit(row);
    ui->edtBigo->setText(row.memo);
    ui->edtCashpay->setValue(row.CashPay.toLongDouble());
    ui->edtCardpay->setValue(row.CardPay.toLongDouble());
    ui->edtEtcPay->setValue(row.EtcPay.toLongDouble());
    ui->edtUsePoint->setValue(row.UsePoint.toLongDouble());
}

void TFrmCustInpay::btnpayClick()
{
    // Read once and captured by value, so the points posted are the ones the operator agreed to.
    const Currency points = amount(ui->edtUsePoint);
    if (!confirmPointsBeyondBalance(points)) {
        ui->edtUsePoint->setFocus();
        return;
    }
    ApplyPayment([this, points] {
        return sales::receivablePayment(PayInfo, CustInfo, amount(ui->edtCashpay), amount(ui->edtCardpay),
                                        amount(ui->edtEtcPay), points);
    });
}

void TFrmCustInpay::postToLedger(sales::Ledger &ledger, bool newCardIn)
{
    // The update returns the points for PayInfo.BonusPoint; an insert leaves that field as
    // computed.
    if (PayInfo.isEdit)
        PayInfo.BonusPoint = ledger.UpdateInpay(CustInfo, PayInfo, chosenDate(), ui->edtBigo->text(), newCardIn);
    else
        ledger.InsertInpay(CustInfo, PayInfo, chosenDate(), ui->edtBigo->text(), newCardIn);
}

QString TFrmCustInpay::rowKind() const
{
    return sales::kInpayKind;
}

QString TFrmCustInpay::receiptGoodsName() const
{
    return QStringLiteral("미수금 입금");
}

void TFrmCustInpay::FormShow()
{
    PostingForm::FormShow();
    // Card comes first in the Enter order set up in the constructor.
    ui->edtCardpay->setFocus();
}
