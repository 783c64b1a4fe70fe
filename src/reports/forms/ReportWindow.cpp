/*
 * Takes a report list from opening to closing. openReport() opens the dataset and gives the grid
 * its columns, footer and saved layout; the dataset's signals then keep the caption, footer widths
 * and waiting panel up to date while rows go on arriving. Saving and printing wait for those rows,
 * whereas SMS and labels have shownRows() fetch them. Work that can fail runs inside
 * MessageBox::guarded(), whose false result tells openReport() and the label button to stop.
 */
#include "ReportWindow.h"

#include "AppError.h"
#include "DbGrid.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "ListHandOver.h"
#include "MessageBox.h"
#include "ReportDialogs.h"
#include "TDm.h"
#include "TFrmLabelPrint.h"
#include "TSendSms.h"
#include "ui_ReportWindow.h"

#include <QAction>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>

using core::AppPaths;
using core::IniFile;
using data::Dataset;

// The dataset works on m_transaction, which the class declares before it: so the transaction is
// built first and destroyed last. Keep that order in the header.
ReportWindow::ReportWindow(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_paths(paths)
    , ui(std::make_unique<Ui::ReportWindow>())
    , m_transaction(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , m_dataSet(m_transaction)
{
    ui->setupUi(this);
    m_dataSet.setObjectName(QStringLiteral("DataSet"));
    ui->DBGrid->setDataset(&m_dataSet);
    ui->pnProgressbar->hide();

    connect(ui->MenuFieldHide, &QAction::triggered, this, &ReportWindow::MenuFieldHideClick);
    connect(ui->MenuHidenFieldView, &QAction::triggered, this, &ReportWindow::MenuHidenFieldViewClick);
    connect(&m_dataSet, &Dataset::rowsInserted, this, &ReportWindow::showCount);
    connect(&m_dataSet, &Dataset::fetchFinished, this, &ReportWindow::showCount);
    connect(&m_dataSet, &Dataset::fetchFinished, this, &ReportWindow::fitFooter);
    ui->pnFetching->hide();
    // Told with each chunk of rows: a timer of its own would wait behind the chunks.
    connect(&m_dataSet, &Dataset::rowsInserted, this, &ReportWindow::showFetching);
    connect(&m_dataSet, &Dataset::fetchFinished, ui->pnFetching, &QWidget::hide);
    connect(ui->btnStopFetch, &QPushButton::clicked, this, &ReportWindow::stopFetching);
    connect(&m_dataSet, &Dataset::fetchFailed, this,
            [this](const QString &message) { MessageBox::error(this, QStringLiteral("오류 메세지"), message); });
}

ReportWindow::~ReportWindow()
{
    // A list still arriving ends here; the window, half gone, must not hear of it.
    disconnect(&m_dataSet, nullptr, this, nullptr);
    disconnect(&m_dataSet, nullptr, ui->pnFetching, nullptr);
    m_dataSet.close();
}

DbGrid &ReportWindow::grid() const
{
    return *ui->DBGrid;
}

QHBoxLayout &ReportWindow::topBar() const
{
    return *ui->topBar;
}

QHBoxLayout &ReportWindow::buttonBar() const
{
    return *ui->buttonBar;
}

QVBoxLayout &ReportWindow::body() const
{
    return *ui->body;
}

bool ReportWindow::openReport(reports::ListKind kind, const reports::Period &period, const QString &nameText,
                              const QString &section)
{
    closeReport();
    if (!MessageBox::guarded(this, [&] { reports::openList(m_dataSet, kind, period, nameText); }))
        return false;
    QList<::DbGrid::Column> columns;
    for (const reports::ShownField &f : reports::shownFields(m_dataSet, kind))
        columns.append({f.field, f.title, {}, 0});
    ui->DBGrid->setColumns(columns);
    ui->DBGrid->setFooter(reports::definition(kind).footer);
    // The order counts: columns are fitted to their contents, then widened for the footer, and the
    // saved layout comes last so that the fitting does not undo it.
    ui->DBGrid->resizeColumnsToContents();
    fitFooter();
    // Set before RestoreGridLayout(), which reads it; SaveGridLayout() later writes to the same
    // section.
    m_section = section;
    RestoreGridLayout();
    showCount();
    // closeReport() left the timer invalid, so rows that come in during the opening cannot bring
    // up the waiting panel; the half second counts from here.
    m_fetchingSince.start();
    return true;
}

// Checked only when rows come in, so the panel appears with the first chunk after the limit: with
// chunks at 200, 450 and 700 ms it appears at 700.
void ReportWindow::showFetching()
{
    if (m_dataSet.isFetching() && ui->pnFetching->isHidden() && m_fetchingSince.isValid()
        && m_fetchingSince.elapsed() >= 500)
        ui->pnFetching->show();
}

// A list cut short would show sums that look like the period's: the list is closed instead.
void ReportWindow::stopFetching()
{
    closeReport();
    // Needed because closeReport() leaves the caption alone and showCount() passes over a closed
    // list; the old count would stay.
    setWindowTitle(captionFor(0));
}

// The footer's sums are wider than the rows they add up, and grow while a long list arrives: their
// columns widen to them (never narrower), so that neither the grid nor a print cuts a sum.
void ReportWindow::fitFooter()
{
    QFont bold = ui->DBGrid->font();
    bold.setBold(true);
    // Widths are measured in bold with 12 pixels to spare: a sum 95 pixels wide asks for 107, so a
    // column of 80 grows to 107 and one of 120 stays.
    const QFontMetrics metrics(bold);
    for (int r = 0; r < ui->DBGrid->footer().rows(); ++r)
        for (int c = 0; c < ui->DBGrid->titles().count(); ++c)
            ui->DBGrid->titles().resizeSection(
                c,
                std::max(ui->DBGrid->titles().sectionSize(c),
                         metrics.horizontalAdvance(ui->DBGrid->footer().text(r, c)) + 12));
}

// Also called when no list is open, since openReport() does not ask first. Filters and sort keys
// go with the list because the next one may have other columns.
void ReportWindow::closeReport()
{
    m_fetchingSince.invalidate();
    ui->pnFetching->hide();
    ui->DBGrid->titles().clearFilters();
    ui->DBGrid->proxy().clearFilters();
    ui->DBGrid->proxy().setSortKeys({});
    m_dataSet.close();
}

// Counts the dataset's rows, not the grid's: a filter does not lower the number, and it climbs as
// chunks arrive.
void ReportWindow::showCount()
{
    if (m_dataSet.isOpen())
        setWindowTitle(captionFor(m_dataSet.rowCount()));
}

QList<int> ReportWindow::shownRows()
{
    // Must come before the loop, or rows not yet fetched would be left out. Each grid row is then
    // mapped back to its dataset row: if the grid shows dataset rows 2 and 0 in that order, the
    // result is 2, 0, and filtered rows are absent.
    m_dataSet.fetchAll();
    const GridProxy &proxy = ui->DBGrid->proxy();
    QList<int> rows;
    rows.reserve(proxy.rowCount());
    for (int r = 0; r < proxy.rowCount(); ++r)
        rows.append(proxy.mapToSource(proxy.index(r, 0)).row());
    return rows;
}

void ReportWindow::SaveGridLayout()
{
    IniFile ini(m_paths.iniFileName());
    ui->DBGrid->saveLayout(ini, m_section);
}

void ReportWindow::RestoreGridLayout()
{
    // Without a settings file the widths just fitted stay.
    if (!QFile::exists(m_paths.iniFileName()))
        return;
    ui->DBGrid->restoreLayout(IniFile(m_paths.iniFileName()), m_section);
}

void ReportWindow::btnFixClick()
{
    if (isOpen())
        SaveGridLayout();
}

// An empty list is not exported. Errors arrive in two ways: exceptions are shown by guarded(), a
// Failed outcome by the code below; other outcomes end without a message.
void ReportWindow::btnSaveClick()
{
    if (!hasRows() || !reports::waitForArrivingRows([this] { return m_dataSet.isFetching(); }, this))
        return;
    MessageBox::guarded(this, [&] {
        const reports::ExportOutcome outcome = reports::exportWithDialog(ui->DBGrid->reportTable(printTitle()), this);
        if (outcome.status == reports::ExportOutcome::Status::Failed)
            MessageBox::error(this, QStringLiteral("오류 메세지"), outcome.error);
    });
}

void ReportWindow::btnPrintClick()
{
    // Unlike the export this asks only for an open list, so one without rows can be printed too.
    if (!isOpen() || !reports::waitForArrivingRows([this] { return m_dataSet.isFetching(); }, this))
        return;
    reports::PrintOptions options;
    options.jobName = printTitle();
    options.lastPage = printAppendix();
    MessageBox::guarded(this, [&] { reports::printWithPreview(ui->DBGrid->reportTable(printTitle()), options, this); });
}

void ReportWindow::btnSMSClick()
{
    if (!hasRows())
        return;
    TSendSms sms(m_paths, this);
    ui->DBGrid->setUpdatesEnabled(false);
    ui->pnProgressbar->show();
    ui->ProgressBar->setValue(0);
    MessageBox::guarded(this, [&] {
        const QList<int> rows = shownRows();
        // At least 1, because a progress bar whose minimum and maximum are both 0 shows a busy
        // animation. The filter can leave no rows although the dataset has some.
        ui->ProgressBar->setMaximum(std::max<int>(rows.size(), 1));
        sms.FMemTable
            = reports::collectRecipients(m_dataSet, rows, [this](int done) { ui->ProgressBar->setValue(done); });
        sms.SendBulkSms();
    });
    // Placed after guarded() rather than inside it, so that the grid is drawn again after a
    // reported error as well.
    ui->ProgressBar->setValue(0);
    ui->pnProgressbar->hide();
    ui->DBGrid->setUpdatesEnabled(true);
}

void ReportWindow::btnLabelClick()
{
    if (!isOpen())
        return;
    QList<reports::AddressRow> addresses;
    // The addresses are gathered in full before the dialog is made, so a failed read shows its
    // error and no label window.
    if (!MessageBox::guarded(this, [&] { addresses = reports::collectAddresses(m_dataSet, shownRows()); }))
        return;
    TFrmLabelPrint labels(addresses, this);
    labels.exec();
}

void ReportWindow::btnCloseClick()
{
    close();
}

void ReportWindow::MenuFieldHideClick()
{
    ui->DBGrid->hideCurrentColumn();
}

void ReportWindow::MenuHidenFieldViewClick()
{
    ui->DBGrid->showHiddenColumns();
}

// QDialog leads Escape and the close button through here as well, so fetching ends before the
// dialog is hidden.
void ReportWindow::done(int result)
{
    m_dataSet.close();
    QDialog::done(result);
}
