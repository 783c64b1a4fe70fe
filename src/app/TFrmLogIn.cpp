#include "TFrmLogIn.h"

#include "AppTitle.h"
#include "MessageBox.h"
#include "OperatorLogIn.h"
#include "RunRecords.h"
#include "UpdatePrompt.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using core::appTitle;
using core::logInInfo;

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TFrmLogIn::TFrmLogIn(fb::Attachment &database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , trLogIn(database)
{
    setObjectName(QStringLiteral("FrmLogIn"));
    setWindowTitle(appTitle());

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnLogIn"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    edtUser = new QComboBox(panel);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setEditable(true);
    // A typed name stays as typed: no new entries, and no completion to a name of other letter case.
    edtUser->setInsertPolicy(QComboBox::NoInsert);
    edtUser->completer()->setCaseSensitivity(Qt::CaseSensitive);
    edtUser->lineEdit()->setPlaceholderText(QStringLiteral("관리자선택"));
    edtUser->setMinimumWidth(180);

    edtPasswd = new QLineEdit(panel);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);
    edtPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    dspLogin = new QLabel(panel);
    dspLogin->setObjectName(QStringLiteral("dspLogin"));
    dspLogin->setStyleSheet(QStringLiteral("color: red"));

    btnOk = new QPushButton(QStringLiteral("로그인"), panel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("종료"), panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 24, 24, 16);
    grid->addWidget(new QLabel(QStringLiteral("관리자"), panel), 0, 0);
    grid->addWidget(edtUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("비밀번호"), panel), 1, 0);
    grid->addWidget(edtPasswd, 1, 1);
    grid->addWidget(dspLogin, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, btnOk);
    setTabOrder(btnOk, btnCancel);

    edtUser->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TFrmLogIn::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmLogIn::btnCancelClick);

    FormCreate();
}

void TFrmLogIn::FormCreate()
{
    edtUser->clear();
    QStringList names;
    try {
        operators::readLogInNames(trLogIn, names);
    } catch (const fb::Error &e) {
        MessageBox::show(this, appTitle(), e.message(), MessageBox::Icon::None);
    }
    edtUser->addItems(names);
    if (!names.isEmpty())
        edtUser->setCurrentIndex(0);
}

void TFrmLogIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    switch (operators::logIn(trLogIn, edtUser->currentText(), edtPasswd->text(), logInInfo(), &failure)) {
    case operators::LogInResult::LoggedIn:
        accept();
        break;
    case operators::LogInResult::WrongPassword:
        dspLogin->setText(QStringLiteral("비밀번호가 틀립니다."));
        edtPasswd->clear();
        break;
    case operators::LogInResult::UnknownName:
        dspLogin->setText(QStringLiteral("등록되지 않은 관리자"));
        break;
    case operators::LogInResult::Failed:
        dspLogin->clear();
        MessageBox::error(this, QStringLiteral("오류 메세지"), failure);
        break;
    }
}

void TFrmLogIn::btnCancelClick()
{
    done(Rejected);
}

bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == edtUser)
            return edtUserKeyPress(key);
        if (watched == edtPasswd)
            return edtPasswdKeyPress(key) || edtPasswdKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmLogIn::edtUserKeyPress(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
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
    focusNextPrevChild(key->key() == Qt::Key_Down);
    return true;
}
