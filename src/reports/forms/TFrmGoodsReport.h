#pragma once

#include "PeriodReport.h"

class QPushButton;
class SalesChart;

// "매출 보고서": the ledger of a period row by row with its customers, or summed per day or per
// month; the sums also as a bar chart beside the grid.
class TFrmGoodsReport : public PeriodReport
{
    Q_OBJECT

public:
    TFrmGoodsReport(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);

    SalesChart &chart() const { return *Chart; }
    // Writes the chart as a PNG picture; false when it cannot be written.
    bool saveChart(const QString &fileName) const;

private slots:
    void btnChartSaveClick();

protected:
    void openEntry(int index) override;
    QString captionFor(int rows) const override;
    std::function<void(QPainter &, const QRectF &)> printAppendix() override;

private:
    bool showsSums() const;

    SalesChart *Chart;
    QPushButton *btnChartSave;
    int m_openIndex = -1; // the entry whose list is open
};

// The window, modal, as the menu's sales report opens it; the owner is asked for the search box when it goes.
void GoodsReport(TDm &dm, const core::AppPaths &paths, QWidget *owner);
