#pragma once

#include "PostingForm.h"

#include <memory>

namespace Ui {
class TFrmCustInpay;
}

// A payment towards what the customer owes, in any mix of cash, card, other and points; or the edit
// of one.
class TFrmCustInpay : public PostingForm
{
    Q_OBJECT

public:
    TFrmCustInpay(TDm &dm, const core::AppPaths &paths, CardTerminal *terminal, QWidget *parent = nullptr);
    ~TFrmCustInpay() override;

    void prepareEdit(const sales::LedgerEntry &row) override;

public slots:
    void btnpayClick();

protected:
    void postToLedger(sales::Ledger &ledger, bool newCardIn) override;
    QString rowKind() const override;
    QString receiptGoodsName() const override;
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFrmCustInpay> ui;
};
