#pragma once

#include "PostingForm.h"

#include <memory>

namespace Ui {
class TFrmCustPrepaidInpay;
}

// Money paid in advance, credited to the points balance one point per won; or the edit of a deposit.
class TFrmCustPrepaidInpay : public PostingForm
{
    Q_OBJECT

public:
    TFrmCustPrepaidInpay(TDm &dm, const core::AppPaths &paths, CardTerminal *terminal, QWidget *parent = nullptr);
    ~TFrmCustPrepaidInpay() override;

    void prepareEdit(const sales::LedgerEntry &row) override;

public slots:
    void btnpayClick();

protected:
    void postToLedger(sales::Ledger &ledger, bool newCardIn) override;
    QString rowKind() const override;
    QString receiptGoodsName() const override;
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFrmCustPrepaidInpay> ui;
};
