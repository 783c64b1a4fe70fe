#pragma once

#include "ReportWindow.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace Ui {
class PeriodReportBar;
class PeriodReportButtons;
} // namespace Ui

// A report window whose lists are chosen from a drop-down and cover a period: the customer report
// and the sales report. Choosing an entry opens its list at once; "열기" opens it again with the
// dates as they stand.
class PeriodReport : public ReportWindow
{
    Q_OBJECT

public:
    // The chooser's entry as an index: the entry whose text the chooser shows, -1 for none.
    int itemIndex() const;

public slots:
    void btnOpenClick();

protected:
    PeriodReport(TDm &dm, const core::AppPaths &paths, QWidget *parent, const QString &caption, const QString &hint,
                 const QStringList &entries);
    ~PeriodReport() override;

    // Opens the list of the entry (any index, -1 for none) and sets the buttons.
    virtual void openEntry(int index) = 0;
    reports::Period period() const;
    QString printTitle() const override;

    // The row of buttons, for a window that adds its own.
    QHBoxLayout &buttonRow() const;

    QComboBox *repMenu;
    QDateEdit *sDate;
    QDateEdit *eDate;
    QPushButton *btnOpen, *btnFix, *btnSave, *btnPrint, *btnSMS, *btnLabel, *btnClose;

private slots:
    void repMenuChange();

private:
    void FormCreate();

    std::unique_ptr<Ui::PeriodReportBar> m_bar;
    std::unique_ptr<Ui::PeriodReportButtons> m_buttons;
};
