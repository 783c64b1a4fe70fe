/*
 * Edits the FTP account of the online backup copy in a dialog and stores nothing itself. The
 * caller fills it with setAccount(), runs it, and reads input() once it is accepted. The hosted
 * tick box decides whether the account fields can be edited, and the OK button lets the dialog
 * close only with a valid port.
 */
#include "TFrmFtpSetup.h"

#include "FtpUpload.h"
#include "MessageBox.h"
#include "ui_TFrmFtpSetup.h"

#include <QRegularExpressionValidator>

TFrmFtpSetup::TFrmFtpSetup(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmFtpSetup>())
{
    ui->setupUi(this);
    // This keeps out everything but digits, yet still allows an empty field or 99999; the range is
    // checked in btnOKClick().
    ui->edtFtpPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    connect(ui->btnOK, &QPushButton::clicked, this, &TFrmFtpSetup::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->CheckBox, &QCheckBox::clicked, this, &TFrmFtpSetup::CheckBoxClick);
    connect(ui->cbPlainFtp, &QCheckBox::clicked, this, &TFrmFtpSetup::cbPlainFtpClick);
}

TFrmFtpSetup::~TFrmFtpSetup() = default;

void TFrmFtpSetup::setAccount(const maintenance::FtpAccount &account)
{
    ui->edtHost->setText(account.host);
    ui->edtFtpID->setText(account.user);
    ui->edtFtpPw->clear();
    ui->edtFtpPort->setText(QString::number(account.port));
    ui->CheckBox->setChecked(account.hosted);
    ui->cbPlainFtp->setChecked(account.plain);
    ui->lblCertificate->setVisible(!account.trustedCertificate.isEmpty());
    ui->lblCertificate->setText(QStringLiteral("믿기로 한 서버 인증서 (SHA-256):\n")
                                + maintenance::FtpUpload::fingerprintText(account.trustedCertificate));
    // setChecked() does not emit clicked, so the fields are brought in line with the box by hand.
    // This comes last because for a hosted account it clears the user filled in above and puts the
    // port to 21.
    CheckBoxClick();
}

void TFrmFtpSetup::cbPlainFtpClick()
{
    if (!ui->cbPlainFtp->isChecked())
        return;
    const bool sure = MessageBox::confirm(
        this, QStringLiteral("암호화하지 않은 FTP"),
        QStringLiteral("암호화하지 않은 FTP는 FTP 비밀번호와 백업 파일(고객 정보)을 네트워크에 그대로 보냅니다. "
                       "같은 네트워크의 누구라도 엿볼 수 있습니다.\r\n"
                       "TLS(FTPS)를 지원하지 않는 서버에만 쓰세요.\r\n\r\n그래도 암호화하지 않고 보내시겠습니까?"));
    // A refusal takes the tick away again. As setChecked() emits no clicked signal, this does not
    // ask a second time.
    ui->cbPlainFtp->setChecked(sure);
}

maintenance::FtpAccountInput TFrmFtpSetup::input() const
{
    // Only the host is trimmed; blanks in the user name or password may belong to them and are
    // kept.
    return {ui->edtHost->text().trimmed(), ui->edtFtpID->text(), ui->edtFtpPw->text(), ui->edtFtpPort->text(),
            ui->CheckBox->isChecked(), ui->cbPlainFtp->isChecked()};
}

void TFrmFtpSetup::CheckBoxClick()
{
    // The hosted account's host and account are deployment values: they are used, never shown.
    const bool hosted = ui->CheckBox->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->edtHost), static_cast<QWidget *>(ui->edtFtpID),
                       static_cast<QWidget *>(ui->edtFtpPw), static_cast<QWidget *>(ui->edtFtpPort)})
        w->setEnabled(!hosted);
    // The cleared fields do not come back when the box is unticked. The host text stays, and port
    // 21 lets the hosted choice pass the check in btnOKClick().
    if (hosted) {
        ui->edtFtpID->clear();
        ui->edtFtpPw->clear();
        ui->edtFtpPort->setText(QStringLiteral("21"));
    }
}

void TFrmFtpSetup::btnOKClick()
{
    // On a bad port the dialog stays open with the field selected, so that the next keystroke
    // replaces it.
    if (!maintenance::parsePort(ui->edtFtpPort->text())) {
        MessageBox::error(this, QStringLiteral("계정 설정 오류"),
                          QStringLiteral("포트번호는 1부터 65535까지의 숫자로 입력하세요."));
        ui->edtFtpPort->setFocus();
        ui->edtFtpPort->selectAll();
        return;
    }
    accept();
}
