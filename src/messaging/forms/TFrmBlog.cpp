#include "TFrmBlog.h"

#include "Connectivity.h"
#include "IniFile.h"
#include "NoticeDecision.h"
#include "RunRecords.h"
#include "TFormSize.h"
#include "WebPages.h"
#include "ui_TFrmBlog.h"

#include <QCloseEvent>

using core::AppPaths;
using core::IniFile;
using core::salerInfo;
using messaging::internetConnected;
using messaging::openWebPage;

namespace {

// An address as typed or stored; navigation failures are of no concern here.
void openAddress(const QString &text)
{
    const QUrl url = QUrl::fromUserInput(text.trimmed());
    if (url.isValid())
        openWebPage(url);
}

} // namespace

TFrmBlog::TFrmBlog(const AppPaths &paths, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , ui(std::make_unique<Ui::TFrmBlog>())
    , m_paths(paths)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmBlog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *placement = new TFormSize(this);
    placement->SaveName = m_paths.iniFileName();
    placement->SaveKey = QStringLiteral("FrmBlog");
    connect(ui->btnHome, &QPushButton::clicked, this, &TFrmBlog::btnHomeClick);
    connect(ui->edtUrl, &QLineEdit::returnPressed, this, &TFrmBlog::edtUrlKeyPress);
}

TFrmBlog::~TFrmBlog() = default;

void TFrmBlog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmBlog::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFrmBlog::FormShow()
{
    ui->cbBlogShow->setChecked(messaging::notice::doNotShowForAWeek(IniFile(m_paths.iniFileName())));
    const QString home = salerInfo().FBlogHome;
    ui->edtUrl->setText(home);
    openAddress(home);
}

void TFrmBlog::FormClose()
{
    IniFile ini(m_paths.iniFileName());
    messaging::notice::remember(ini, ui->cbBlogShow->isChecked(), QDate::currentDate());
}

void TFrmBlog::btnHomeClick()
{
    openAddress(salerInfo().FBlogHome);
}

void TFrmBlog::edtUrlKeyPress()
{
    openAddress(ui->edtUrl->text());
}

TFrmBlog *showNoticeWindow(const AppPaths &paths, QWidget *owner)
{
    if (!internetConnected())
        return nullptr;
    auto *window = new TFrmBlog(paths, owner);
    window->show();
    // In front of the counter screen, which comes up at the same moment.
    window->raise();
    window->activateWindow();
    return window;
}
