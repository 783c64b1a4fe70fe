/*
 * Shows the change journal in one tab and its sums per operator in another, each with a dataset
 * and a read-only transaction of its own. The controls hold the filter: showFilter() writes a
 * given one into them, and filter() reads it back for each search, title and sum. A search reopens
 * the entries and marks the sums stale; these are read again only when their tab is in view.
 * Saving, printing and the title follow the tab that is current.
 */
#include "TFrmJournal.h"

#include "DbGrid.h"
#include "GridHeader.h"
#include "IniFile.h"
#include "Journal.h"
#include "MessageBox.h"
#include "ReportDialogs.h"
#include "TDm.h"
#include "ui_TFrmJournal.h"

#include <QFile>

using data::Dataset;

namespace {

const QString kEntriesSection = QStringLiteral("JOURNALLIST");
const QString kSumsSection = QStringLiteral("JOURNALSUMS");

// Rebuilds the columns from the fields the open dataset has and fits their widths. It has to run
// before restoreLayout(), or it would overwrite the widths the user saved.
void showColumns(DbGrid &grid, const Dataset &dataset)
{
    QList<DbGrid::Column> columns;
    for (const reports::ShownField &f : reports::journalShownFields(dataset))
        columns.append({f.field, f.title, {}, 0});
    grid.setColumns(columns);
    grid.resizeColumnsToContents();
}

} // namespace

// The transactions are declared before the datasets that use them, so they are built first and
// destroyed last.
TFrmJournal::TFrmJournal(TDm &dm, const core::AppPaths &paths, const reports::JournalFilter &filter, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmJournal>())
    , m_dm(dm)
    , m_paths(paths)
    , m_entriesTr(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , m_sumsTr(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , m_entries(m_entriesTr)
    , m_sums(m_sumsTr)
{
    ui->setupUi(this);
    m_entries.setObjectName(QStringLiteral("DataSet"));
    m_sums.setObjectName(QStringLiteral("DataSetSums"));
    ui->DBGrid->setDataset(&m_entries);
    ui->DBGridSums->setDataset(&m_sums);
    ui->DBGrid->setFilterRowVisible(true);
    ui->DBGridSums->setFilterRowVisible(true);
    ui->lblCapped->hide();

    ui->cbOperator->addItem(QStringLiteral("(전체)"));
    // The names are read in a short transaction of their own. If that fails, the box keeps just
    // its first entry and the window still opens.
    MessageBox::guarded(this, [&] {
        fb::Transaction tr(dm.Database(), fb::Transaction::Mode::ReadOnly);
        fb::TransactionScope scope(tr);
        ui->cbOperator->addItems(reports::journalOperatorNames(tr));
        scope.commit();
    });
    // lineEdit() is null unless the combo box is editable, so the form has to keep it editable.
    ui->cbOperator->lineEdit()->setMaxLength(50);
    // The 0 stored with this entry is what filter() returns as the kind when none is chosen.
    ui->cbKind->addItem(QStringLiteral("(전체)"), 0);
    for (data::JournalKind kind : data::journalKinds())
        ui->cbKind->addItem(data::journalKindText(kind), int(kind));

    connect(ui->btnSearch, &QPushButton::clicked, this, &TFrmJournal::btnSearchClick);
    connect(ui->btnFix, &QPushButton::clicked, this, &TFrmJournal::btnFixClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TFrmJournal::btnSaveClick);
    connect(ui->btnPrint, &QPushButton::clicked, this, &TFrmJournal::btnPrintClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The sums are read on the first visit to their tab after a search, so a user who stays on the
    // entries does not wait for them.
    connect(ui->pgJournal, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && m_sumsStale)
            openSums();
    });
    // Rows go on arriving after the list is opened, so whether it reached its limit can be told
    // only when fetching has ended.
    connect(&m_entries, &Dataset::fetchFinished, this, &TFrmJournal::showCapped);
    connect(&m_entries, &Dataset::fetchFailed, this,
            [this](const QString &message) { MessageBox::error(this, QStringLiteral("오류 메세지"), message); });

    // Comes after both boxes are filled, since the operator and the kind are looked up among their
    // entries. The search then reads the filter back from the controls.
    showFilter(filter);
    btnSearchClick();
}

TFrmJournal::~TFrmJournal()
{
    // Cut first, so that a fetch ending or failing during close() cannot call into a window that
    // is being destroyed or open a message box on it.
    disconnect(&m_entries, nullptr, this, nullptr);
    m_entries.close();
    m_sums.close();
}

void TFrmJournal::showFilter(const reports::JournalFilter &filter)
{
    ui->dtFrom->setDate(filter.period.from);
    ui->dtTo->setDate(filter.period.to);
    // The first entry is the default. A name that is not in the list is still shown, as the box is
    // editable, and filter() picks it up from the text.
    ui->cbOperator->setCurrentIndex(0);
    if (!filter.operatorName.isEmpty())
        ui->cbOperator->setCurrentText(filter.operatorName);
    // findData() gives -1 for an unknown kind; max() turns that into 0, the entry for every kind.
    ui->cbKind->setCurrentIndex(std::max(0, ui->cbKind->findData(filter.kind)));
    // A null value leaves the field empty, while a customer number 0 is shown as "0".
    ui->edtCustNo->setText(filter.customer.isNull() ? QString() : QString::number(filter.customer.toInt()));
    ui->edtSalesNo->setText(filter.salesRow.isNull() ? QString() : QString::number(filter.salesRow.toInt()));
}

reports::JournalFilter TFrmJournal::filter() const
{
    reports::JournalFilter f;
    f.period = {ui->dtFrom->date(), ui->dtTo->date()};
    // The first entry, or nothing typed: every operator.
    if (const QString name = ui->cbOperator->currentText().trimmed(); name != ui->cbOperator->itemText(0))
        f.operatorName = name;
    f.kind = ui->cbKind->currentData().toInt();
    bool ok = false;
    // The test is on ok, not on the number: "0" filters by customer 0, while an empty field or
    // "12a" leaves the value null and sets no filter.
    if (const int custNo = ui->edtCustNo->text().trimmed().toInt(&ok); ok)
        f.customer = custNo;
    if (const int row = ui->edtSalesNo->text().trimmed().toInt(&ok); ok)
        f.salesRow = row;
    return f;
}

void TFrmJournal::btnSearchClick()
{
    const reports::JournalFilter f = filter();
    ui->lblCapped->hide();
    // Column filters and sort keys belong to the previous list and would hide or reorder rows of
    // the new one.
    ui->DBGrid->titles().clearFilters();
    ui->DBGrid->proxy().clearFilters();
    ui->DBGrid->proxy().setSortKeys({});
    if (!MessageBox::guarded(this, [&] { reports::openJournalList(m_entries, f); }))
        return;
    showColumns(*ui->DBGrid, m_entries);
    // Restored after the columns are rebuilt, as the saved layout applies to columns that exist.
    if (QFile::exists(m_paths.iniFileName()))
        ui->DBGrid->restoreLayout(core::IniFile(m_paths.iniFileName()), kEntriesSection);
    m_sumsStale = true;
    if (ui->pgJournal->currentIndex() == 1)
        openSums();
}

void TFrmJournal::openSums()
{
    // The sums take the period alone; operator, kind, customer and ledger row do not narrow them.
    const reports::Period period = filter().period;
    if (!MessageBox::guarded(this, [&] { reports::openJournalSums(m_sums, period); }))
        return;
    // Cleared only after a successful opening, so a failed one is tried again at the next visit to
    // the tab.
    m_sumsStale = false;
    showColumns(*ui->DBGridSums, m_sums);
    if (QFile::exists(m_paths.iniFileName()))
        ui->DBGridSums->restoreLayout(core::IniFile(m_paths.iniFileName()), kSumsSection);
}

void TFrmJournal::showCapped()
{
    // A list of exactly kJournalWindowRows rows is marked too, because the count alone cannot tell
    // whether more exist.
    ui->lblCapped->setVisible(m_entries.rowCount() >= reports::kJournalWindowRows);
}

DbGrid &TFrmJournal::currentGrid() const
{
    return ui->pgJournal->currentIndex() == 1 ? *ui->DBGridSums : *ui->DBGrid;
}

QString TFrmJournal::currentTitle() const
{
    const reports::JournalFilter f = filter();
    const QString period
        = QStringLiteral("%1 ~ %2").arg(f.period.from.toString(Qt::ISODate), f.period.to.toString(Qt::ISODate));
    return (ui->pgJournal->currentIndex() == 1 ? QStringLiteral("작업자별 합계") : QStringLiteral("변경 내역"))
        + QStringLiteral(" (") + period + QLatin1Char(')');
}

void TFrmJournal::btnFixClick()
{
    core::IniFile ini(m_paths.iniFileName());
    // A list that was not opened has no columns to record; skipping it keeps the layout saved
    // earlier.
    if (m_entries.isOpen())
        ui->DBGrid->saveLayout(ini, kEntriesSection);
    if (m_sums.isOpen())
        ui->DBGridSums->saveLayout(ini, kSumsSection);
}

void TFrmJournal::btnSaveClick()
{
    Dataset &shown = ui->pgJournal->currentIndex() == 1 ? m_sums : m_entries;
    // The file must hold the whole list, so rows still arriving are waited for; a false result
    // from the wait ends the command.
    if (!shown.isOpen() || shown.isEmpty()
        || !reports::waitForArrivingRows([&shown] { return shown.isFetching(); }, this))
        return;
    MessageBox::guarded(this, [&] {
        const reports::ExportOutcome outcome
            = reports::exportWithDialog(currentGrid().reportTable(currentTitle()), this);
        // The other outcomes end without a message here.
        if (outcome.status == reports::ExportOutcome::Status::Failed)
            MessageBox::error(this, QStringLiteral("오류 메세지"), outcome.error);
    });
}

void TFrmJournal::btnPrintClick()
{
    Dataset &shown = ui->pgJournal->currentIndex() == 1 ? m_sums : m_entries;
    // Unlike saving, printing goes ahead with an empty list.
    if (!shown.isOpen() || !reports::waitForArrivingRows([&shown] { return shown.isFetching(); }, this))
        return;
    reports::PrintOptions options;
    options.jobName = currentTitle();
    MessageBox::guarded(this,
                        [&] { reports::printWithPreview(currentGrid().reportTable(currentTitle()), options, this); });
}

void JournalWindow(TDm &dm, const core::AppPaths &paths, const reports::JournalFilter &filter, QWidget *owner)
{
    TFrmJournal form(dm, paths, filter, owner);
    form.exec();
}
