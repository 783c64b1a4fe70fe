#pragma once

#include "PeriodReport.h"

// "고객목록": the registered, receivable and birthday lists of active customers.
class TFrmCustReport : public PeriodReport
{
    Q_OBJECT

public:
    // mainWindow receives the focus-search request when the window goes (may be null).
    TFrmCustReport(TDm &dm, const core::AppPaths &paths, QObject *mainWindow, QWidget *parent = nullptr);

protected:
    void openEntry(int index) override;
    QString captionFor(int rows) const override;
};

// The window, modal, as the menu's customer report opens it.
void CustReport(TDm &dm, const core::AppPaths &paths, QWidget *mainWindow);
