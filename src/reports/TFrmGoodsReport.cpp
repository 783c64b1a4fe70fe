/*
 * Shows the sales of a period as ledger rows or as daily or monthly sums, the sums with a chart
 * beside the grid. btnOpenClick turns the chooser's index into a ListKind and records it in
 * m_openIndex, which stays -1 while no list is open through it. That field decides whether the
 * chart is fed, shown, printed and saved, so it must be set before openReport and reset when
 * opening fails. Changing the chooser closes the current list and takes the same path.
 */
#include "TFrmGoodsReport.h"

#include "DbGrid.h"
#include "MessageBox.h"
#include "ReportChooser.h"
#include "SalesChart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using reports::ListKind;

TFrmGoodsReport::TFrmGoodsReport(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent)
    : ReportWindow(dm, paths, mainWindow, parent)
    , repMenu(reports::makeListChooser(QStringLiteral("repMenu"), QStringLiteral("원하는 보고서를 선택하세요.."),
                                       {QStringLiteral("기간 매출 현황"), QStringLiteral("기간 일별 매출 현황"),
                                        QStringLiteral("기간 월별 매출 현황")},
                                       this))
    , sDate(reports::makeDatePicker(QStringLiteral("sDate"), {}, this))
    , eDate(reports::makeDatePicker(QStringLiteral("eDate"), {}, this))
    , Chart(new SalesChart(this))
{
    setWindowTitle(QStringLiteral("매출 보고서"));
    topBar().addWidget(repMenu);
    topBar().addWidget(new QLabel(QStringLiteral("기간"), this));
    topBar().addWidget(sDate);
    topBar().addWidget(new QLabel(QStringLiteral("~"), this));
    topBar().addWidget(eDate);
    topBar().addStretch(1);
    grid().setFilterRowVisible(true);

    Chart->setObjectName(QStringLiteral("Chart"));
    auto *split = new QSplitter(this);
    // The grid already sits in the body's layout; it is taken out first because the splitter
    // becomes its parent and manages its size from here on.
    body().removeWidget(&grid());
    split->addWidget(&grid());
    split->addWidget(Chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    body().addWidget(split, 1);
    // Hidden, like btnChartSave below, until btnOpenClick has opened a list of sums.
    Chart->hide();

    btnOpen = addButton(QStringLiteral("btnOpen"), QStringLiteral("열기"));
    btnFix = addButton(QStringLiteral("btnFix"), QStringLiteral("고정"));
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("저장"));
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("출력"));
    btnSMS = addButton(QStringLiteral("btnSMS"), QStringLiteral("문자"));
    btnLabel = addButton(QStringLiteral("btnLabel"), QStringLiteral("라벨"));
    btnChartSave = addButton(QStringLiteral("btnChartSave"), QStringLiteral("차트 저장"));
    btnClose = addButton(QStringLiteral("btnClose"), QStringLiteral("닫기"));
    btnChartSave->hide();
    connect(btnOpen, &QPushButton::clicked, this, &TFrmGoodsReport::btnOpenClick);
    connect(btnFix, &QPushButton::clicked, this, &TFrmGoodsReport::btnFixClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmGoodsReport::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmGoodsReport::btnPrintClick);
    connect(btnSMS, &QPushButton::clicked, this, &TFrmGoodsReport::btnSMSClick);
    connect(btnLabel, &QPushButton::clicked, this, &TFrmGoodsReport::btnLabelClick);
    connect(btnChartSave, &QPushButton::clicked, this, &TFrmGoodsReport::btnChartSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmGoodsReport::btnCloseClick);
    connect(repMenu, &QComboBox::currentIndexChanged, this, &TFrmGoodsReport::repMenuChange);
    connect(repMenu->lineEdit(), &QLineEdit::textEdited, this, &TFrmGoodsReport::repMenuChange);
    FormCreate();
}

void TFrmGoodsReport::FormCreate()
{
    const reports::Period month = reports::monthOf(QDate::currentDate());
    sDate->setDate(month.from);
    eDate->setDate(month.to);
}

void TFrmGoodsReport::repMenuChange()
{
    closeReport();
    btnOpenClick();
}

void TFrmGoodsReport::btnOpenClick()
{
    const int index = reports::chosenIndex(*repMenu);
    static const ListKind lists[] = {ListKind::Sales, ListKind::DailySales, ListKind::MonthlySales};
    // Forgets the previous list first, so that an index outside 0 to 2 leaves no sums marked as
    // open and the chart ends up hidden.
    m_openIndex = -1;
    // Detaches the chart from the grid's proxy before the list behind it is replaced; afterOpen()
    // attaches it again for the sums.
    Chart->setSource(nullptr, -1, -1);
    if (index >= 0 && index < 3) {
        // Set ahead of openReport because afterOpen() reads it to decide on the chart. For index 1
        // the list is DailySales under the name "GOODSREPORT001"; a failed opening puts -1 back.
        m_openIndex = index;
        if (!openReport(lists[index], {sDate->date(), eDate->date()}, {},
                        QStringLiteral("GOODSREPORT%1").arg(index, 3, 10, QLatin1Char('0'))))
            m_openIndex = -1;
    }
    // The sums have no customers to write to or to label.
    btnSMS->setEnabled(index == 0);
    btnLabel->setEnabled(btnSMS->isEnabled());
    // Follows m_openIndex rather than the chooser's index, so a daily or monthly list that failed
    // to open shows no chart.
    Chart->setVisible(showsSums());
    btnChartSave->setVisible(showsSums());
}

bool TFrmGoodsReport::showsSums() const
{
    // Positions in the lists array of btnOpenClick: 1 is DailySales, 2 is MonthlySales. Reordering
    // that array or the chooser's entries means changing these numbers and the ones in
    // afterOpen().
    return m_openIndex == 1 || m_openIndex == 2;
}

void TFrmGoodsReport::afterOpen()
{
    // The chart reads the proxy the grid uses, with both columns looked up by field name, so the
    // statements of both sums must deliver SDATE and SALE. The ledger list leaves the chart
    // detached.
    if (m_openIndex == 1 || m_openIndex == 2)
        Chart->setSource(&grid().proxy(), grid().columnOf(QStringLiteral("SDATE")),
                         grid().columnOf(QStringLiteral("SALE")));
}

QString TFrmGoodsReport::captionFor(int rows) const
{
    return QStringLiteral("매입/매출 보고서  [자료 : %1 건]").arg(reports::countText(rows));
}

QString TFrmGoodsReport::printTitle() const
{
    return repMenu->currentText();
}

std::function<void(QPainter &, const QRectF &)> TFrmGoodsReport::printAppendix()
{
    // An empty function means there is nothing to draw after the rows.
    if (!showsSums())
        return {};
    // The function captures this window and draws its chart when called, so it must not outlive
    // the window.
    return [this](QPainter &painter, const QRectF &area) { Chart->drawOn(painter, area); };
}

bool TFrmGoodsReport::saveChart(const QString &fileName) const
{
    // Saves the widget as rendered at its current size, so a wider splitter pane gives a wider
    // picture. The format is PNG whatever the file name's extension.
    return Chart->grab().save(fileName, "PNG");
}

void TFrmGoodsReport::btnChartSaveClick()
{
    if (!showsSums())
        return;
    QFileDialog dialog(this, QStringLiteral("차트 저장"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG 그림 (*.png)"));
    // Added when the name is typed without an extension: "sales" becomes "sales.png".
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!saveChart(fileName))
        MessageBox::error(this, QStringLiteral("오류 메세지"),
                          QStringLiteral("\"%1\" 파일을 쓸 수 없습니다.").arg(fileName));
}

void GoodsReport(TDm &dm, const AppPaths &paths, QWidget *mainWindow)
{
    // The form lives for the length of exec(); the chart and the other child widgets go with it on
    // return.
    TFrmGoodsReport form(dm, paths, mainWindow, mainWindow);
    form.exec();
}
