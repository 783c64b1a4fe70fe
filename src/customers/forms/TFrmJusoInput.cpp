#include "TFrmJusoInput.h"

#include "AppError.h"
#include "Dataset.h"
#include "MessageBox.h"
#include "ui_TFrmJusoInput.h"

#include <QKeyEvent>

using core::AppError;
using data::Dataset;

TFrmJusoInput::TFrmJusoInput(Dataset &dataset, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmJusoInput>())
    , m_dataset(dataset)
{
    ui->setupUi(this);
    const std::pair<DbEdit *, const char *> fields[]
        = {{ui->edtZipcode, "ZIPCODE"}, {ui->edtJuso1, "JUSO1"}, {ui->edtJuso2, "JUSO2"}};
    for (const auto &[edit, field] : fields) {
        edit->bind(m_dataset, QLatin1String(field));
        edit->installEventFilter(this); // Enter moves between the fields
    }
    connect(ui->btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmJusoInput::~TFrmJusoInput() = default;

void TFrmJusoInput::done(int result)
{
    if (result == Accepted) {
        try {
            m_dataset.post();
        } catch (const AppError &e) {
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
