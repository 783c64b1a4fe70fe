/*
 * Takes the name, password and grade for the account row that the operator list has put into edit
 * or insert state. FormShow fills the fields from the row when the dialog appears, and done writes
 * name and grade back only on acceptance, so cancelling leaves the row as it was. Whether a field
 * is enabled doubles as the permission to write it: a locked name or grade is never stored.
 */
#include "TFrmUserListInput.h"

#include "AppTitle.h"
#include "Dataset.h"
#include "MessageBox.h"
#include "OperatorLogIn.h"
#include "Operators.h"
#include "ui_TFrmUserListInput.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using core::appTitle;
using data::Dataset;

namespace {

// USERPWD VARCHAR(128) holds the cipher text of at most 43 characters.
constexpr int kPasswordLength = 43;

} // namespace

TFrmUserListInput::TFrmUserListInput(Dataset &dataSet, bool gradeEditable, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmUserListInput>())
    , m_dataSet(dataSet)
{
    ui->setupUi(this);
    ui->DBEditUser->setMaxLength(staff::operators::kMaxNameLength);
    ui->edtPwd->setMaxLength(kPasswordLength);
    ui->edtPwd2->setMaxLength(kPasswordLength);
    ui->DBComboBox->setEnabled(gradeEditable);

    for (QWidget *field : {static_cast<QWidget *>(ui->DBEditUser), static_cast<QWidget *>(ui->edtPwd),
                           static_cast<QWidget *>(ui->edtPwd2), static_cast<QWidget *>(ui->DBComboBox)})
        field->installEventFilter(this);
    // Only the operator's own typing counts, not the row's name shown at the start.
    connect(ui->DBEditUser, &QLineEdit::textEdited, this, &TFrmUserListInput::DBEditUserChange);
    // Both slots end in done(), whose override checks the passwords and stores the fields.
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmUserListInput::~TFrmUserListInput() = default;

QString TFrmUserListInput::password() const
{
    return ui->edtPwd->text();
}

void TFrmUserListInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; filling
    // again then would wipe out what was typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmUserListInput::FormShow()
{
    const QString name = m_dataSet.value(staff::operators::col::kName).toString();
    ui->DBEditUser->setText(name);
    // A grade missing from the box gives index -1; done then skips it and the row keeps its grade.
    ui->DBComboBox->setCurrentIndex(
        ui->DBComboBox->findText(m_dataSet.value(staff::operators::col::kGrade).toString()));
    if (staff::operators::isMasterName(name)) {
        ui->DBEditUser->setEnabled(false);
        ui->DBComboBox->setEnabled(false);
    }
}

void TFrmUserListInput::DBEditUserChange(const QString &text)
{
    if (!staff::operators::isMasterName(text))
        return;
    MessageBox::warning(this, appTitle(), QStringLiteral("마스터는 사용할 수 없는 성명입니다."));
    // Clearing in code does not emit textEdited, so this slot is not entered again.
    ui->DBEditUser->clear();
}

void TFrmUserListInput::done(int result)
{
    if (result == Accepted) {
        // Two empty fields count as equal; the list decides whether an empty password will do. On
        // a mismatch, returning without QDialog::done keeps the dialog open and the row untouched.
        if (ui->edtPwd->text() != ui->edtPwd2->text()) {
            MessageBox::warning(this, appTitle(),
                                QStringLiteral("암호를 다시 확인 하세요.\r\n입력한 암호가 서로 다릅니다.\r\n"));
            return;
        }
        if (ui->DBEditUser->isEnabled())
            m_dataSet.setValue(staff::operators::col::kName, ui->DBEditUser->text());
        if (ui->DBComboBox->isEnabled() && ui->DBComboBox->currentIndex() >= 0)
            m_dataSet.setValue(staff::operators::col::kGrade, ui->DBComboBox->currentText().toInt());
    }
    QDialog::done(result);
}

bool TFrmUserListInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // In the grade box the arrows choose the grade.
    const bool arrowsMove = watched != ui->DBComboBox;
    // Enter leaves the grade box as well, but Down and Up stay with it. Consuming Enter keeps it
    // from pressing a default button.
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
