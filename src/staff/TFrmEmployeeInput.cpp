#include "TFrmEmployeeInput.h"

#include "AppTitle.h"
#include "Dataset.h"
#include "DbEdit.h"
#include "Employees.h"
#include "MessageBox.h"
#include "TPhoneDBEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kRetired = QStringLiteral("EMPRETIRED");
const QString kWorkType = QStringLiteral("EMPWTYPE");

// Writes into the row being edited; the list has put it into edit or insert mode.
void store(Dataset &ds, const QString &field, const QVariant &value)
{
    // Only a browsing row is switched to edit; an inserted one keeps its state, so it is still
    // posted as a new row.
    if (ds.state() == Dataset::State::Browse)
        ds.edit();
    ds.setValue(field, value);
}

} // namespace

TFrmEmployeeInput::TFrmEmployeeInput(Dataset &employees, QWidget *parent)
    : QDialog(parent)
    , m_employees(employees)
{
    setObjectName(QStringLiteral("FrmEmployeeInput"));
    setWindowTitle(QStringLiteral("사원 정보 [등록/수정]"));

    auto dbEdit = [this](const QString &field) {
        auto *edit = new DbEdit(m_employees, field, this);
        edit->setObjectName(field);
        return edit;
    };
    edtName = dbEdit(QStringLiteral("EMPNAME"));
    TPhoneDBEdit *edtTel = phoneEdit(QStringLiteral("EMPTEL"));
    TPhoneDBEdit *edtHp = phoneEdit(QStringLiteral("EMPHP"));
    DbEdit *edtAddress = dbEdit(QStringLiteral("EMPJUSO"));

    cbWorkType = new QComboBox(this);
    cbWorkType->setObjectName(kWorkType);
    cbWorkType->setEditable(true);
    cbWorkType->addItems(staff::employmentTypes());
    cbWorkType->lineEdit()->setMaxLength(10);
    cbWorkType->setCurrentText(m_employees.value(kWorkType).toString());
    connect(cbWorkType, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { store(m_employees, kWorkType, text); });

    DbEdit *edtPay = dbEdit(QStringLiteral("EMPPAY"));
    DbEdit *edtStartDate = dbEdit(QStringLiteral("EMPSDATE"));
    edtEndDate = dbEdit(QStringLiteral("EMPEDATE"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("퇴직"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setChecked(m_employees.value(kRetired).toInt() == 1);
    connect(DBCheckBox1, &QCheckBox::clicked, this, &TFrmEmployeeInput::DBCheckBox1Click);

    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("*성명"), edtName);
    form->addRow(QStringLiteral("전화번호"), edtTel);
    form->addRow(QStringLiteral("이동전화"), edtHp);
    form->addRow(QStringLiteral("주소"), edtAddress);
    form->addRow(QStringLiteral("*고용형태"), cbWorkType);
    form->addRow(QStringLiteral("시급"), edtPay);
    form->addRow(QStringLiteral("입사일"), edtStartDate);
    auto *leaving = new QHBoxLayout;
    leaving->addWidget(DBCheckBox1);
    leaving->addWidget(edtEndDate, 1);
    form->addRow(QString(), leaving);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    edtAddress->setMinimumWidth(360);

    m_editors
        = {edtName, edtTel, edtHp, edtAddress, cbWorkType->lineEdit(), edtPay, edtStartDate, DBCheckBox1, edtEndDate};
    for (QWidget *editor : m_editors)
        editor->installEventFilter(this);
    DBCheckBox1Click();
}

TPhoneDBEdit *TFrmEmployeeInput::phoneEdit(const QString &field)
{
    auto *edit = new TPhoneDBEdit(this);
    edit->setObjectName(field);
    const int index = m_employees.fieldIndex(field);
    if (index >= 0 && m_employees.field(index).length > 0)
        edit->setMaxLength(m_employees.field(index).length);
    edit->setText(m_employees.value(field).toString());
    // The text with its dashes is what the column keeps.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] { store(m_employees, field, edit->text()); });
    return edit;
}

void TFrmEmployeeInput::DBCheckBox1Click()
{
    const bool retired = DBCheckBox1->isChecked();
    if (retired != (m_employees.value(kRetired).toInt() == 1))
        store(m_employees, kRetired, retired ? 1 : 0);
    edtEndDate->setEnabled(retired);
}

void TFrmEmployeeInput::done(int result)
{
    if (result == QDialog::Accepted && staff::nameMissing(m_employees.value(QStringLiteral("EMPNAME")))) {
        MessageBox::warning(this, appTitle(), QStringLiteral("성명은 반드시 입력해야 합니다."));
        edtName->setFocus();
        return;
    }
    QDialog::done(result);
}

void TFrmEmployeeInput::moveFocus(QWidget *from, int step)
{
    for (qsizetype i = m_editors.indexOf(from) + step; i >= 0 && i < m_editors.size(); i += step) {
        if (m_editors[i]->isEnabled()) {
            m_editors[i]->setFocus();
            return;
        }
    }
    if (step > 0)
        btnOk->setFocus();
}

bool TFrmEmployeeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = static_cast<QWidget *>(watched);
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            moveFocus(widget, 1);
            // Consuming the key keeps Enter from reaching the dialog, where it would press the
            // default button.
            return true;
        case Qt::Key_Up:
            moveFocus(widget, -1);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
