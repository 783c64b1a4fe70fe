#include "TFrmShopRules.h"

#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "fb/Transaction.h"
#include "ui_TFrmShopRules.h"

#include <QLocale>

using core::Currency;
using sales::ShopRules;

namespace {

const QString kCaption = QStringLiteral("적립금 소멸 · 등급 기준");

QString wonText(Currency amount)
{
    return QLocale(QLocale::English).toString(qlonglong(amount.roundedWhole()));
}

Currency wonOf(const QString &text)
{
    Currency amount;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    return Currency::parse(t, &amount) ? amount : Currency();
}

} // namespace

TFrmShopRules::TFrmShopRules(TDm &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmShopRules>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmShopRules"));
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmShopRules::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFrmShopRules::~TFrmShopRules() = default;

void TFrmShopRules::FormCreate()
{
    if (!m_dm.connected())
        m_dm.ConnectDatabase();
    try {
        fb::Transaction tr(m_dm.Database());
        m_before = sales::loadShopRules(tr);
    } catch (const core::AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
    showRules(m_before);
}

void TFrmShopRules::showRules(const ShopRules &rules)
{
    ui->edtLapseMonths->setValue(rules.lapseMonths);
    ui->edtNoticeDays1->setValue(rules.noticeDays[0]);
    ui->edtNoticeDays2->setValue(rules.noticeDays[1]);
    ui->edtNoticeDays3->setValue(rules.noticeDays[2]);
    ui->edtGradeMonths->setValue(rules.gradeMonths);
    ui->edtGoldFrom->setText(wonText(rules.goldFrom));
    ui->edtVipFrom->setText(wonText(rules.vipFrom));
    ui->edtVvipFrom->setText(wonText(rules.vvipFrom));
    ui->chkGradesDown->setChecked(rules.gradesMayGoDown);
    ui->chkReviewMonthly->setChecked(rules.reviewMonthly);
}

ShopRules TFrmShopRules::shownRules() const
{
    ShopRules r;
    r.lapseMonths = ui->edtLapseMonths->value();
    r.noticeDays = {ui->edtNoticeDays1->value(), ui->edtNoticeDays2->value(), ui->edtNoticeDays3->value()};
    r.gradeMonths = ui->edtGradeMonths->value();
    r.goldFrom = wonOf(ui->edtGoldFrom->text());
    r.vipFrom = wonOf(ui->edtVipFrom->text());
    r.vvipFrom = wonOf(ui->edtVvipFrom->text());
    r.gradesMayGoDown = ui->chkGradesDown->isChecked();
    r.reviewMonthly = ui->chkReviewMonthly->isChecked();
    return r;
}

void TFrmShopRules::btnOkClick()
{
    const ShopRules after = shownRules();
    // The screen stays open on a refusal; nothing is stored until every rule holds.
    if (const QString fault = sales::shopRulesFault(after); !fault.isEmpty()) {
        MessageBox::warning(this, kCaption, fault);
        return;
    }
    try {
        fb::Transaction tr(m_dm.Database());
        sales::storeShopRules(tr, m_before, after, core::logInInfo().FUserName);
    } catch (const core::AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    accept();
}
