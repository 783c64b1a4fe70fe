/*
 * Declares a Qt sale form built on PostingForm. The base class calls back through the overrides
 * for the ledger posting, the row kind and the goods name on the receipt, while the public slots
 * take the payment buttons and the choice of goods. The goods list has a dataset and a transaction
 * of its own, both owned by the form.
 */
#pragma once

#include "Payments.h"
#include "PostingForm.h"

#include <memory>

namespace data {
class Dataset;
}
class DbGrid;
class TNumFloatEdit;

namespace fb {
class Transaction;
}
namespace Ui {
class TFrmSimpleSales;
}

// A sale for one customer, paid by one means, from the points balance, or split; or the edit of one.
class TFrmSimpleSales : public PostingForm
{
    Q_OBJECT

public:
    TFrmSimpleSales(TDm &dm, const core::AppPaths &paths, CardTerminal *terminal, QWidget *parent = nullptr);
    // Must be defined where Ui::TFrmSimpleSales, fb::Transaction and data::Dataset are complete
    // types, since the unique_ptr members delete them and this header only forward declares them.
    ~TFrmSimpleSales() override;

    void prepareEdit(const sales::LedgerEntry &row) override;

public slots:
    void btnCashPayClick();
    void btnCardPayClick();
    void btnEtcPayClick();
    void btnBPointClick();
    void btnComplexPayClick();
    void btnpayClick();
    void btnPayCancelClick();
    void btnpnGoodscodeCloseClick();
    void edtGoodsNameChange();
    void SelectGoods();

protected:
    void postToLedger(sales::Ledger &ledger, bool newCardIn) override;
    QString rowKind() const override;
    QString receiptGoodsName() const override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    core::Currency sale() const;
    void payInFull(sales::Means means);
    // Enter in a field of the split-payment panel.
    void splitEnter(TNumFloatEdit *field);
    void showGoods();
    void runGoodsQuery();

    std::unique_ptr<Ui::TFrmSimpleSales> ui;
    // Declared before m_goods and so destroyed after it, as members go in reverse order.
    std::unique_ptr<fb::Transaction> m_goodsTr;
    std::unique_ptr<data::Dataset> m_goods;
    DbGrid *DBGridGoodsList = nullptr;
    bool FGoodsSelectMode = false;
};
