#pragma once

#include "PeriodReport.h"

class QPushButton;

// "고객목록": the registered, receivable and birthday lists of active customers, and the customers whose
// points lapse in the period, with the notice run beside that list.
class TFrmCustReport : public PeriodReport
{
    Q_OBJECT

public:
    TFrmCustReport(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);

public slots:
    // Hands the customers whose points reach a notice day today to the SMS sender, once per day.
    void btnLapseNoticeClick();

protected:
    void openEntry(int index) override;
    QString captionFor(int rows) const override;

private:
    QPushButton *btnLapseNotice;
};

// The window, modal, as the menu's customer report opens it; the owner is asked for the search box when it goes.
void CustReport(TDm &dm, const core::AppPaths &paths, QWidget *owner);
