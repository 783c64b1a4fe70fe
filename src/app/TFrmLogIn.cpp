/*
 * Asks for an operator's name and password and leaves the result in the run's login record, which
 * the caller reads after acceptance. Names are read once while the dialog is built, through the
 * same transaction object that later checks the password. An event filter on the two input fields
 * turns Enter and the arrow keys into moves between fields or a login attempt.
 */
#include "TFrmLogIn.h"

#include "AppTitle.h"
#include "MessageBox.h"
#include "OperatorLogIn.h"
#include "RunRecords.h"
#include "UpdatePrompt.h"
#include "ui_TFrmLogIn.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using core::appTitle;
using core::logInInfo;

namespace {

// Qt reports the main Return key and the keypad's Enter as different keys.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TFrmLogIn::TFrmLogIn(fb::Attachment &database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::TFrmLogIn>())
    , trLogIn(database)
{
    ui->setupUi(this);
    setWindowTitle(appTitle());
    // A typed name stays as typed: no completion to a name of other letter case.
    ui->edtUser->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ui->edtUser->lineEdit()->setPlaceholderText(QStringLiteral("관리자선택"));

    // The filter sees the keys before the fields do, so Enter can be used up here.
    ui->edtUser->installEventFilter(this);
    ui->edtPasswd->installEventFilter(this);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmLogIn::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmLogIn::btnCancelClick);

    FormCreate();
}

TFrmLogIn::~TFrmLogIn() = default;

void TFrmLogIn::FormCreate()
{
    ui->edtUser->clear();
    QStringList names;
    try {
        staff::operators::readLogInNames(trLogIn, names);
    } catch (const fb::Error &e) {
        MessageBox::show(this, appTitle(), e.message(), MessageBox::Icon::None);
    }
    // After a failed read the dialog still opens with the names read so far, perhaps none.
    ui->edtUser->addItems(names);
    if (!names.isEmpty())
        ui->edtUser->setCurrentIndex(0);
}

void TFrmLogIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On a free area of 1920 by 1040 at the origin, a dialog of 400 by 300 goes to 760, 370. This
    // waits for the showing, when the dialog has its final size.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    startProgramUpdateCheck(this);
}

void TFrmLogIn::reject()
{
    // Escape and the window's close request end up here: only a login or "종료" leave the dialog.
}

void TFrmLogIn::btnOkClick()
{
    QString failure;
    switch (
        staff::operators::logIn(trLogIn, ui->edtUser->currentText(), ui->edtPasswd->text(), logInInfo(), &failure)) {
    case staff::operators::LogInResult::LoggedIn:
        accept();
        break;
    case staff::operators::LogInResult::WrongPassword:
        ui->dspLogin->setText(QStringLiteral("비밀번호가 틀립니다."));
        // The name stays, so the operator can type the password again at once.
        ui->edtPasswd->clear();
        break;
    case staff::operators::LogInResult::UnknownName:
        ui->dspLogin->setText(QStringLiteral("등록되지 않은 관리자"));
        break;
    case staff::operators::LogInResult::Failed:
        // Removes the text of an earlier refusal, which would not fit the error shown in the box.
        ui->dspLogin->clear();
        MessageBox::error(this, QStringLiteral("오류 메세지"), failure);
        break;
    }
}

void TFrmLogIn::btnCancelClick()
{
    // Calls done() directly, since reject() is overridden to do nothing.
    done(Rejected);
}

bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == ui->edtUser)
            return edtUserKeyPress(key);
        // Enter is tried first, then the arrows. A key neither of them takes goes on to the field
        // as usual.
        if (watched == ui->edtPasswd)
            return edtPasswdKeyPress(key) || edtPasswdKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmLogIn::edtUserKeyPress(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
    // Moves the focus on to the next field; the login is tried from the password field.
    focusNextPrevChild(true);
    return true;
}

bool TFrmLogIn::edtPasswdKeyPress(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
    btnOkClick();
    return true;
}

bool TFrmLogIn::edtPasswdKeyDown(QKeyEvent *key)
{
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return false;
    // Down goes to the next field, Up to the one before.
    focusNextPrevChild(key->key() == Qt::Key_Down);
    return true;
}
