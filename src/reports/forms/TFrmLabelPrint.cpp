/*
 * Builds address labels for a fixed list of customers and shows them in a print preview. Each
 * press of the print button rebuilds Dmlabel from the list, the number of blanks and the check
 * box, and the preview draws from that member.
 */
#include "TFrmLabelPrint.h"

#include "ui_TFrmLabelPrint.h"

#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

TFrmLabelPrint::TFrmLabelPrint(const QList<reports::AddressRow> &customers, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmLabelPrint>())
    , MemTableEh(customers)
{
    ui->setupUi(this);
    // More blanks than a sheet has places less one would leave no place for an address.
    ui->SpinEdit->setRange(0, reports::kMaxBlankLabels);

    connect(ui->btnPrin, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrinClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
}

TFrmLabelPrint::~TFrmLabelPrint() = default;

void TFrmLabelPrint::btnPrinClick()
{
    const int blanks = ui->SpinEdit->value();
    // With no customers and no blanks the maximum would be 0, which makes the bar a busy
    // indicator, so it is at least 1.
    ui->ProgressBar->setMaximum(std::max<int>(MemTableEh.size() + blanks, 1));
    ui->ProgressBar->setValue(0);
    Dmlabel = reports::buildLabels(MemTableEh, blanks, ui->CheckBoxPrin->isChecked(),
                                   [this](int done) { ui->ProgressBar->setValue(done); });

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("라벨인쇄"));
    printer.setPageLayout(reports::labelPageLayout());
    // Set after the page layout, which carries a page mode of its own and would replace this one.
    printer.setFullPage(true); // the label positions count from the paper's corner
    QPrintPreviewDialog preview(&printer, this);
    // The preview can ask for painting more than once, so the labels are built beforehand and only
    // drawn here.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [this](QPrinter *target) { reports::printLabels(Dmlabel, *target); });
    preview.exec();
}
