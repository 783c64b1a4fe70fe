#pragma once

#include "LabelSheet.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmLabelPrint;
} // namespace Ui

// "DM 라벨 출력": address labels for the customers of a report list, with blank places first so a
// partly used sheet is used up; shown in the print preview, printed from there.
class TFrmLabelPrint : public QDialog
{
    Q_OBJECT

public:
    // The list's customers, one row each, in the order the list shows them.
    explicit TFrmLabelPrint(const QList<reports::AddressRow> &customers, QWidget *parent = nullptr);
    ~TFrmLabelPrint() override;

    // The labels of the last "출력".
    const QList<reports::Label> &labels() const { return Dmlabel; }

private slots:
    void btnPrinClick();

private:
    std::unique_ptr<Ui::TFrmLabelPrint> ui;
    QList<reports::AddressRow> MemTableEh;
    QList<reports::Label> Dmlabel;
};
