#include "TFrmOpeningBalances.h"

#include "Formats.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "Receipt.h"
#include "TDm.h"
#include "WaitingNotice.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "ui_TFrmOpeningBalances.h"

#include <QLineEdit>

using core::Currency;

namespace {

// An empty field is 0; false when the text is no amount.
bool amountIn(const QLineEdit *edit, Currency *out)
{
    QString t = edit->text().trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        *out = Currency();
        return true;
    }
    return Currency::parse(t, out);
}

} // namespace

TFrmOpeningBalances::TFrmOpeningBalances(TDm &dm, int custNo, QString operatorName, ReceiptPrinter printReceipt,
                                         QWidget *parent, const QDate &today)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmOpeningBalances>())
    , m_dm(dm)
    , m_custNo(custNo)
    , m_operator(std::move(operatorName))
    , m_today(today)
    , m_printReceipt(std::move(printReceipt))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmOpeningBalances"));
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmOpeningBalances::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    MessageBox::guarded(this, [&] {
        fb::Transaction tr(m_dm.Database(), fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        fb::Statement st(tr, QStringLiteral("SELECT CUSTNAME, CARDNO FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :ID"));
        st.bind("ID", m_custNo);
        st.execute();
        if (st.next()) {
            ui->dspCustName->setText(st.value(0).toString());
            ui->dspCardNo->setText(st.value(1).toString());
        }
        st.close();
        scope.commit();
    });
}

TFrmOpeningBalances::~TFrmOpeningBalances() = default;

void TFrmOpeningBalances::btnOkClick()
{
    sales::OpeningBalances balances;
    const std::pair<QLineEdit *, Currency *> amounts[] = {{ui->edtPoints, &balances.points},
                                                          {ui->edtReceivable, &balances.receivable},
                                                          {ui->edtDeposit, &balances.deposit}};
    QString fault;
    QLineEdit *wrong = nullptr;
    for (const auto &[edit, amount] : amounts)
        if (!amountIn(edit, amount)) {
            wrong = edit;
            fault = QStringLiteral("\"%1\"은(는) 금액이 아닙니다.").arg(edit->text());
            break;
        }
    const QString awarded = ui->edtPointsAwarded->text().trimmed();
    if (!wrong && !awarded.isEmpty()) {
        balances.pointsAwarded = core::formats::textToDate(awarded);
        if (!balances.pointsAwarded.isValid()) {
            wrong = ui->edtPointsAwarded;
            fault = QStringLiteral("적립일 \"%1\"은(는) 날짜가 아닙니다. (yyyy-MM-dd)").arg(awarded);
        }
    }
    if (!wrong)
        fault = sales::openingBalancesFault(balances, m_today);
    if (!fault.isEmpty() || balances.isEmpty()) {
        MessageBox::warning(this, windowTitle(), fault.isEmpty() ? QStringLiteral("이월할 잔액을 입력하세요.") : fault);
        (wrong ? wrong : ui->edtPoints)->setFocus();
        return;
    }
    const bool posted = MessageBox::guarded(
        this,
        [&] {
            sales::Ledger ledger(m_dm.Database(), m_operator);
            ledger.setWaitNotice(ui::waitingNotice(this));
            ledger.InsertOpeningBalances(m_custNo, balances, m_today, QStringLiteral("직접 입력"));
        },
        MessageBox::errorCaption(), MessageBox::Icon::Warning);
    if (!posted)
        return;
    if (ui->chkPrintReceipt->isChecked() && m_printReceipt) {
        TPrnInfo info;
        info.FCust = true;
        info.FCustName = ui->dspCustName->text();
        info.FCustCardNo = ui->dspCardNo->text();
        info.FCarriedPoints = balances.points;
        info.FCarriedDeposit = balances.deposit;
        info.FCarriedMisu = balances.receivable;
        info.FDamdang = m_operator;
        info.FDateTime = QDateTime(m_today, QTime::currentTime());
        if (m_dm.GetCustPointAndMisupay(m_custNo, info.FBonusPoint, info.FMisu))
            MessageBox::guarded(this, [&] { m_printReceipt(info, QStringLiteral("잔액 이월")); });
    }
    accept();
}
