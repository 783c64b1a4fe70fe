#include "TFrmMain.h"

#include "AppTitle.h"
#include "RunRecords.h"
#include "SalerInfo.h"
#include "TDm.h"
#include "TFrmLogIn.h"
#include "VersionText.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

TFrmMain::TFrmMain(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_paths(paths)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(appTitle());
    setCentralWidget(new QWidget(this));
    buildStatusBar();

    LoadSalerInfo(m_paths, salerInfo());
    const TSalerInfo &saler = salerInfo();
    dspSaler->setText(QStringLiteral("고객지원(유료) : ") + saler.FSangho + QStringLiteral(" ☎ ") + saler.FTel
                      + QLatin1Char(' ') + saler.FNotice);
    Verinfo->setText(GetVersionText());

    if (m_dm.connected()) {
        StatusDbConected->setText(QStringLiteral("연결성공(단독)"));
    } else {
        StatusDbConected->setText(QStringLiteral("연결 실패"));
        centralWidget()->setEnabled(false);
    }
}

void TFrmMain::buildStatusBar()
{
    auto pane = [this](const char *name, const QString &text, int stretch) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        statusBar()->addWidget(label, stretch);
        return label;
    };
    StatusIP = pane("StatusIP", QStringLiteral("    데이터 베이스 "), 0);
    StatusDbConected = pane("StatusDbConected", {}, 0);
    dspLogin = pane("dspLogin", QStringLiteral("로그인:"), 0);
    dspReadnCid = pane("dspReadnCid", {}, 0);
    dspSaler = pane("dspSaler", {}, 1);
    logView = pane("logView", QStringLiteral("?"), 0);
    Verinfo = pane("Verinfo", {}, 0);
}

bool TFrmMain::DoLogin()
{
    if (!m_dm.connected())
        return true;
    TFrmLogIn login(m_dm.Database(), this);
    if (login.exec() != QDialog::Accepted)
        return false;
    dspLogin->setText(QStringLiteral("로그인:") + logInInfo().FUserName);
    return true;
}

void TFrmMain::bringToFront()
{
    // At start the login comes before this window is shown.
    if (!isVisible()) {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
