/*
 * Runs the backup window: it makes the archive, optionally sends a copy by FTP, and restores an
 * older archive. The backup blocks the window's thread, while the upload runs on through the
 * signals of IdFTP. Closing goes through done(), which deals with an upload still under way and
 * then saves the options. The m_upload members keep what UploadArchive() decided, so that
 * startUpload() can run again for the same file after a certificate has been accepted.
 */
#include "TFrmLocalBakup.h"

#include "AppTitle.h"
#include "BackupError.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TFrmFtpSetup.h"
#include "UploadPlan.h"
#include "ui_TFrmLocalBakup.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>

#include <limits>

using core::AppPaths;
using core::appTitle;
using core::IniFile;
using core::installSettings;
using core::logInInfo;
using maintenance::FtpUpload;

namespace {
// The hosted server's address and account are deployment values, never shown.
const QString kHostedName = QStringLiteral("켈보 서버");
} // namespace

TFrmLocalBakup::TFrmLocalBakup(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmLocalBakup>())
    , m_dm(dm)
    , m_paths(paths)
{
    ui->setupUi(this);
    // The dialog is the Qt parent and deletes the uploader with itself, so no delete is needed
    // here.
    IdFTP = new FtpUpload(this);
    IdFTP->setObjectName(QStringLiteral("IdFTP"));
    connect(ui->btnBackup, &QPushButton::clicked, this, &TFrmLocalBakup::btnBackupClick);
    connect(ui->btnFolder, &QPushButton::clicked, this, &TFrmLocalBakup::btnFolderClick);
    connect(ui->cbPassword, &QCheckBox::clicked, this, &TFrmLocalBakup::cbPasswordClick);
    connect(ui->CheckBoxFtp, &QCheckBox::clicked, this, &TFrmLocalBakup::CheckBoxFtpClick);
    connect(ui->btnFtp, &QPushButton::clicked, this, &TFrmLocalBakup::btnFtpClick);
    connect(ui->btnRestore, &QPushButton::clicked, this, &TFrmLocalBakup::btnRestoreClick);
    connect(IdFTP, &FtpUpload::connected, this, &TFrmLocalBakup::IdFTPConnected);
    connect(IdFTP, &FtpUpload::disconnected, this, &TFrmLocalBakup::IdFTPDisconnected);
    connect(IdFTP, &FtpUpload::accountNeeded, this, &TFrmLocalBakup::IdFTPNeedAccount);
    connect(IdFTP, &FtpUpload::workBegin, this, &TFrmLocalBakup::IdFTPWorkBegin);
    connect(IdFTP, &FtpUpload::work, this, &TFrmLocalBakup::IdFTPWork);
    connect(IdFTP, &FtpUpload::finished, this, &TFrmLocalBakup::IdFTPFinished);
    // Runs before the toggled connection below, so loading the stored option does not change the
    // button text; FormShow() sets it for the automatic case.
    FormCreate();
    // The button says what it will do: with the automatic backup ticked it only closes.
    connect(ui->CheckAutoBackup, &QCheckBox::toggled, this, [this](bool automatic) {
        ui->btnBackup->setText(automatic ? QStringLiteral("종료") : QStringLiteral("백업 후 닫기"));
    });
}

TFrmLocalBakup::~TFrmLocalBakup() = default;

void TFrmLocalBakup::FormCreate()
{
    // These settings stay in memory for the life of the window; the account in them is what
    // planUpload() gets, and the later save calls are given it as well.
    m_settings
        = maintenance::BackupSettings::load(IniFile(m_paths.iniFileName()), m_paths, installSettings().cipherKey);
    ui->edtPath->setText(m_settings.path);
    ui->CheckAutoBackup->setChecked(m_settings.autoBackup);
    ui->CheckBoxFtp->setChecked(m_settings.ftp);
    // setChecked() does not emit clicked, so the state of the account button has to be set by
    // calling the slot.
    CheckBoxFtpClick();
    // Putting an old database back is for the unrestricted operator only.
    ui->btnRestore->setEnabled(logInInfo().FLevel == 1);
}

void TFrmLocalBakup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again, for instance after being hidden;
    // the flag keeps the automatic backup to a single run.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmLocalBakup::FormShow()
{
    if (!ui->CheckAutoBackup->isChecked())
        return;
    ui->btnBackup->setText(QStringLiteral("종료"));
    // Once the window has painted, so that its progress shows.
    QTimer::singleShot(0, this, &TFrmLocalBakup::MakeBackup);
}

void TFrmLocalBakup::done(int result)
{
    // accept(), reject() and the window's close button all end up in done(), so this one check
    // covers each way of closing. Returning without calling QDialog::done() keeps the window open.
    if (IdFTP->isRunning()) {
        if (!MessageBox::confirm(this, QStringLiteral("온라인 백업 전송"),
                                 QStringLiteral("백업 사본을 FTP 서버로 보내고 있습니다.\r\n전송을 멈추고 "
                                                "닫으시겠습니까?\r\n\r\n'아니요'를 누르면 전송이 끝난 뒤 창이 "
                                                "닫힙니다."))) {
            waitForUpload();
            return;
        }
        // The Aborted outcome makes IdFTPFinished() return at once, so it does not start a second
        // close.
        IdFTP->abort();
        ui->lblUpload->setText(QStringLiteral("전송 취소"));
    }
    // Comes before the base call so that the options are written on cancel as well as on OK.
    FormClose();
    QDialog::done(result);
}

void TFrmLocalBakup::waitForUpload()
{
    // The copy finishes first (its time-outs bound the wait), its progress in view.
    m_closeAfterUpload = true;
    ui->btnBackup->setEnabled(false);
    ui->StatusBar->showMessage(QStringLiteral("전송이 끝나면 창이 닫힙니다."));
}

void TFrmLocalBakup::FormClose()
{
    // Folder and tick boxes live only in the widgets until now. The account is not taken from
    // here: btnFtpClick() and trustPresentedCertificate() save it at the moment it changes.
    m_settings.path = ui->edtPath->text();
    m_settings.ftp = ui->CheckBoxFtp->isChecked();
    m_settings.autoBackup = ui->CheckAutoBackup->isChecked();
    IniFile ini(m_paths.iniFileName());
    m_settings.saveOptions(ini);
}

void TFrmLocalBakup::btnBackupClick()
{
    // With the box ticked the backup has already been started by FormShow(), or the operator has
    // just ticked it; either way the button only closes.
    if (!ui->CheckAutoBackup->isChecked())
        MakeBackup();
    // The upload may come from the backup just made or from the automatic one. Calling accept()
    // now would make done() ask whether to stop it, so the window waits instead.
    if (IdFTP->isRunning()) {
        waitForUpload();
        return;
    }
    accept();
}

void TFrmLocalBakup::showProgress(QProgressBar *bar, int percent)
{
    bar->setValue(percent);
    // The backup runs on this thread and takes no events meanwhile (the database is closed): paint now.
    bar->repaint();
}

bool TFrmLocalBakup::MakeBackup()
{
    // Both bars go back to zero first, since an earlier run in the same window may have left them
    // full.
    for (QProgressBar *bar : {ui->AbProgressBar1, ui->AbProgressBar2})
        showProgress(bar, 0);
    // Text typed while the box was ticked stays in the disabled field, so the box decides and not
    // the field; a null string stands for no password.
    const QString password = ui->cbPassword->isChecked() ? ui->edtPassword->text() : QString();
    const maintenance::ArchiveProgress progress {[this](int p) { showProgress(ui->AbProgressBar1, p); },
                                                 [this](int p) { showProgress(ui->AbProgressBar2, p); }};
    QString archive;
    try {
        archive = maintenance::backupDatabase(m_dm, m_paths, ui->edtPath->text(), password, progress);
    } catch (const maintenance::BackupError &e) {
        MessageBox::show(this, appTitle(), QStringLiteral("백업 실패 : ") + e.message(), MessageBox::Icon::None);
        return false;
    }
    // Upload problems are the upload's own: the backup itself has succeeded.
    if (ui->CheckBoxFtp->isChecked())
        UploadArchive(archive);
    return true;
}

void TFrmLocalBakup::UploadArchive(const QString &archiveFile)
{
    // Everything that can be refused without a connection is refused here, each with its own
    // message. After that the plan supplies only the labels and the remote name; startUpload()
    // makes its own plan for the connection.
    const maintenance::UploadPlan plan = maintenance::planUpload(m_settings.account, installSettings());
    switch (plan.problem) {
    case maintenance::UploadPlan::Problem::NoIdentifier:
        MessageBox::error(this, QStringLiteral("설치 식별자 오류"),
                          QStringLiteral("설치 식별자가 없거나 파일 이름에 쓸 수 없는 문자로만 되어 있습니다.\r\n"
                                         "설치 설정의 InstallationId를 확인하세요."));
        return;
    case maintenance::UploadPlan::Problem::NoHost:
        MessageBox::error(this, QStringLiteral("계정 설정 오류"),
                          QStringLiteral("FTP 호스트 설정에 문제가 있습니다.\r\n다시 설정하세요."));
        return;
    case maintenance::UploadPlan::Problem::NoAccount:
        MessageBox::error(this, QStringLiteral("계정 설정 오류"),
                          QStringLiteral("FTP계정 설정에 문제가 있습니다.\r\n다시 설정하세요."));
        return;
    case maintenance::UploadPlan::Problem::None:
        break;
    }
    if (!QFileInfo(archiveFile).isFile()) {
        MessageBox::error(this, QStringLiteral("원본 파일 오류"), QStringLiteral("전송할 원본 파일이 없습니다."));
        return;
    }
    // The status bar shows these two labels, so for the hosted account they get the fixed display
    // name instead of the real host and user.
    m_uploadHost = m_settings.account.hosted ? kHostedName : plan.host;
    m_uploadUser = m_settings.account.hosted ? kHostedName : plan.user;
    m_uploadArchive = archiveFile;
    // The name is fixed once per upload and carries the time of sending. A retry after the
    // certificate question therefore uses the same name as the first attempt.
    m_uploadName = maintenance::remoteArchiveName(plan.base, QDateTime::currentDateTime());
    startUpload();
}

void TFrmLocalBakup::startUpload()
{
    // Planned anew at each start, so that a retry works from the account as it stands after
    // trustPresentedCertificate(), not from the plan of the refused attempt.
    const maintenance::UploadPlan plan = maintenance::planUpload(m_settings.account, installSettings());
    ui->lblUpload->setText(QStringLiteral("업로드 진행"));
    // The bar's maximum is set later, in IdFTPWorkBegin(), once the size is known.
    ui->ProgressBar->setValue(0);
    ui->StatusBar->clearMessage();
    IdFTP->start({plan.host, plan.port, plan.user, plan.password, plan.plain, plan.trustedCertificate},
                 m_uploadArchive, m_uploadName);
}

bool TFrmLocalBakup::trustPresentedCertificate()
{
    const QByteArray presented = IdFTP->presentedCertificate();
    const QString fingerprint = FtpUpload::fingerprintText(presented);
    const QString check = QStringLiteral("\r\n\r\n서버(NAS) 관리 화면에 나온 지문과 같은지 확인한 경우에만 "
                                         "'예'를 누르세요.");
    // A first unknown certificate and one that differs from the trusted one get different texts,
    // because a change may mean that somebody is intercepting the connection. Both show the
    // fingerprint to compare.
    const QString text = m_settings.account.trustedCertificate.isEmpty()
        ? QStringLiteral("서버 인증서를 확인할 수 없습니다. 자체 서명 인증서일 수 있습니다.\r\n\r\n"
                         "서버 인증서의 SHA-256 지문:\r\n")
            + fingerprint + check + QStringLiteral("\r\n이 인증서를 믿고 전송하시겠습니까?")
        : QStringLiteral("서버 인증서가 전에 믿기로 한 인증서와 다릅니다. 서버가 바뀌었거나 누군가 연결을 "
                         "가로채고 있을 수 있습니다.\r\n\r\n새 인증서의 SHA-256 지문:\r\n")
            + fingerprint + check + QStringLiteral("\r\n새 인증서를 믿고 전송하시겠습니까?");
    // A refusal leaves the stored certificate as it was and makes IdFTPFinished() give up the
    // upload.
    if (!MessageBox::confirm(this, QStringLiteral("서버 인증서 확인"), text))
        return false;
    IniFile ini(m_paths.iniFileName());
    maintenance::saveTrustedCertificate(ini, presented, m_settings.account);
    return true;
}

void TFrmLocalBakup::IdFTPConnected()
{
    ui->StatusBar->showMessage(m_uploadHost + QStringLiteral(" 연결 성공"));
}

void TFrmLocalBakup::IdFTPDisconnected()
{
    ui->StatusBar->showMessage(m_uploadHost + QStringLiteral(" 연결 해제"));
}

void TFrmLocalBakup::IdFTPNeedAccount()
{
    ui->StatusBar->showMessage(m_uploadUser + QStringLiteral(" 계정 필요"));
}

void TFrmLocalBakup::IdFTPWorkBegin(qint64 totalBytes)
{
    // QProgressBar counts in int, so large sizes are halved until they fit. For 5368709120 bytes
    // (5 GiB) one shift gives 2684354560, still above 2147483647, and a second gives 1342177280,
    // so the shift is 2.
    m_uploadShift = 0;
    while ((totalBytes >> m_uploadShift) > std::numeric_limits<int>::max())
        ++m_uploadShift;
    ui->ProgressBar->setMaximum(int(totalBytes >> m_uploadShift));
}

void TFrmLocalBakup::IdFTPWork(qint64 sentBytes)
{
    // The same shift as for the maximum keeps the proportion right; sentBytes up to the announced
    // total also fits in an int.
    ui->ProgressBar->setValue(int(sentBytes >> m_uploadShift));
}

void TFrmLocalBakup::IdFTPFinished(FtpUpload::Outcome outcome)
{
    switch (outcome) {
    case FtpUpload::Outcome::Sent:
        ui->lblUpload->setText(QStringLiteral("전송 완료"));
        break;
    case FtpUpload::Outcome::ConnectFailed:
        MessageBox::error(this, QStringLiteral("오류"), QStringLiteral("서버 접속 중 에러가 발생하였습니다."));
        break;
    case FtpUpload::Outcome::SendFailed:
        MessageBox::error(this, QStringLiteral("오류"), QStringLiteral("업로드중 에러가 발생하였습니다."));
        break;
    case FtpUpload::Outcome::TlsRefused:
        MessageBox::error(this, QStringLiteral("오류"),
                          QStringLiteral("서버가 암호화(TLS) 연결을 받지 않아 전송하지 않았습니다.\r\n서버의 "
                                         "FTPS(TLS)를 켜거나, 꼭 필요하면 계정설정에서 암호화하지 않은 FTP를 "
                                         "고르세요."));
        break;
    case FtpUpload::Outcome::CertificateUntrusted:
        // The retry returns before the closing check below, so a window that is waiting to close
        // stays open for the second attempt, whose own outcome then decides.
        if (trustPresentedCertificate()) {
            startUpload();
            return;
        }
        ui->StatusBar->showMessage(QStringLiteral("서버 인증서를 믿지 않아 전송하지 않았습니다."));
        break;
    // The abort comes from done(), which goes on to close the window itself; calling accept() here
    // would enter done() again.
    case FtpUpload::Outcome::Aborted:
        return;
    }
    // Reached after success and after failure alike: a waiting window closes once the outcome is
    // known and any error message has been dismissed.
    if (m_closeAfterUpload)
        accept();
}

void TFrmLocalBakup::btnFolderClick()
{
    QFileDialog dialog(this, QStringLiteral("폴더 선택"), ui->edtPath->text());
    dialog.setFileMode(QFileDialog::Directory);
    // ReadOnly takes the new-folder button away.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    // Qt returns the path with forward slashes; on Windows the field then shows backslashes, as
    // the operator expects.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui->edtPath->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TFrmLocalBakup::cbPasswordClick()
{
    ui->edtPassword->setEnabled(ui->cbPassword->isChecked());
}

void TFrmLocalBakup::CheckBoxFtpClick()
{
    ui->btnFtp->setEnabled(ui->CheckBoxFtp->isChecked());
}

void TFrmLocalBakup::btnFtpClick()
{
    TFrmFtpSetup dialog(this);
    dialog.setAccount(m_settings.account);
    // Cancelling leaves both the ini file and the account in memory untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    IniFile ini(m_paths.iniFileName());
    // The account in memory is handed over along with the ini file, because the next planUpload()
    // reads it from there and the settings are not loaded again while the window is open.
    maintenance::saveFtpAccount(ini, dialog.input(), installSettings().cipherKey, m_settings.account);
}

void TFrmLocalBakup::btnRestoreClick()
{
    QFileDialog chooser(this, QStringLiteral("복원할 백업 파일 선택"), ui->edtPath->text(),
                        QStringLiteral("백업 파일 (*.zip)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString archive = chooser.selectedFiles().constFirst();
    const QString caption = QStringLiteral("데이터 복원");
    try {
        QString password;
        // This has to look into the archive, so it stays inside the try block: a BackupError from
        // a damaged file ends in the same message as a failed restore.
        if (maintenance::archiveNeedsPassword(archive, m_paths)) {
            QInputDialog ask(this);
            ask.setWindowTitle(caption);
            ask.setLabelText(QStringLiteral("압축암호"));
            ask.setTextEchoMode(QLineEdit::Password);
            // Leaving here, or at the confirmation below, happens before restoreDatabase() is
            // called, so the current data has not been touched.
            if (ask.exec() != QDialog::Accepted)
                return;
            password = ask.textValue();
        }
        if (!MessageBox::confirm(this, caption,
                                 QStringLiteral("지금의 데이터를 백업 파일의 데이터로 바꿉니다.\r\n"
                                                "지금의 데이터는 따로 보관됩니다.\r\n계속하시겠습니까?")))
            return;
        // The returned path is where the replaced data was put; the message shows it so that the
        // operator can find that file again.
        const QString kept = maintenance::restoreDatabase(m_dm, m_paths, archive, password);
        MessageBox::information(this, caption,
                                QStringLiteral("복원하였습니다.\r\n이전 데이터는 다음 파일로 보관하였습니다.\r\n")
                                    + QDir::toNativeSeparators(kept));
    } catch (const maintenance::BackupError &e) {
        MessageBox::error(this, caption, QStringLiteral("복원 실패 : ") + e.message());
    }
}

void LocalBackup(TDm &dm, const AppPaths &paths, QWidget *parent)
{
    TFrmLocalBakup form(dm, paths, parent);
    // Blocks until the window is closed, so the form can live on the stack while its upload
    // signals are handled by the dialog's own event loop.
    form.exec();
}
