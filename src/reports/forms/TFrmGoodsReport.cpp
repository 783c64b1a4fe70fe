/*
 * Lists a period's sales row by row, or summed by day or by month with a bar chart beside the
 * grid. openEntry() runs the chosen list and keeps its index in m_openIndex only when it opened.
 * showsSums() reads that index, and the chart, its save button and the printed appendix all depend
 * on the answer, so a list that failed to open leaves no chart behind.
 */
#include "TFrmGoodsReport.h"

#include "FocusSearchEvent.h"

#include "DbGrid.h"
#include "MessageBox.h"
#include "SalesChart.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using core::AppPaths;
using core::requestFocusSearch;
using reports::ListKind;

TFrmGoodsReport::TFrmGoodsReport(TDm &dm, const AppPaths &paths, QWidget *parent)
    : PeriodReport(dm, paths, parent, QStringLiteral("매출 보고서"), QStringLiteral("원하는 보고서를 선택하세요.."),
                   {QStringLiteral("기간 매출 현황"), QStringLiteral("기간 일별 매출 현황"),
                    QStringLiteral("기간 월별 매출 현황")})
    , Chart(new SalesChart(this))
    , btnChartSave(new QPushButton(QStringLiteral("차트 저장"), this))
{
    Chart->setObjectName(QStringLiteral("Chart"));
    auto *split = new QSplitter(this);
    // The grid already sits in the body layout set up by the base window. It is taken out first,
    // so that the splitter alone manages it beside the chart.
    body().removeWidget(&grid());
    split->addWidget(&grid());
    split->addWidget(Chart);
    // Extra width is shared about 3 to 2: of 500 added pixels the grid gets some 300 and the chart
    // 200.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    body().addWidget(split, 1);
    Chart->hide();

    btnChartSave->setObjectName(QStringLiteral("btnChartSave"));
    btnChartSave->setAutoDefault(false);
    buttonRow().insertWidget(buttonRow().indexOf(btnClose), btnChartSave);
    btnChartSave->hide();
    connect(btnChartSave, &QPushButton::clicked, this, &TFrmGoodsReport::btnChartSaveClick);
}

void TFrmGoodsReport::openEntry(int index)
{
    static const ListKind lists[] = {ListKind::Sales, ListKind::DailySales, ListKind::MonthlySales};
    // Reset before the query, so that a failed opening counts as no open entry and the chart stays
    // hidden.
    m_openIndex = -1;
    // Detached while the grid's list is replaced, because the column numbers of the old list need
    // not fit the new one.
    Chart->setSource(nullptr, -1, -1);
    // The range check protects lists[]. The number is padded to three digits, so index 1 gives
    // GOODSREPORT001 and each list has a name of its own.
    if (index >= 0 && index < 3
        && openReport(lists[index], period(), {}, QStringLiteral("GOODSREPORT%1").arg(index, 3, 10, QLatin1Char('0'))))
        m_openIndex = index;
    if (showsSums())
        Chart->setSource(&grid().proxy(), grid().columnOf(QStringLiteral("SDATE")),
                         grid().columnOf(QStringLiteral("SALE")));
    // The sums have no customers to write to or to label.
    btnSMS->setEnabled(index == 0);
    btnLabel->setEnabled(btnSMS->isEnabled());
    Chart->setVisible(showsSums());
    btnChartSave->setVisible(showsSums());
}

bool TFrmGoodsReport::showsSums() const
{
    // Positions 1 and 2 of lists[] in openEntry(), by day and by month; 0 and -1 have no chart.
    return m_openIndex == 1 || m_openIndex == 2;
}

QString TFrmGoodsReport::captionFor(int rows) const
{
    return QStringLiteral("매입/매출 보고서  [자료 : %1 건]").arg(reports::countText(rows));
}

std::function<void(QPainter &, const QRectF &)> TFrmGoodsReport::printAppendix()
{
    if (!showsSums())
        return {};
    // Draws when it is called, not now, and holds this: the window must outlive the returned
    // function.
    return [this](QPainter &painter, const QRectF &area) { Chart->drawOn(painter, area); };
}

bool TFrmGoodsReport::saveChart(const QString &fileName) const
{
    // grab() renders the widget at its present size, which is therefore the size of the picture.
    return Chart->grab().save(fileName, "PNG");
}

void TFrmGoodsReport::btnChartSaveClick()
{
    if (!showsSums())
        return;
    QFileDialog dialog(this, QStringLiteral("차트 저장"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG 그림 (*.png)"));
    // A name typed without an ending gets one: "sales" becomes "sales.png".
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!saveChart(fileName))
        MessageBox::error(this, QStringLiteral("오류 메세지"),
                          QStringLiteral("\"%1\" 파일을 쓸 수 없습니다.").arg(fileName));
}

void GoodsReport(TDm &dm, const AppPaths &paths, QWidget *owner)
{
    {
        // The inner block destroys the window before the owner is asked to take the focus back.
        TFrmGoodsReport form(dm, paths, owner);
        form.exec();
    }
    requestFocusSearch(owner, 1);
}
