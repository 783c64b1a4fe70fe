/*
 * Runs the course that the posting forms share: showing the customer, posting to the ledger,
 * printing the receipt, writing the card and closing. ApplyPayment() is the centre; a derived form
 * passes it a computation and supplies postToLedger(), rowKind() and receiptGoodsName(). PayInfo
 * carries the amounts from that computation to the ledger, the receipt and the card. CustInfo
 * keeps the balances from before the posting, so the new ones are read from the database. A
 * derived constructor must call setCommonWidgets(), because the date field and the check box are
 * used without a null check.
 */
#include "PostingForm.h"

#include "CardTerminal.h"
#include "DateTyping.h"
#include "FieldKeys.h"
#include "IniFile.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "NumEdit.h"
#include "Payments.h"
#include "PointLapseRun.h"
#include "RunRecords.h"
#include "ShopRules.h"
#include "TDm.h"
#include "TMiniPrnter.h"
#include "WaitingNotice.h"
#include "fb/Transaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QShowEvent>

using core::AppError;
using core::AppPaths;
using core::Currency;
using core::IniFile;
using core::logInInfo;

namespace {

const QString kErrorCaption = QStringLiteral("오류 메세지");

} // namespace

// The default printer holds its own copy of paths, whereas the preview also needs the form itself,
// as the parent of what it shows.
PostingForm::PostingForm(TDm &dm, const AppPaths &paths, CardTerminal *terminal, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_paths(paths)
    , m_terminal(terminal)
    , m_printReceipt(
          [paths](const TPrnInfo &info, const QString &goodsName) { TMiniPrnter(paths).DoMiniPrnter(info, goodsName); })
    , m_previewReceipt([this](const TPrnInfo &info, const QString &goodsName) {
        TMiniPrnter(m_paths).previewReceipt(info, goodsName, this);
    })
    , m_keys(new FieldKeys([this](bool next) { focusNextPrevChild(next); }, this))
{
}

void PostingForm::setCommonWidgets(QDateEdit *edtDate, QCheckBox *chkPrn)
{
    m_edtDate = edtDate;
    m_chkPrn = chkPrn;
    m_edtDate->setDate(QDate::currentDate());
    typeDatesAsWritten(m_edtDate);
}

void PostingForm::prepareEdit(const sales::LedgerEntry &row)
{
    PayInfo = sales::payInfoForEdit(row);
    m_edtDate->setDate(row.dateTime.date());
}

void PostingForm::ApplyPayment(const std::function<TPayInfo()> &payment)
{
    // Covers what may still be refused. Past this block the row is stored, and the receipt and
    // card steps handle their own AppErrors so that accept() is reached.
    try {
        // Points of an amount at a rate may leave the range of money: refused like a failed posting.
        const TPayInfo computed = payment();
        // Five Enter presses from an empty field would otherwise count a purchase of nothing.
        if (!computed.isEdit && sales::hasNoAmount(computed)) {
            MessageBox::warning(this, QStringLiteral("금액 확인"),
                                QStringLiteral("금액이 입력되지 않았습니다.\r\n금액을 입력한 뒤 결제하세요."));
            return;
        }
        // Assigned only after the checks: a computation that throws or comes out empty leaves
        // PayInfo as it was. postToLedger() takes the amounts from here.
        PayInfo = computed;
        sales::Ledger ledger(m_dm.Database(), logInInfo().FUserName);
        ledger.setWaitNotice(ui::waitingNotice(this));
        postToLedger(ledger, m_terminal && m_terminal->PetNewCardIN());
    } catch (const AppError &e) {
        MessageBox::error(this, kErrorCaption, e.message());
        return;
    }
    if (m_chkPrn->isChecked())
        PrintReceipt();
    WriteCardInfo();
    accept();
}

Currency PostingForm::spendableBalance() const
{
    // Subtracting orgPoint undoes the row's own effect: an opening balance of 5,000 with an
    // orgPoint of -2,000 leaves 7,000 to spend.
    return PayInfo.isEdit ? CustInfo.orgBonusPoint - PayInfo.orgPoint : CustInfo.orgBonusPoint;
}

bool PostingForm::confirmPointsBeyondBalance(Currency points)
{
    // Spending exactly the balance needs no question.
    if (spendableBalance() >= points)
        return true;
    return MessageBox::show(this, QStringLiteral("적립금 차감 확인"),
                            QStringLiteral("적립금액이 부족합니다.\r\n결제 하시겠습니까?\r\n적립금액=")
                                + spendableBalance().format(0, true),
                            MessageBox::Icon::Warning, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

QDate PostingForm::chosenDate() const
{
    return m_edtDate->date();
}

Currency PostingForm::amount(const TNumFloatEdit *field)
{
    return Currency::fromLongDouble(field->Value());
}

// The chosen day with the present time in whole seconds: a sale entered for yesterday at 14:07:33
// prints as yesterday, 14:07:33. If that is not valid, the present moment is used.
QDateTime PostingForm::postingDateTime() const
{
    const QTime now = QTime::currentTime();
    const QDateTime chosen(m_edtDate->date(), QTime(now.hour(), now.minute(), now.second()));
    return chosen.isValid() ? chosen : QDateTime::currentDateTime();
}

void PostingForm::PrintReceipt()
{
    Currency bonusPoint, misupay;
    // Without the balances after the posting no receipt is printed; ApplyPayment() still goes on
    // to the card and closes the form.
    if (!m_dm.GetCustPointAndMisupay(CustInfo.CustNo, bonusPoint, misupay))
        return;
    TPrnInfo info;
    info.FCust = true;
    info.FCustCardNo = CustInfo.CardNo;
    info.FCustName = CustInfo.CustName;
    info.FMisu = misupay;
    info.FBonusPoint = bonusPoint;
    // Not worth a failed receipt: without the figure the receipt prints as it always did.
    try {
        fb::Transaction tr(m_dm.Database(), fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        // Counted from today, even when the posting carries another date. If the reading fails,
        // the two lapse fields of info keep their defaults.
        const sales::SoonLapsing soon
            = sales::soonLapsing(tr, sales::loadShopRules(tr).lapseMonths, CustInfo.CustNo, QDate::currentDate());
        info.FLapsePoints = soon.points;
        info.FLapseDay = soon.day;
    } catch (const AppError &e) {
        qWarning("points lapsing soon not read: %s", qPrintable(e.message()));
    }
    info.FSaleSumPay = PayInfo.Salepay;
    info.FCashPay = PayInfo.CashPay;
    info.FCardPay = PayInfo.CardPay;
    info.FEtcPay = PayInfo.EtcPay;
    info.FUsePoint = PayInfo.UsePoint;
    info.FDamdang = logInInfo().FUserName;
    info.FDateTime = postingDateTime();
    try {
        m_printReceipt(info, receiptGoodsName());
    } catch (const ReceiptPrinterMissing &e) {
        // The sale is posted already; the receipt can still be seen, and printed from the preview.
        if (MessageBox::show(this, kErrorCaption, e.message() + QStringLiteral("\r\n\r\n영수증을 미리 보기로 보시겠습니까?"),
                             MessageBox::Icon::Warning, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            MessageBox::guarded(
                this, [&] { m_previewReceipt(info, receiptGoodsName()); }, kErrorCaption);
    } catch (const AppError &e) {
        MessageBox::error(this, kErrorCaption, e.message());
    }
}

// Needs a terminal with a card in it, else does nothing. The points written are the balance after
// the posting. A failed write is shown but does not undo the posting.
void PostingForm::WriteCardInfo()
{
    if (!m_terminal || !m_terminal->PetCardIN())
        return;
    Currency bonusPoint, misupay;
    if (!m_dm.GetCustPointAndMisupay(CustInfo.CustNo, bonusPoint, misupay))
        return;
    const sales::CardAmounts amounts = sales::cardAmounts(PayInfo);
    try {
        m_terminal->WriteCard(CustInfo.CardNo, CustInfo.CustName, CustInfo.PetIssueCnt, m_edtDate->date(), rowKind(),
                              amounts.salesPay, amounts.bonusPay, bonusPoint);
    } catch (const CardTerminalError &e) {
        MessageBox::error(this, e.caption(), e.message());
    } catch (const AppError &e) {
        MessageBox::error(this, kErrorCaption, e.message());
    }
}

void PostingForm::showCustomer()
{
    // The pointers are null until setCustomerWidgets() is called; name stands for all four.
    if (!m_customer.name)
        return;
    const auto money = [this](Currency v) {
        // mid(1) drops the minus sign, so -1,500 becomes "(1,500)".
        const QString text = v.format(0, true);
        return m_customer.negativeInParentheses && v < Currency() ? QLatin1Char('(') + text.mid(1) + QLatin1Char(')')
                                                                  : text;
    };
    m_customer.name->setText(CustInfo.CustName);
    m_customer.cardNo->setText(CustInfo.CardNo);
    m_customer.bonusPoint->setText(money(CustInfo.orgBonusPoint));
    m_customer.misuPay->setText(money(CustInfo.orgMisuPay));
    // Shows the start of a text too long for its field, not its end.
    for (QLineEdit *field : {m_customer.name, m_customer.cardNo, m_customer.bonusPoint, m_customer.misuPay})
        field->setCursorPosition(0);
}

void PostingForm::FormShow()
{
    showCustomer();
    // Unticked when the ini file has no entry yet.
    m_chkPrn->setChecked(
        IniFile(m_paths.iniFileName()).readBool(QStringLiteral("PrnRecipt"), QStringLiteral("ENABLED"), false));
}

// Saves the tick after OK and after cancel alike, for FormShow() to read at the next showing.
void PostingForm::FormClose()
{
    IniFile(m_paths.iniFileName())
        .writeBool(QStringLiteral("PrnRecipt"), QStringLiteral("ENABLED"), m_chkPrn->isChecked());
}

void PostingForm::moveOnEnter(const QList<QWidget *> &fields)
{
    m_keys->watch(fields);
}

void PostingForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored, and
    // must not reset the check box during entry. Clearing m_closed lets a form that is shown again
    // run its closing steps again.
    if (!event->spontaneous()) {
        m_closed = false;
        FormShow();
    }
}

// accept() and reject() both end here. m_closed keeps the closing steps to one run per showing,
// even if done() is called twice.
void PostingForm::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
        // A card nobody wrote goes back to its owner.
        if (result != QDialog::Accepted && m_terminal && m_terminal->PetCardIN()) {
            MessageBox::guarded(
                this, [&] { m_terminal->ExitCard(); }, kErrorCaption);
        }
    }
    QDialog::done(result);
}
