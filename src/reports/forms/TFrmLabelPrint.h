#pragma once

#include "LabelSheet.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QSpinBox;

// "DM 라벨 출력": address labels for the customers of a report list, with blank places first so a
// partly used sheet is used up; shown in the print preview, printed from there.
class TFrmLabelPrint : public QDialog
{
    Q_OBJECT

public:
    // The list's customers, one row each, in the order the list shows them.
    explicit TFrmLabelPrint(const QList<reports::AddressRow> &customers, QWidget *parent = nullptr);

    // The labels of the last "출력".
    const QList<reports::Label> &labels() const { return Dmlabel; }

private slots:
    void btnPrinClick();

private:
    QList<reports::AddressRow> MemTableEh;
    QList<reports::Label> Dmlabel;
    QSpinBox *SpinEdit;
    QCheckBox *CheckBoxPrin;
    QProgressBar *ProgressBar;
    QPushButton *btnPrin;
    QPushButton *btnClose;
};
