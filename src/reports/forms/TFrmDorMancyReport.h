#pragma once

#include "ReportWindow.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TFrmDorMancyReportBar;
class TFrmDorMancyReportButtons;
} // namespace Ui

// "휴면고객목록": dormant customers, searched by name; a customer is brought back to use or deleted
// for good with its ledger and photo.
class TFrmDorMancyReport : public ReportWindow
{
    Q_OBJECT

public:
    TFrmDorMancyReport(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmDorMancyReport() override;

    // A customer was activated or deleted: the main customer list no longer matches the database
    // until it is reopened (closing the window does that).
    bool customersChanged() const { return m_changed; }

    bool ActivateCustomer();
    bool DeleteCustomerForGood();

public slots:
    void btnOpenClick();
    void done(int result) override;

private slots:
    void btnCustActiveClick();
    void btnCustDeleteClick();

protected:
    QString captionFor(int rows) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasCurrentRow() const;
    qint64 currentCustomer() const;
    // Runs a change of the current customer; its error is shown under the caption. False after one.
    bool changeCustomer(const QString &errorCaption, const std::function<void()> &change);
    // Moves to the row above, runs the search again and returns to that row.
    void reopenAtPrevious();

    std::unique_ptr<Ui::TFrmDorMancyReportBar> m_bar;
    std::unique_ptr<Ui::TFrmDorMancyReportButtons> m_buttons;
    QLineEdit *edtFind;
    QPushButton *btnOpen, *btnFix, *btnSave, *btnSMS, *btnCustActive, *btnCustDelete, *btnClose;
    bool m_changed = false;
};

// The window, modal, as the menu's dormant-customer command opens it. The main customer list is
// reopened afterwards when a customer was activated or deleted.
void DormancyReport(TDm &dm, const core::AppPaths &paths, QWidget *owner);
