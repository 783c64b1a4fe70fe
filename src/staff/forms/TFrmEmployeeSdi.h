#pragma once

#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

class DbGrid;
class TDm;

namespace Ui {
class TFrmEmployeeSdi;
}

// The staff list: every employee, retired ones too, added and changed through the input window and
// deleted together with the employee's attendance records.
class TFrmEmployeeSdi : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmployeeSdi(TDm &dm, QWidget *parent = nullptr);
    ~TFrmEmployeeSdi() override;

private slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();

private:
    void FormCreate();
    // Shows the input window on the row being edited or inserted and posts it on OK (again after a
    // failed post, with the error shown), or cancels it.
    void editInInput();

    std::unique_ptr<Ui::TFrmEmployeeSdi> ui;
    fb::Transaction trEmployee;
    data::Dataset dtEmployee;
    DbGrid *DBGrid = nullptr;
};
