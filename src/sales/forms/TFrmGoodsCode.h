#pragma once

#include <QDialog>
#include <memory>

namespace data {
class Dataset;
}
class DbEdit;
class DbGrid;
class TDm;

namespace fb {
class Transaction;
}
namespace Ui {
class TFrmGoodsCode;
}

// The goods list: names with their default sale price, for the sales form to pick from.
class TFrmGoodsCode : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGoodsCode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmGoodsCode() override;

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnOkClick();
    void btbCancelClick();
    void btnQuitClick();

protected:
    void done(int result) override;

private:
    void FormCreate();
    // Browsing: the list and its buttons; editing: the edit panel alone.
    void setEditing(bool editing);

    std::unique_ptr<Ui::TFrmGoodsCode> ui;
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<data::Dataset> m_goods;
    DbGrid *DBGrid = nullptr;
    DbEdit *DBEdit1 = nullptr;
    DbEdit *DBEdit2 = nullptr;
};
