/*
 * Fills the dialog's editors from the dataset's current row and writes what the user changes back
 * into it. The phone, employment-type and retired editors go through store(), while the DbEdit
 * fields are bound to their columns. Key presses in the editors pass through eventFilter(), which
 * turns Enter and the arrows into moveFocus() calls. OK ends in done(), which checks the name;
 * posting or cancelling the row is left to the caller.
 */
#include "TFrmEmployeeInput.h"

#include "AppTitle.h"
#include "Dataset.h"
#include "DbEdit.h"
#include "Employees.h"
#include "MessageBox.h"
#include "TPhoneDBEdit.h"
#include "ui_TFrmEmployeeInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using core::appTitle;
using data::Dataset;

namespace {

const QString kRetired = QStringLiteral("EMPRETIRED");
const QString kWorkType = QStringLiteral("EMPWTYPE");

// Writes into the row being edited; the list has put it into edit or insert mode.
void store(Dataset &ds, const QString &field, const QVariant &value)
{
    // A row already being edited or inserted stays in that mode; edit() is called from Browse
    // only.
    if (ds.state() == Dataset::State::Browse)
        ds.edit();
    ds.setValue(field, value);
}

} // namespace

TFrmEmployeeInput::TFrmEmployeeInput(Dataset &employees, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmEmployeeInput>())
    , m_employees(employees)
{
    ui->setupUi(this);
    // The object name of each editor is also its column name, so renaming a widget in the form
    // breaks its binding.
    for (DbEdit *edit : {ui->EMPNAME, ui->EMPJUSO, ui->EMPPAY, ui->EMPSDATE, ui->EMPEDATE})
        edit->bind(m_employees, edit->objectName());
    for (TPhoneDBEdit *edit : {ui->EMPTEL, ui->EMPHP})
        bindPhone(edit);

    ui->EMPWTYPE->addItems(staff::employmentTypes());
    ui->EMPWTYPE->lineEdit()->setMaxLength(10);
    // Set before the signal is connected, so that loading the row is not stored as a change.
    ui->EMPWTYPE->setCurrentText(m_employees.value(kWorkType).toString());
    connect(ui->EMPWTYPE, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { store(m_employees, kWorkType, text); });
    ui->DBCheckBox1->setChecked(m_employees.value(kRetired).toInt() == 1);
    connect(ui->DBCheckBox1, &QCheckBox::clicked, this, &TFrmEmployeeInput::DBCheckBox1Click);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_editors = {ui->EMPNAME, ui->EMPTEL,   ui->EMPHP,       ui->EMPJUSO, ui->EMPWTYPE,
                 ui->EMPPAY,  ui->EMPSDATE, ui->DBCheckBox1, ui->EMPEDATE};
    for (QWidget *editor : m_editors)
        editor->installEventFilter(this);
    // The list's Enter reaches the list itself, which would pass it on to the dialog's default button.
    ui->EMPWTYPE->lineEdit()->installEventFilter(this);
    // Sets the enabled state of the leaving date for the loaded row; the box matches the row here,
    // so nothing is stored.
    DBCheckBox1Click();
}

TFrmEmployeeInput::~TFrmEmployeeInput() = default;

void TFrmEmployeeInput::bindPhone(TPhoneDBEdit *edit)
{
    const QString field = edit->objectName();
    const int index = m_employees.fieldIndex(field);
    if (index >= 0 && m_employees.field(index).length > 0)
        edit->setMaxLength(m_employees.field(index).length);
    edit->setText(m_employees.value(field).toString());
    // textEdited comes from typing only, not from setText(), so filling the editor leaves the row
    // alone.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] { store(m_employees, field, edit->text()); });
}

void TFrmEmployeeInput::DBCheckBox1Click()
{
    const bool retired = ui->DBCheckBox1->isChecked();
    // A null EMPRETIRED reads as 0, so an unticked box does not touch such a row.
    if (retired != (m_employees.value(kRetired).toInt() == 1))
        store(m_employees, kRetired, retired ? 1 : 0);
    ui->EMPEDATE->setEnabled(retired);
}

void TFrmEmployeeInput::done(int result)
{
    // Only OK is held back; Cancel and Escape may leave an unnamed row.
    if (result == QDialog::Accepted && staff::nameMissing(m_employees.value(QStringLiteral("EMPNAME")))) {
        MessageBox::warning(this, appTitle(), QStringLiteral("성명은 반드시 입력해야 합니다."));
        ui->EMPNAME->setFocus();
        return;
    }
    QDialog::done(result);
}

void TFrmEmployeeInput::moveFocus(QWidget *from, int step)
{
    // Disabled editors are skipped: from DBCheckBox1 (index 7) a step down meets EMPEDATE (8), and
    // if that is disabled the loop runs out and btnOk gets the focus. Up from index 0 leaves the
    // focus where it is.
    for (qsizetype i = m_editors.indexOf(from) + step; i >= 0 && i < m_editors.size(); i += step) {
        if (m_editors[i]->isEnabled()) {
            m_editors[i]->setFocus();
            return;
        }
    }
    if (step > 0)
        ui->btnOk->setFocus();
}

bool TFrmEmployeeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = static_cast<QWidget *>(watched);
        // m_editors holds the combo box, not its inner line edit, so the key is looked up under
        // the combo box.
        if (widget == ui->EMPWTYPE->lineEdit())
            widget = ui->EMPWTYPE;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            moveFocus(widget, 1);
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
