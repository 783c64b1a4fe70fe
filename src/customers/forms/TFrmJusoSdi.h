#pragma once

#include "Dataset.h"
#include "fb/Transaction.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmJusoSdi;
}

// "자주 사용하는 주소": the shop's list of frequently used addresses (TB_ZIPCODE), kept with the
// entry dialog TFrmJusoInput. Shown modally; posts the focus-search request to the main window when
// it closes (a null main window, as in tests, gets nothing).
class TFrmJusoSdi : public QDialog
{
    Q_OBJECT

public:
    TFrmJusoSdi(fb::Attachment &database, QWidget *parent = nullptr);
    ~TFrmJusoSdi() override;

    data::Dataset &juso() { return dtJuso; }
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();

private:
    void FormCreate();
    void showInput();

    std::unique_ptr<Ui::TFrmJusoSdi> ui;
    fb::Transaction trJuso;
    data::Dataset dtJuso;
};
