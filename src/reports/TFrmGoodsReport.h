#pragma once

#include "ReportWindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class SalesChart;

// "매출 보고서": the ledger of a period row by row with its customers, or summed per day or per
// month; the sums also as a bar chart beside the grid.
class TFrmGoodsReport : public ReportWindow
{
    Q_OBJECT

public:
    // mainWindow receives the focus-search request when the window goes (may be null).
    TFrmGoodsReport(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent = nullptr);

    SalesChart &chart() const { return *Chart; }
    // Writes the chart as a PNG picture; false when it cannot be written.
    bool saveChart(const QString &fileName) const;

public slots:
    void btnOpenClick();

private slots:
    void repMenuChange();
    void btnChartSaveClick();

protected:
    QString captionFor(int rows) const override;
    QString printTitle() const override;
    void afterOpen() override;
    std::function<void(QPainter &, const QRectF &)> printAppendix() override;

private:
    void FormCreate();
    bool showsSums() const;

    QComboBox *repMenu;
    QDateEdit *sDate;
    QDateEdit *eDate;
    SalesChart *Chart;
    QPushButton *btnOpen, *btnFix, *btnSave, *btnPrint, *btnSMS, *btnLabel, *btnChartSave, *btnClose;
    int m_openIndex = -1;
};

// The window, modal, as the menu's sales report opens it.
void GoodsReport(TDm &dm, const AppPaths &paths, QWidget *mainWindow);
