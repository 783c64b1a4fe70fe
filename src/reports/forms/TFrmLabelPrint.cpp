#include "TFrmLabelPrint.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

TFrmLabelPrint::TFrmLabelPrint(const QList<reports::AddressRow> &customers, QWidget *parent)
    : QDialog(parent)
    , MemTableEh(customers)
    , SpinEdit(new QSpinBox(this))
    , CheckBoxPrin(new QCheckBox(QStringLiteral("번호 출력"), this))
    , ProgressBar(new QProgressBar(this))
    , btnPrin(new QPushButton(QStringLiteral("출력"), this))
    , btnClose(new QPushButton(QStringLiteral("닫기"), this))
{
    setWindowTitle(QStringLiteral("DM 라벨 출력"));
    SpinEdit->setObjectName(QStringLiteral("SpinEdit"));
    CheckBoxPrin->setObjectName(QStringLiteral("CheckBoxPrin"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    btnPrin->setObjectName(QStringLiteral("btnPrin"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // More blanks than a sheet has places less one would leave no place for an address.
    SpinEdit->setRange(0, reports::kMaxBlankLabels);
    CheckBoxPrin->setChecked(true);
    ProgressBar->setValue(0);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("라벨 공란수"), this), 0, 0);
    layout->addWidget(SpinEdit, 0, 1);
    layout->addWidget(CheckBoxPrin, 0, 2);
    layout->addWidget(ProgressBar, 1, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrin);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons, 2, 0, 1, 3);

    connect(btnPrin, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrinClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmLabelPrint::btnPrinClick()
{
    const int blanks = SpinEdit->value();
    ProgressBar->setMaximum(std::max<int>(MemTableEh.size() + blanks, 1));
    ProgressBar->setValue(0);
    Dmlabel = reports::buildLabels(MemTableEh, blanks, CheckBoxPrin->isChecked(),
                                   [this](int done) { ProgressBar->setValue(done); });

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("라벨인쇄"));
    printer.setPageLayout(reports::labelPageLayout());
    printer.setFullPage(true); // the label positions count from the paper's corner
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [this](QPrinter *target) { reports::printLabels(Dmlabel, *target); });
    preview.exec();
}
