#pragma once

#include "PeriodReport.h"

// "고객목록": the registered, receivable and birthday lists of active customers.
class TFrmCustReport : public PeriodReport
{
    Q_OBJECT

public:
    TFrmCustReport(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);

protected:
    void openEntry(int index) override;
    QString captionFor(int rows) const override;
};

// The window, modal, as the menu's customer report opens it; the owner is asked for the search box when it goes.
void CustReport(TDm &dm, const core::AppPaths &paths, QWidget *owner);
