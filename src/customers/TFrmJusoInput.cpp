#include "TFrmJusoInput.h"

#include "AppError.h"
#include "Dataset.h"
#include "DbEdit.h"
#include "MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmJusoInput::TFrmJusoInput(Dataset &dataset, QWidget *parent)
    : QDialog(parent)
    , m_dataset(dataset)
{
    setObjectName(QStringLiteral("FrmJusoInput"));
    setWindowTitle(QStringLiteral("자주 사용하는 주소 [등록/수정]"));
    auto edit = [this](const char *name, const char *field) {
        auto *e = new DbEdit(m_dataset, QLatin1String(field), this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    edtZipcode = edit("edtZipcode", "ZIPCODE");
    edtJuso1 = edit("edtJuso1", "JUSO1");
    edtJuso2 = edit("edtJuso2", "JUSO2");
    edtJuso1->setMinimumWidth(380);
    btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnSave, btnCancel})
        b->setAutoDefault(false); // Enter moves between the fields
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("우편번호"), edtZipcode);
    form->addRow(QStringLiteral("주소1"), edtJuso1);
    form->addRow(QStringLiteral("주소2"), edtJuso2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TFrmJusoInput::done(int result)
{
    if (result == Accepted) {
        try {
            m_dataset.post();
        } catch (const AppError &e) {
            // A failed post leaves the dataset in its edit state with the buffer intact, so
            // returning before QDialog::done lets the same entry be posted again.
            MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
            return; // the entry stays for correcting
        }
    } else if (m_dataset.state() == Dataset::State::Edit || m_dataset.state() == Dataset::State::Insert) {
        m_dataset.cancel();
    }
    QDialog::done(result);
}

bool TFrmJusoInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // Returning true keeps Enter from QDialog, which would otherwise press its default
            // button.
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
