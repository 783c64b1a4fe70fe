/*
 * Edits one memo as plain text, passed in and out as a list of lines; the caller saves the text if
 * the dialog is accepted.
 */
#include "TFrmMemo.h"

#include "ui_TFrmMemo.h"

#include <QKeyEvent>

TFrmMemo::TFrmMemo(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmMemo>())
{
    ui->setupUi(this);
    ui->Memo->installEventFilter(this);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmMemo::~TFrmMemo() = default;

void TFrmMemo::setLines(const QStringList &lines)
{
    ui->Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFrmMemo::lines() const
{
    // An empty memo gives a list with one empty string, not an empty list.
    return ui->Memo->toPlainText().split(QLatin1Char('\n'));
}

bool TFrmMemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Memo && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Taken before the text edit sees the key, so no line break is added.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
