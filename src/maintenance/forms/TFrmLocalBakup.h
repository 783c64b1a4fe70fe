#pragma once

#include "AppPaths.h"
#include "BackupSettings.h"
#include "FtpUpload.h"

#include <QDialog>
#include <memory>

class QProgressBar;
class TDm;

namespace Ui {
class TFrmLocalBakup;
}

// The backup window: the database into a dated ZIP archive in the backup folder, optionally with a
// password, and a copy of the archive to an FTP server. With "자동 백업 실행" ticked, showing the window
// makes the backup. Also restores an archive (operators of level 1).
class TFrmLocalBakup : public QDialog
{
    Q_OBJECT

public:
    TFrmLocalBakup(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmLocalBakup() override;

    // One backup; false after "백업 실패 : " was shown. The online copy, when ticked, starts afterwards and
    // runs on while the window stays responsive.
    bool MakeBackup();
    void UploadArchive(const QString &archiveFile);

public slots:
    // Stores the options. While an upload runs, asks first: stop it (the local archive stays), or wait
    // for it with its progress in view and close afterwards.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnBackupClick();
    void btnFolderClick();
    void cbPasswordClick();
    void CheckBoxFtpClick();
    void btnFtpClick();
    void btnRestoreClick();
    void IdFTPConnected();
    void IdFTPDisconnected();
    void IdFTPNeedAccount();
    void IdFTPWorkBegin(qint64 totalBytes);
    void IdFTPWork(qint64 sentBytes);
    void IdFTPFinished(maintenance::FtpUpload::Outcome outcome);

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void showProgress(QProgressBar *bar, int percent);
    void startUpload();
    void waitForUpload();
    // Shows the fingerprint of the certificate the server showed; stores it when the operator trusts it.
    bool trustPresentedCertificate();

    std::unique_ptr<Ui::TFrmLocalBakup> ui;
    TDm &m_dm;
    core::AppPaths m_paths;
    maintenance::BackupSettings m_settings; // FHost, FUID, FUPW, FPORT and the hosted flag in .account
    maintenance::FtpUpload *IdFTP = nullptr;
    QString m_uploadHost; // as the status line names it
    QString m_uploadUser;
    QString m_uploadArchive;
    QString m_uploadName;
    int m_uploadShift = 0; // byte counts are shifted right by this to fit the progress bar
    bool m_shown = false;
    bool m_closeAfterUpload = false;
};

// The backup window, modal, as the menu's "자료 백업" and the closing main window open it.
void LocalBackup(TDm &dm, const core::AppPaths &paths, QWidget *parent);
