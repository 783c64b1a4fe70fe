#pragma once

#include "BackupSettings.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmFtpSetup;
}

// The account of the online backup copy. Accepted ("적용") only with a port of 1 to 65535. Plain FTP
// without TLS is an explicit choice, confirmed after a warning.
class TFrmFtpSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFtpSetup(QWidget *parent = nullptr);
    ~TFrmFtpSetup() override;

    // Shows the stored account; the password field stays empty (leaving it so keeps the stored one).
    void setAccount(const maintenance::FtpAccount &account);
    maintenance::FtpAccountInput input() const;

private slots:
    void btnOKClick();
    void CheckBoxClick();
    void cbPlainFtpClick();

private:
    std::unique_ptr<Ui::TFrmFtpSetup> ui;
};
