#include "TFrmPointRate.h"

#include "Currency.h"
#include "DbEdit.h"
#include "MessageBox.h"
#include "PointRates.h"
#include "TDm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using core::Currency;
using data::Dataset;

namespace {

const char *const kGrades[][2]
    = {{"실버 고객", "SILVER"}, {"골드 고객", "GOLD"}, {"VIP 고객", "VIP"}, {"VVIP 고객", "VVIP"}};
const char *const kMeans[][2] = {{"현금", "CASH"}, {"카드", "CREDIT"}, {"기타", "ETC"}};

} // namespace

TFrmPointRate::TFrmPointRate(TDm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmPointRate"));
    setWindowTitle(QStringLiteral("포인트 적립율 설정"));
    FormCreate();

    auto *layout = new QVBoxLayout(this);
    auto *grades = new QHBoxLayout;
    Dataset &rates = m_dm.dtPointRate();
    for (const auto &g : kGrades) {
        auto *box = new QGroupBox(QString::fromUtf8(g[0]), this);
        auto *grid = new QGridLayout(box);
        for (const auto &m : kMeans) {
            auto *edit = new DbEdit(rates, QLatin1String(g[1]) + QLatin1String(m[1]), box);
            edit->setObjectName(QStringLiteral("DBEdit%1").arg(m_edits.size() + 1));
            edit->setAlignment(Qt::AlignRight);
            edit->installEventFilter(this);
            edit->setProperty("grade", QString::fromUtf8(g[0]));
            edit->setProperty("means", QString::fromUtf8(m[0]));
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QString::fromUtf8(m[0]), box), row, 0);
            grid->addWidget(edit, row, 1);
            m_edits << edit;
        }
        grades->addWidget(box);
    }
    layout->addLayout(grades);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    auto *btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TFrmPointRate::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmPointRate::btnCancelClick);
}

void TFrmPointRate::FormCreate()
{
    if (!m_dm.connected())
        m_dm.ConnectDatabase();
    Dataset &rates = m_dm.dtPointRate();
    try {
        rates.open();
        if (rates.isEmpty()) {
            // The row is stored at once, whatever the screen ends with.
            rates.append();
            rates.setValue(QStringLiteral("NUM"), 1);
            for (const auto &g : kGrades)
                for (const auto &m : kMeans)
                    rates.setValue(QLatin1String(g[1]) + QLatin1String(m[1]),
                                   QVariant::fromValue(Currency::fromWhole(5)));
            rates.post();
        }
        rates.edit();
    } catch (const fb::Error &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
}

void TFrmPointRate::btnOkClick()
{
    if (DbEdit *wrong = rateOutOfRange()) {
        // The screen stays open on the wrong field; nothing is stored until every rate is one.
        MessageBox::warning(this, QStringLiteral("적립율 확인"),
                            QStringLiteral("적립율은 0.00부터 100.00까지(%) 입력할 수 있습니다.\r\n%1 %2: %3")
                                .arg(wrong->property("grade").toString(), wrong->property("means").toString(),
                                     wrong->text()));
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    try {
        m_dm.dtPointRate().post();
    } catch (const fb::Error &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
    // The screen closes either way; an edit that failed to post is dropped on closing.
    accept();
}

DbEdit *TFrmPointRate::rateOutOfRange() const
{
    const Dataset &rates = m_dm.dtPointRate();
    for (DbEdit *edit : m_edits) {
        const QVariant v = rates.value(edit->field());
        if (!v.isNull() && !sales::isRate(v.value<Currency>()))
            return edit;
    }
    return nullptr;
}

void TFrmPointRate::btnCancelClick()
{
    m_dm.dtPointRate().cancel();
    reject();
}

void TFrmPointRate::done(int result)
{
    // Closing any other way than "적용" stores nothing.
    Dataset &rates = m_dm.dtPointRate();
    if (rates.state() == Dataset::State::Edit || rates.state() == Dataset::State::Insert)
        rates.cancel();
    QDialog::done(result);
}

bool TFrmPointRate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
