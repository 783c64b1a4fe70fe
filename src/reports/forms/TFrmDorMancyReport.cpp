/*
 * Lists dormant customers for a typed search text and activates or deletes the one in the current
 * row. Either change is confirmed first, then run through changeCustomer(), which shows errors and
 * notes success in m_changed. After a success reopenAtPrevious() runs the search again and goes
 * back to the row above. When the window closes, m_changed decides whether the customer and ledger
 * data in TDm are reopened.
 */
#include "TFrmDorMancyReport.h"

#include "FocusSearchEvent.h"

#include "AppError.h"
#include "Columns.h"
#include "DbGrid.h"
#include "DormantCustomers.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "ui_TFrmDorMancyReportBar.h"
#include "ui_TFrmDorMancyReportButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using core::AppError;
using core::AppPaths;
using core::Currency;
using core::logInInfo;
using core::requestFocusSearch;
using data::Dataset;

TFrmDorMancyReport::TFrmDorMancyReport(TDm &dm, const AppPaths &paths, QWidget *parent)
    : ReportWindow(dm, paths, parent)
    , m_bar(std::make_unique<Ui::TFrmDorMancyReportBar>())
    , m_buttons(std::make_unique<Ui::TFrmDorMancyReportButtons>())
{
    setWindowTitle(QStringLiteral("휴면고객목록"));
    auto *bar = new QWidget(this);
    m_bar->setupUi(bar);
    topBar().addWidget(bar);
    edtFind = m_bar->edtFind;
    edtFind->installEventFilter(this);

    auto *buttons = new QWidget(this);
    m_buttons->setupUi(buttons);
    buttonBar().addWidget(buttons);
    btnOpen = m_buttons->btnOpen;
    btnFix = m_buttons->btnFix;
    btnSave = m_buttons->btnSave;
    btnSMS = m_buttons->btnSMS;
    btnCustActive = m_buttons->btnCustActive;
    btnCustDelete = m_buttons->btnCustDelete;
    btnClose = m_buttons->btnClose;
    connect(btnOpen, &QPushButton::clicked, this, &TFrmDorMancyReport::btnOpenClick);
    connect(btnFix, &QPushButton::clicked, this, &TFrmDorMancyReport::btnFixClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmDorMancyReport::btnSaveClick);
    connect(btnSMS, &QPushButton::clicked, this, &TFrmDorMancyReport::btnSMSClick);
    connect(btnCustActive, &QPushButton::clicked, this, &TFrmDorMancyReport::btnCustActiveClick);
    connect(btnCustDelete, &QPushButton::clicked, this, &TFrmDorMancyReport::btnCustDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmDorMancyReport::btnCloseClick);
}

// The Ui types are complete only here, and the unique_ptr members need that to delete them.
TFrmDorMancyReport::~TFrmDorMancyReport() = default;

// Enter in the search field starts the search. Returning true swallows the key; passed on, it
// could also press the dialog's default button.
bool TFrmDorMancyReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOpenClick();
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

void TFrmDorMancyReport::btnOpenClick()
{
    // No period applies to this list, so an empty one is passed. The text is read at each call, so
    // a reopening after a change uses what the field holds by then.
    openReport(reports::ListKind::Dormant, {}, edtFind->text(), QStringLiteral("DORMANREPORT"));
}

QString TFrmDorMancyReport::captionFor(int rows) const
{
    return QStringLiteral("휴면고객목록  [인원 : %1 명]").arg(reports::countText(rows));
}

bool TFrmDorMancyReport::hasCurrentRow() const
{
    return isOpen() && dataSet().currentRow() >= 0;
}

// Reads the dataset's current row, so hasCurrentRow() must hold; both button handlers check it
// before they get here.
qint64 TFrmDorMancyReport::currentCustomer() const
{
    return dataSet().value(customers::col::kIdNo).toLongLong();
}

void TFrmDorMancyReport::btnCustActiveClick()
{
    if (!hasCurrentRow())
        return;
    if (!MessageBox::confirm(this, QStringLiteral("고객 활성화"),
                             QStringLiteral("선택한 고객을 정말로 활성화 하시겠습니까?")))
        return;
    if (ActivateCustomer())
        reopenAtPrevious();
}

bool TFrmDorMancyReport::ActivateCustomer()
{
    return changeCustomer(QStringLiteral("고객 활성화 오류"), [this] {
        reports::activateCustomer(m_dm.trQuery(), currentCustomer(), logInInfo().FUserName,
                                  QDateTime::currentDateTime());
    });
}

// Only a change that ran through sets m_changed. A failure leaves the flag as it was, so an
// earlier success still counts when the window closes.
bool TFrmDorMancyReport::changeCustomer(const QString &errorCaption, const std::function<void()> &change)
{
    if (!MessageBox::guarded(
            this, [&] { change(); }, errorCaption, MessageBox::Icon::Warning))
        return false;
    m_changed = true;
    return true;
}

void TFrmDorMancyReport::btnCustDeleteClick()
{
    if (!hasCurrentRow())
        return;
    Dataset &ds = dataSet();
    // Taken from the current row so that the question can name what is lost along with the
    // customer. The deletion reads the id from the current row again, so nothing may move that row
    // between question and deletion.
    const reports::CustomerBalance balance {ds.value(QStringLiteral("MISUPAY")).value<Currency>(),
                                            ds.value(QStringLiteral("BONUSPOINT")).value<Currency>()};
    if (!MessageBox::confirm(this, QStringLiteral("고객 삭제"),
                             reports::deletionQuestion(ds.value(customers::col::kName).toString(),
                                                       reports::deletionLoss({balance}))))
        return;
    if (DeleteCustomerForGood())
        reopenAtPrevious();
}

bool TFrmDorMancyReport::DeleteCustomerForGood()
{
    return changeCustomer(QStringLiteral("고객 삭제 오류"),
                          [this] { reports::deleteCustomerForGood(m_dm.trScripter(), currentCustomer(), logInInfo().FUserName); });
}

// Example: with A, B and C shown, a change to C goes back to B, while a change to A has no row
// above and leaves the position to the reopened list.
void TFrmDorMancyReport::reopenAtPrevious()
{
    // The row above in the grid's order, when there is one.
    const GridProxy &proxy = grid().proxy();
    // The current row is a dataset row and must be mapped to its place in the grid; the result is
    // invalid when the filter hides it.
    const QModelIndex shown = proxy.mapFromSource(grid().datasetModel().index(dataSet().currentRow(), 0));
    QVariant previous;
    if (shown.isValid() && shown.row() > 0) {
        const int row = proxy.mapToSource(proxy.index(shown.row() - 1, 0)).row();
        // The customer's id is kept, not the row number, and it is read before the reopening: that
        // closes the list, clears sort and filter, and may number the rows differently.
        previous = dataSet().value(row, dataSet().fieldIndex(customers::col::kIdNo));
    }
    btnOpenClick();
    // The reopening can fail or find nothing, and then there is no row to go to.
    if (!previous.isNull() && isOpen() && !dataSet().isEmpty()) {
        try {
            dataSet().locate(customers::col::kIdNo, previous);
        } catch (const AppError &) {
            // Only the position is lost; the list is as it should be.
        }
    }
}

// The base closes the list and the dialog first. The flag is cleared before the reopening, so a
// second done() does not repeat it.
void TFrmDorMancyReport::done(int result)
{
    ReportWindow::done(result);
    if (m_changed) {
        m_changed = false;
        m_dm.reopenCustomerAndLedger();
    }
}

void DormancyReport(TDm &dm, const AppPaths &paths, QWidget *owner)
{
    {
        // The block ends the window, and its read transaction with it, before the owner is asked
        // for the focus.
        TFrmDorMancyReport form(dm, paths, owner);
        form.exec();
    }
    requestFocusSearch(owner, 1);
}
