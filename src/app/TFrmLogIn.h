#pragma once

#include "fb/Transaction.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The login at start and after a log-off. Accepted after a successful login; rejected when the operator
// chose to end the program. Nothing else closes it.
class TFrmLogIn : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLogIn(fb::Attachment &database, QWidget *parent = nullptr);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void btnOkClick();
    void btnCancelClick();

private:
    void FormCreate();
    bool edtUserKeyPress(QKeyEvent *key);
    bool edtPasswdKeyPress(QKeyEvent *key);
    bool edtPasswdKeyDown(QKeyEvent *key);

    fb::Transaction trLogIn;
    QComboBox *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QLabel *dspLogin = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
