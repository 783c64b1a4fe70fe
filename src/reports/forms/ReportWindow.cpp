#include "ReportWindow.h"

#include "AppError.h"
#include "DbGrid.h"
#include "FocusSearchEvent.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "ListHandOver.h"
#include "MessageBox.h"
#include "ReportDialogs.h"
#include "TDm.h"
#include "TFrmLabelPrint.h"
#include "TSendSms.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ReportWindow::ReportWindow(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_paths(paths)
    , m_mainWindow(mainWindow)
    , m_transaction(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , m_dataSet(m_transaction)
    , DBGrid(new ::DbGrid(m_dataSet, this))
    , m_topBar(new QHBoxLayout)
    , m_buttonBar(new QHBoxLayout)
    , m_body(new QVBoxLayout)
    , pnProgressbar(new QWidget(this))
    , ProgressBar(new QProgressBar(pnProgressbar))
    , m_fetching(new QWidget(this))
    , m_fetchingBar(new QProgressBar(m_fetching))
    , MenuFieldHide(new QAction(QStringLiteral("필드 감추기"), this))
    , MenuHidenFieldView(new QAction(QStringLiteral("숨긴 필드 보기"), this))
{
    m_dataSet.setObjectName(QStringLiteral("DataSet"));
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    pnProgressbar->setObjectName(QStringLiteral("pnProgressbar"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    MenuFieldHide->setObjectName(QStringLiteral("MenuFieldHide"));
    MenuHidenFieldView->setObjectName(QStringLiteral("MenuHidenFieldView"));

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(m_topBar);
    outer->addLayout(m_body, 1);
    m_body->addWidget(DBGrid, 1);
    auto *progressLayout = new QHBoxLayout(pnProgressbar);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(ProgressBar);
    pnProgressbar->hide();
    outer->addWidget(pnProgressbar);
    m_fetching->setObjectName(QStringLiteral("pnFetching"));
    auto *fetchingLayout = new QHBoxLayout(m_fetching);
    fetchingLayout->setContentsMargins(0, 0, 0, 0);
    auto *fetchingText = new QLabel(QStringLiteral("목록을 읽고 있습니다."), m_fetching);
    m_fetchingBar->setRange(0, 0); // how many rows will come is not known
    m_fetchingBar->setTextVisible(false);
    auto *stop = new QPushButton(QStringLiteral("취소"), m_fetching);
    stop->setObjectName(QStringLiteral("btnStopFetch"));
    stop->setAutoDefault(false);
    fetchingLayout->addWidget(fetchingText);
    fetchingLayout->addWidget(m_fetchingBar, 1);
    fetchingLayout->addWidget(stop);
    m_fetching->hide();
    outer->addWidget(m_fetching);
    // Told with each chunk of rows: a timer of its own would wait behind the chunks.
    connect(&m_dataSet, &Dataset::rowsInserted, this, &ReportWindow::showFetching);
    connect(stop, &QPushButton::clicked, this, &ReportWindow::stopFetching);
    m_buttonBar->addStretch(1);
    outer->addLayout(m_buttonBar);

    DBGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid->addAction(MenuFieldHide);
    DBGrid->addAction(MenuHidenFieldView);
    connect(MenuFieldHide, &QAction::triggered, this, &ReportWindow::MenuFieldHideClick);
    connect(MenuHidenFieldView, &QAction::triggered, this, &ReportWindow::MenuHidenFieldViewClick);
    connect(&m_dataSet, &Dataset::rowsInserted, this, &ReportWindow::showCount);
    connect(&m_dataSet, &Dataset::fetchFinished, this, &ReportWindow::showCount);
    connect(&m_dataSet, &Dataset::fetchFinished, this, &ReportWindow::fitFooter);
    connect(&m_dataSet, &Dataset::fetchFinished, m_fetching, &QWidget::hide);
    connect(&m_dataSet, &Dataset::fetchFailed, this,
            [this](const QString &message) { MessageBox::error(this, QStringLiteral("오류 메세지"), message); });
    resize(1000, 640);
}

ReportWindow::~ReportWindow()
{
    requestFocusSearch(m_mainWindow, 1);
}

QPushButton *ReportWindow::addButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_buttonBar->addWidget(button);
    return button;
}

bool ReportWindow::openReport(reports::ListKind kind, const reports::Period &period, const QString &nameText,
                              const QString &section)
{
    closeReport();
    try {
        reports::openList(m_dataSet, kind, period, nameText);
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return false;
    }
    QList<::DbGrid::Column> columns;
    for (const reports::ShownField &f : reports::shownFields(m_dataSet, kind))
        columns.append({f.field, f.title, {}, 0});
    DBGrid->setColumns(columns);
    DBGrid->setFooter(reports::definition(kind).footer);
    DBGrid->resizeColumnsToContents();
    fitFooter();
    m_section = section;
    RestoreGridLayout();
    showCount();
    m_fetchingSince.start();
    return true;
}

void ReportWindow::showFetching()
{
    if (m_dataSet.isFetching() && m_fetching->isHidden() && m_fetchingSince.isValid()
        && m_fetchingSince.elapsed() >= 500)
        m_fetching->show();
}

// A list cut short would show sums that look like the period's: the list is closed instead.
void ReportWindow::stopFetching()
{
    closeReport();
    setWindowTitle(captionFor(0));
}

// The footer's sums are wider than the rows they add up, and grow while a long list arrives: their
// columns widen to them (never narrower), so that neither the grid nor a print cuts a sum.
void ReportWindow::fitFooter()
{
    QFont bold = DBGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int r = 0; r < DBGrid->footer().rows(); ++r)
        for (int c = 0; c < DBGrid->titles().count(); ++c)
            DBGrid->titles().resizeSection(
                c,
                std::max(DBGrid->titles().sectionSize(c), metrics.horizontalAdvance(DBGrid->footer().text(r, c)) + 12));
}

void ReportWindow::closeReport()
{
    m_fetchingSince.invalidate();
    m_fetching->hide();
    DBGrid->titles().clearFilters();
    DBGrid->proxy().clearFilters();
    DBGrid->proxy().setSortKeys({});
    m_dataSet.close();
}

void ReportWindow::showCount()
{
    if (m_dataSet.isOpen())
        setWindowTitle(captionFor(m_dataSet.rowCount()));
}

QList<int> ReportWindow::shownRows()
{
    m_dataSet.fetchAll();
    const GridProxy &proxy = DBGrid->proxy();
    QList<int> rows;
    rows.reserve(proxy.rowCount());
    for (int r = 0; r < proxy.rowCount(); ++r)
        rows.append(proxy.mapToSource(proxy.index(r, 0)).row());
    return rows;
}

void ReportWindow::SaveGridLayout()
{
    IniFile ini(m_paths.iniFileName());
    DBGrid->saveLayout(ini, m_section);
}

void ReportWindow::RestoreGridLayout()
{
    if (!QFile::exists(m_paths.iniFileName()))
        return;
    DBGrid->restoreLayout(IniFile(m_paths.iniFileName()), m_section);
}

void ReportWindow::btnFixClick()
{
    if (isOpen())
        SaveGridLayout();
}

void ReportWindow::btnSaveClick()
{
    if (!hasRows())
        return;
    try {
        const reports::ExportOutcome outcome = reports::exportWithDialog(DBGrid->reportTable(printTitle()), this);
        if (outcome.status == reports::ExportOutcome::Status::Failed)
            MessageBox::error(this, QStringLiteral("오류 메세지"), outcome.error);
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
}

void ReportWindow::btnPrintClick()
{
    if (!isOpen())
        return;
    reports::PrintOptions options;
    options.jobName = printTitle();
    options.lastPage = printAppendix();
    try {
        reports::printWithPreview(DBGrid->reportTable(printTitle()), options, this);
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
}

void ReportWindow::btnSMSClick()
{
    if (!hasRows())
        return;
    TSendSms sms(m_paths, this);
    DBGrid->setUpdatesEnabled(false);
    pnProgressbar->show();
    ProgressBar->setValue(0);
    try {
        const QList<int> rows = shownRows();
        ProgressBar->setMaximum(std::max<int>(rows.size(), 1));
        sms.FMemTable = reports::collectRecipients(m_dataSet, rows, [this](int done) { ProgressBar->setValue(done); });
        sms.SendBulkSms();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
    ProgressBar->setValue(0);
    pnProgressbar->hide();
    DBGrid->setUpdatesEnabled(true);
}

void ReportWindow::btnLabelClick()
{
    if (!isOpen())
        return;
    QList<reports::AddressRow> addresses;
    try {
        addresses = reports::collectAddresses(m_dataSet, shownRows());
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    TFrmLabelPrint labels(addresses, this);
    labels.exec();
}

void ReportWindow::btnCloseClick()
{
    close();
}

void ReportWindow::MenuFieldHideClick()
{
    DBGrid->hideCurrentColumn();
}

void ReportWindow::MenuHidenFieldViewClick()
{
    DBGrid->showHiddenColumns();
}

void ReportWindow::done(int result)
{
    m_dataSet.close();
    QDialog::done(result);
}
