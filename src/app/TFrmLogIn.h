#pragma once

#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

class QKeyEvent;

namespace Ui {
class TFrmLogIn;
}

// The login at start and after a log-off. Accepted after a successful login; rejected when the operator
// chose to end the program. Nothing else closes it.
class TFrmLogIn : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLogIn(fb::Attachment &database, QWidget *parent = nullptr);
    ~TFrmLogIn() override;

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

    std::unique_ptr<Ui::TFrmLogIn> ui;
    fb::Transaction trLogIn;
};
