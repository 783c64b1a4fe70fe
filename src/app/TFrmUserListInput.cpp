#include "TFrmUserListInput.h"

#include "AppTitle.h"
#include "Dataset.h"
#include "MessageBox.h"
#include "Operators.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// USERPWD VARCHAR(128) holds the cipher text of at most 43 characters.
constexpr int kPasswordLength = 43;

QLineEdit *passwordEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setMaxLength(kPasswordLength);
    return edit;
}

} // namespace

TFrmUserListInput::TFrmUserListInput(Dataset &dataSet, bool gradeEditable, QWidget *parent)
    : QDialog(parent)
    , m_dataSet(dataSet)
{
    setObjectName(QStringLiteral("FrmUserListInput"));
    setWindowTitle(QStringLiteral("관리자 [등록 / 수정]"));

    DBEditUser = new QLineEdit(this);
    DBEditUser->setObjectName(QStringLiteral("DBEditUser"));
    DBEditUser->setMaxLength(operators::kMaxNameLength);
    edtPwd = passwordEdit("edtPwd", this);
    edtPwd2 = passwordEdit("edtPwd2", this);
    DBComboBox = new QComboBox(this);
    DBComboBox->setObjectName(QStringLiteral("DBComboBox"));
    DBComboBox->addItems({QStringLiteral("1"), QStringLiteral("2")});
    DBComboBox->setEnabled(gradeEditable);
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("성명"), DBEditUser);
    form->addRow(QStringLiteral("암호"), edtPwd);
    form->addRow(QStringLiteral("암호 확인"), edtPwd2);
    form->addRow(QStringLiteral("사용권한"), DBComboBox);
    form->addRow(QString(), new QLabel(QStringLiteral("1: 제한없음  2 : 기능제한"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    for (QWidget *field : {static_cast<QWidget *>(DBEditUser), static_cast<QWidget *>(edtPwd),
                           static_cast<QWidget *>(edtPwd2), static_cast<QWidget *>(DBComboBox)})
        field->installEventFilter(this);
    // Only the operator's own typing counts, not the row's name shown at the start.
    connect(DBEditUser, &QLineEdit::textEdited, this, &TFrmUserListInput::DBEditUserChange);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmUserListInput::password() const
{
    return edtPwd->text();
}

void TFrmUserListInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmUserListInput::FormShow()
{
    const QString name = m_dataSet.value(QStringLiteral("USERNAME")).toString();
    DBEditUser->setText(name);
    DBComboBox->setCurrentIndex(DBComboBox->findText(m_dataSet.value(QStringLiteral("USERGRADE")).toString()));
    if (operators::isMasterName(name)) {
        DBEditUser->setEnabled(false);
        DBComboBox->setEnabled(false);
    }
}

void TFrmUserListInput::DBEditUserChange(const QString &text)
{
    if (!operators::isMasterName(text))
        return;
    MessageBox::warning(this, appTitle(), QStringLiteral("마스터는 사용할 수 없는 성명입니다."));
    DBEditUser->clear();
}

void TFrmUserListInput::done(int result)
{
    if (result == Accepted) {
        if (edtPwd->text() != edtPwd2->text()) {
            MessageBox::warning(this, appTitle(),
                                QStringLiteral("암호를 다시 확인 하세요.\r\n입력한 암호가 서로 다릅니다.\r\n"));
            return;
        }
        if (DBEditUser->isEnabled())
            m_dataSet.setValue(QStringLiteral("USERNAME"), DBEditUser->text());
        if (DBComboBox->isEnabled() && DBComboBox->currentIndex() >= 0)
            m_dataSet.setValue(QStringLiteral("USERGRADE"), DBComboBox->currentText().toInt());
    }
    QDialog::done(result);
}

bool TFrmUserListInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // In the grade box the arrows choose the grade.
    const bool arrowsMove = watched != DBComboBox;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (arrowsMove && key == Qt::Key_Down)) {
        focusNextPrevChild(true);
        return true;
    }
    if (arrowsMove && key == Qt::Key_Up) {
        focusNextPrevChild(false);
        return true;
    }
    return false;
}
