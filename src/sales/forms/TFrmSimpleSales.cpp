#include "TFrmSimpleSales.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "GoodsList.h"
#include "IniFile.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "Payments.h"
#include "TDm.h"
#include "TextLimit.h"
#include "ui_TFrmSimpleSales.h"

#include <QKeyEvent>

using core::AppPaths;
using core::Currency;
using core::IniFile;
using data::Dataset;

TFrmSimpleSales::TFrmSimpleSales(TDm &dm, const AppPaths &paths, CardTerminal *terminal, QWidget *parent)
    : PostingForm(dm, paths, terminal, parent)
    , ui(std::make_unique<Ui::TFrmSimpleSales>())
    , m_goodsTr(std::make_unique<fb::Transaction>(dm.Database()))
    , m_goods(std::make_unique<Dataset>(*m_goodsTr))
{
    ui->setupUi(this);
    setCommonWidgets(ui->edtDate, ui->chkPrn);
    setCustomerWidgets({ui->dspCustName, ui->dspCardNo, ui->dspBonusPoint, ui->dspMisuPay, false});
    for (TNumFloatEdit *field :
         {ui->edtSimplePay, ui->edtUsePoint, ui->edtCardpay, ui->edtCashpay, ui->edtMipay, ui->edtEtcPay})
        field->setValue(0);
    moveOnEnter({ui->edtGoodsName, ui->edtSimplePay, ui->edtBigo});
    limitText(ui->edtGoodsName, TextLimit::ofChars(sales::kGoodsNameLength));
    limitText(ui->edtBigo, TextLimit::ofChars(sales::kMemoLength));
    // Installed last, so that these take their keys first.
    const QList<QWidget *> ownKeys {ui->edtGoodsName, ui->edtUsePoint, ui->edtCardpay,
                                    ui->edtCashpay,   ui->edtMipay,    ui->edtEtcPay};
    for (QWidget *field : ownKeys)
        field->installEventFilter(this);

    DBGridGoodsList = ui->DBGridGoodsList;
    sales::setUpGoodsGrid(*DBGridGoodsList, *m_goods, sales::goods::Rows::Search);
    DBGridGoodsList->installEventFilter(this);
    connect(DBGridGoodsList, &QAbstractItemView::doubleClicked, this, &TFrmSimpleSales::SelectGoods);

    // The panels float over the form while they are in use.
    ui->pnFindGoodsCode->move(50, 76);
    ui->pnFindGoodsCode->hide();
    ui->pnInpay->hide();

    connect(ui->btnCashPay, &QPushButton::clicked, this, &TFrmSimpleSales::btnCashPayClick);
    connect(ui->btnCardPay, &QPushButton::clicked, this, &TFrmSimpleSales::btnCardPayClick);
    connect(ui->btnEtcPay, &QPushButton::clicked, this, &TFrmSimpleSales::btnEtcPayClick);
    connect(ui->btnBPoint, &QPushButton::clicked, this, &TFrmSimpleSales::btnBPointClick);
    connect(ui->btnComplexPay, &QPushButton::clicked, this, &TFrmSimpleSales::btnComplexPayClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnpay, &QPushButton::clicked, this, &TFrmSimpleSales::btnpayClick);
    connect(ui->btnPayCancel, &QPushButton::clicked, this, &TFrmSimpleSales::btnPayCancelClick);
    connect(ui->btnpnGoodscodeClose, &QPushButton::clicked, this, &TFrmSimpleSales::btnpnGoodscodeCloseClick);
    connect(ui->edtGoodsName, &QLineEdit::textChanged, this, &TFrmSimpleSales::edtGoodsNameChange);
}

TFrmSimpleSales::~TFrmSimpleSales() = default;

void TFrmSimpleSales::prepareEdit(const sales::LedgerEntry &row)
{
    PostingForm::prepareEdit(row);
    ui->edtGoodsName->setText(row.goodsName);
    ui->edtBigo->setText(row.memo);
    ui->edtSimplePay->setValue(row.Salepay.toLongDouble());
    ui->edtCashpay->setValue(row.CashPay.toLongDouble());
    ui->edtCardpay->setValue(row.CardPay.toLongDouble());
    ui->edtEtcPay->setValue(row.EtcPay.toLongDouble());
    ui->edtMipay->setValue(row.MiPay.toLongDouble());
    ui->edtUsePoint->setValue(row.UsePoint.toLongDouble());
    ui->cbAddGoodsCode->setEnabled(false);
}

Currency TFrmSimpleSales::sale() const
{
    return amount(ui->edtSimplePay);
}

void TFrmSimpleSales::payInFull(sales::Means means)
{
    ApplyPayment([this, means] { return sales::singleMeansPayment(PayInfo, CustInfo, means, sale()); });
}

void TFrmSimpleSales::btnCashPayClick()
{
    payInFull(sales::Means::Cash);
}

void TFrmSimpleSales::btnCardPayClick()
{
    payInFull(sales::Means::Card);
}

void TFrmSimpleSales::btnEtcPayClick()
{
    payInFull(sales::Means::Etc);
}

void TFrmSimpleSales::btnBPointClick()
{
    if (!confirmPointsBeyondBalance(sale()))
        return;
    payInFull(sales::Means::Points);
}

void TFrmSimpleSales::btnComplexPayClick()
{
    ui->dspBonusJanPay->setText(QLatin1Char('(') + CustInfo.orgBonusPoint.format(0, true) + QLatin1Char(')'));
    ui->pnInpay->move(40, 80);
    ui->pnInpay->show();
    ui->pnInpay->raise();
    ui->edtUsePoint->setFocus();
}

void TFrmSimpleSales::splitEnter(TNumFloatEdit *field)
{
    const Currency points = amount(ui->edtUsePoint), card = amount(ui->edtCardpay), cash = amount(ui->edtCashpay),
                   receivable = amount(ui->edtMipay);
    TNumFloatEdit *next = nullptr;
    Currency proposal;
    if (field == ui->edtUsePoint) {
        if (spendableBalance() < points
            && MessageBox::show(this, QStringLiteral("적립잔액 부족 알림"),
                                QStringLiteral("적립잔액이 부족합니다.\r\n선 지급할까요?"), MessageBox::Icon::Warning,
                                QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes) {
            ui->edtUsePoint->setValue(0);
            ui->edtUsePoint->selectAll();
            return;
        }
        next = ui->edtCardpay;
        proposal = sale() - points;
    } else if (field == ui->edtCardpay) {
        next = ui->edtCashpay;
        proposal = sale() - (points + card);
    } else if (field == ui->edtCashpay) {
        next = ui->edtMipay;
        proposal = sale() - (points + cash + card);
    } else if (field == ui->edtMipay) {
        next = ui->edtEtcPay;
        proposal = sale() - (points + cash + card + receivable);
    }
    if (!next) {
        focusNextChild();
        return;
    }
    next->setValue(proposal.toLongDouble());
    next->setFocus();
    next->selectAll();
}

void TFrmSimpleSales::btnpayClick()
{
    const sales::SplitAmounts split {amount(ui->edtUsePoint), amount(ui->edtCardpay), amount(ui->edtCashpay),
                                     amount(ui->edtMipay), amount(ui->edtEtcPay)};
    // What is neither paid nor owed would vanish from the books.
    if (split.sum() != sale()) {
        MessageBox::warning(this, QStringLiteral("복합 결제"),
                            QStringLiteral("결제 금액의 합이 판매금액과 다릅니다.\r\n"
                                           "적립금 + 카드 + 현금 + 미수금 + 기타 = %1\r\n판매금액 = %2")
                                .arg(split.sum().format(0, true), sale().format(0, true)));
        return;
    }
    ApplyPayment([this, split] { return sales::splitPayment(PayInfo, CustInfo, sale(), split); });
}

void TFrmSimpleSales::btnPayCancelClick()
{
    ui->edtSimplePay->setFocus();
    for (TNumFloatEdit *field : {ui->edtMipay, ui->edtUsePoint, ui->edtEtcPay, ui->edtCashpay, ui->edtCardpay})
        field->setValue(0);
    ui->pnInpay->hide();
}

void TFrmSimpleSales::showGoods()
{
    ui->pnFindGoodsCode->show();
    ui->pnFindGoodsCode->raise();
}

void TFrmSimpleSales::runGoodsQuery()
{
    MessageBox::guarded(this, [&] { sales::goods::search(*m_goods, ui->edtGoodsName->text()); });
}

void TFrmSimpleSales::edtGoodsNameChange()
{
    if (FGoodsSelectMode || !ui->cbFindGoodsCode->isChecked())
        return;
    showGoods();
    runGoodsQuery();
}

void TFrmSimpleSales::SelectGoods()
{
    if (!m_goods->isOpen() || m_goods->isEmpty())
        return;
    FGoodsSelectMode = true;
    ui->edtGoodsName->setText(m_goods->value(sales::goods::col::kName).toString());
    const QVariant price = m_goods->value(sales::goods::col::kPrice);
    ui->edtSimplePay->setValue(price.isNull() ? 0 : price.value<Currency>().toLongDouble());
    ui->edtSimplePay->setFocus();
    m_goods->close();
    FGoodsSelectMode = false;
    ui->pnFindGoodsCode->hide();
}

void TFrmSimpleSales::btnpnGoodscodeCloseClick()
{
    m_goods->close();
    ui->edtSimplePay->setFocus();
    ui->pnFindGoodsCode->hide();
}

void TFrmSimpleSales::postToLedger(sales::Ledger &ledger, bool newCardIn)
{
    const QString goodsName = ui->edtGoodsName->text(), memo = ui->edtBigo->text();
    if (PayInfo.isEdit)
        PayInfo.BonusPoint = ledger.UpdateSales(CustInfo, PayInfo, chosenDate(), goodsName, memo, newCardIn);
    else
        ledger.InsertSales(CustInfo, PayInfo, chosenDate(), goodsName, memo, ui->cbAddGoodsCode->isChecked(),
                           newCardIn);
}

QString TFrmSimpleSales::rowKind() const
{
    return sales::kSaleKind;
}

QString TFrmSimpleSales::receiptGoodsName() const
{
    return ui->edtGoodsName->text();
}

void TFrmSimpleSales::FormShow()
{
    PostingForm::FormShow();
    ui->cbFindGoodsCode->setChecked(
        IniFile(m_paths.iniFileName()).readBool(QStringLiteral("FindGoodsCode"), QStringLiteral("ENABLED"), false));
    ui->edtGoodsName->setFocus();
}

void TFrmSimpleSales::FormClose()
{
    m_goods->close();
    PostingForm::FormClose();
    IniFile(m_paths.iniFileName())
        .writeBool(QStringLiteral("FindGoodsCode"), QStringLiteral("ENABLED"), ui->cbFindGoodsCode->isChecked());
}

bool TFrmSimpleSales::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == ui->edtGoodsName && enter) {
            if (!ui->cbFindGoodsCode->isChecked()) {
                focusNextChild();
                return true;
            }
            if (!ui->pnFindGoodsCode->isVisible()) {
                showGoods();
                runGoodsQuery();
            }
            DBGridGoodsList->setFocus();
            return true;
        }
        if (watched == DBGridGoodsList && (enter || key == Qt::Key_Escape)) {
            if (enter)
                SelectGoods();
            else
                btnpnGoodscodeCloseClick();
            return true;
        }
        if (enter && ui->pnInpay->isAncestorOf(static_cast<QWidget *>(watched))) {
            splitEnter(static_cast<TNumFloatEdit *>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
