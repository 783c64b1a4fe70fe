#include "TFrmUrlDownLoad.h"

#include "InstallSettings.h"
#include "MessageBox.h"
#include "ui_TFrmUrlDownLoad.h"

#include <limits>

using core::AppPaths;
using core::installSettings;
using messaging::downloadOutcomeText;
using messaging::FileDownload;

namespace {

// Program files need the maker's signature and are written executable. The help file is a document
// the system's viewer opens, not a program: it comes over HTTPS under the size limit, unsigned.
bool isProgramFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

int progressUnits(qint64 bytes)
{
    return static_cast<int>(std::min<qint64>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

TFrmUrlDownLoad::TFrmUrlDownLoad(const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmUrlDownLoad>())
    , m_paths(paths)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmUrlDownLoad"));
    connect(ui->btnDownload, &QPushButton::clicked, this, &TFrmUrlDownLoad::btnDownloadClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFrmUrlDownLoad::btnCloseClick);
}

TFrmUrlDownLoad::~TFrmUrlDownLoad() = default;

void TFrmUrlDownLoad::setExplain(const QString &text)
{
    ui->dspExplain->setText(text);
}

void TFrmUrlDownLoad::btnDownloadClick()
{
    if (m_download)
        return;
    ui->btnDownload->setEnabled(false);
    ui->Progressbar->setValue(0);
    m_download = new FileDownload(this);
    connect(m_download, &FileDownload::progress, this, &TFrmUrlDownLoad::IdHTTPWork);
    connect(m_download, &FileDownload::finished, this, &TFrmUrlDownLoad::downloadFinished);
    FileDownload::Options options;
    options.programFile = isProgramFile(TargetFileName);
    options.publicKey = installSettings().updatePublicKey;
    options.timeout = m_timeout;
    m_download->start(wwwURL, m_paths.inProgramDir(TargetFileName), options);
}

void TFrmUrlDownLoad::IdHTTPWork(qint64 received, qint64 total)
{
    if (total > 0)
        ui->Progressbar->setMaximum(progressUnits(total));
    ui->Progressbar->setValue(progressUnits(received));
}

void TFrmUrlDownLoad::downloadFinished(FileDownload::Outcome outcome)
{
    m_download->deleteLater();
    m_download = nullptr;
    if (outcome == FileDownload::Outcome::Written) {
        accept();
        return;
    }
    MessageBox::warning(this, QStringLiteral("오류"), downloadOutcomeText(outcome));
    reject();
}

void TFrmUrlDownLoad::btnCloseClick()
{
    reject();
}

void TFrmUrlDownLoad::done(int result)
{
    // Closed while a transfer runs: it is dropped, and nothing is written.
    if (m_download) {
        m_download->disconnect(this);
        m_download->deleteLater();
    }
    QDialog::done(result);
}

bool downloadCompanion(Companion which, const AppPaths &paths, QWidget *parent)
{
    struct File
    {
        const char *target;
        const char *path;
        const char *explain;
    };
    static const File kFiles[] = {
        {"KelvoSend.exe", "/upfile/KelvoSend.exe", "켈보 메세지 전송 프로그램을 다운로드 합니다."},
        {"KelvoUtil.exe", "/upfile/KelvoUtil.exe", "켈보 유틸리티를 다운로드 합니다."},
        {"kelvopnt.chm", "/help/kelvopnt.chm", "켈보 포인트관리 도움말 파일를 다운로드 합니다."},
    };
    const File &file = kFiles[static_cast<int>(which)];
    TFrmUrlDownLoad form(paths, parent);
    form.wwwURL = messaging::https::serverUrl(installSettings().downloadServer, QLatin1String(file.path));
    form.TargetFileName = QLatin1String(file.target);
    form.setExplain(QString::fromUtf8(file.explain));
    return form.exec() == QDialog::Accepted;
}
