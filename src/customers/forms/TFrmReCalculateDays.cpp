#include "TFrmReCalculateDays.h"

#include "BirthdayRecalculation.h"
#include "MessageBox.h"
#include "TDm.h"
#include "ui_TFrmReCalculateDays.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using core::AppError;

namespace {

const QString kCaption = QStringLiteral("금년생일을  정리합니다.");

// The time one step may hold the event loop: the window stays responsive during a long run.
constexpr int kSliceMs = 40;

} // namespace

TFrmReCalculateDays::TFrmReCalculateDays(TDm &dm, QWidget *parent, const QDate &today)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmReCalculateDays>())
    , m_dm(dm)
    , m_today(today)
{
    ui->setupUi(this);
    ui->btnOk->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TFrmReCalculateDays::runSome);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmReCalculateDays::btnOkClick);
}

TFrmReCalculateDays::~TFrmReCalculateDays() {}

void TFrmReCalculateDays::btnOkClick()
{
    if (running())
        return;
    m_run = std::make_unique<BirthdayRecalculation>(m_dm.Database(), m_today);
    try {
        m_run->start();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        m_run.reset();
        return;
    }
    ui->ProgressStatus->setRange(0, std::max(m_run->total(), 1));
    ui->ProgressStatus->setValue(0);
    ui->btnOk->setEnabled(false);
    m_timer.start();
}

void TFrmReCalculateDays::runSome()
{
    QElapsedTimer slice;
    slice.start();
    try {
        while (!m_run->finished() && slice.elapsed() < kSliceMs) {
            setWindowTitle(QString::number(m_run->nextCustomer()));
            m_run->step();
            m_changed = true;
        }
    } catch (const AppError &e) {
        end();
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    ui->ProgressStatus->setValue(m_run->done());
    if (m_run->finished()) {
        ui->ProgressStatus->setValue(ui->ProgressStatus->maximum());
        end();
        QStringList skipped;
        for (const auto &[id, message] : m_run->skipped())
            skipped << QStringLiteral("%1: %2").arg(id).arg(message);
        if (!skipped.isEmpty())
            MessageBox::warning(this, QStringLiteral("생일 정리"),
                                QStringLiteral("금년생일을 계산하지 못한 고객입니다.\r\n\r\n")
                                    + skipped.join(QStringLiteral("\r\n")));
    }
}

void TFrmReCalculateDays::end()
{
    m_timer.stop();
    // The caption showed the customer being worked on; the window's own caption comes back.
    setWindowTitle(kCaption);
    ui->btnOk->setEnabled(true);
    emit runEnded();
}
