/*
 * Carries out the commands of the main window: each method opens a modal form over m_owner or
 * hands the work to the customer, ledger or download code. The sales and payment commands pass
 * salesAllowed, where they call it, and then runPostingForm, which loads customer and rates, runs
 * the form and refreshes the screen. The datasets in m_dm are shared with the main window, so a
 * command acts on whichever customer or ledger row is current there. Many commands finish with
 * focusSearch, so that the counter can take the next customer straight away.
 */
#include "TMyMenu.h"

#include "AppPaths.h"
#include "CustomerCommands.h"
#include "CustomerHandOver.h"
#include "DeviceSettings.h"
#include "FocusSearchEvent.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "PointRates.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TFrmAbout.h"
#include "WaitingNotice.h"
#include "TFrmCustInpay.h"
#include "TFrmCustPrepaidInpay.h"
#include "TFrmCustReport.h"
#include "TFrmDorMancyReport.h"
#include "TFrmEmployeeSdi.h"
#include "TFrmGoodsCode.h"
#include "TFrmGoodsReport.h"
#include "TFrmJournal.h"
#include "TFrmJusoSdi.h"
#include "TFrmLocalBakup.h"
#include "TFrmGradeReview.h"
#include "TFrmOpeningBalances.h"
#include "TMiniPrnter.h"
#include "TFrmPointRate.h"
#include "TFrmShopRules.h"
#include "TFrmReaderCidSet.h"
#include "TFrmScheduleSdi.h"
#include "TFrmSimpleSales.h"
#include "TFrmTimeSheetSdi.h"
#include "TFrmUrlDownLoad.h"
#include "TFrmUserInfo.h"
#include "TFrmUserList.h"
#include "WebPages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

using core::AppPaths;
using core::logInInfo;
using core::requestFocusSearch;
using data::Dataset;
using messaging::openWebPage;

TMyMenu::TMyMenu(QWidget *owner, TDm &dm, const AppPaths &paths)
    : m_owner(owner)
    , m_dm(dm)
    , m_paths(paths)
    , m_cardNoLength(devices::ReaderSettings().length)
{
}

void TMyMenu::focusSearch()
{
    // Code 1 asks the window to clear and focus its search box.
    requestFocusSearch(m_owner, 1);
}

void TMyMenu::LocalBackup()
{
    ::LocalBackup(m_dm, m_paths, m_owner);
}

void TMyMenu::SetPointRate()
{
    TFrmPointRate form(m_dm, m_owner);
    form.exec();
}

void TMyMenu::ShopRules()
{
    TFrmShopRules form(m_dm, m_owner);
    form.exec();
}

void TMyMenu::GradeReview()
{
    TFrmGradeReview form(m_dm, logInInfo().FUserName, m_owner);
    form.exec();
    // A review can alter many customers, so the whole list is reopened, but only when something
    // was changed.
    if (form.changedAny())
        showListChange();
}

void TMyMenu::UserInfo()
{
    TFrmUserInfo form(m_dm, m_paths, m_owner);
    form.exec();
}

void TMyMenu::UserList()
{
    TFrmUserList form(m_dm.Database(), m_owner);
    form.exec();
}

void TMyMenu::Reader()
{
    TFrmReaderCidSet form(m_paths.confFileName(), m_owner);
    form.exec();
}

void TMyMenu::ZipcodeFJuso()
{
    {
        // The inner block destroys the form before the focus request goes out. The report, time
        // sheet and schedule commands do the same.
        TFrmJusoSdi form(m_dm.Database(), m_owner);
        form.exec();
    }
    focusSearch();
}

void TMyMenu::GoodsCode()
{
    TFrmGoodsCode form(m_dm, m_owner);
    form.exec();
}

void TMyMenu::GoodsReport()
{
    {
        TFrmGoodsReport form(m_dm, m_paths, m_owner);
        form.exec();
    }
    focusSearch();
}

// A null argument means no restriction by that key. Zero is not null: it would filter on number 0
// and select the long period.
void TMyMenu::Journal(const QVariant &custNo, const QVariant &salesIdno)
{
    reports::JournalFilter filter;
    filter.customer = custNo;
    filter.salesRow = salesIdno;
    const QDate today = QDate::currentDate();
    // One customer's or one row's history reaches back to the start; the whole journal shows a month.
    filter.period = custNo.isNull() && salesIdno.isNull() ? reports::monthOf(today)
                                                          : reports::Period {QDate(2000, 1, 1), today};
    JournalWindow(m_dm, m_paths, filter, m_owner);
    focusSearch();
}

void TMyMenu::CustReport()
{
    {
        TFrmCustReport form(m_dm, m_paths, m_owner);
        form.exec();
    }
    focusSearch();
}

void TMyMenu::DormancyReport()
{
    {
        TFrmDorMancyReport form(m_dm, m_paths, m_owner);
        form.exec();
    }
    focusSearch();
}

void TMyMenu::Employee()
{
    TFrmEmployeeSdi form(m_dm, m_owner);
    form.exec();
}

void TMyMenu::TimeSheet()
{
    {
        TFrmTimeSheetSdi form(m_dm, m_paths, m_owner);
        form.exec();
    }
    focusSearch();
}

void TMyMenu::Schedule()
{
    {
        TFrmScheduleSdi form(m_dm, m_paths, m_owner);
        form.exec();
    }
    focusSearch();
}

// Shared course of the sales and payment forms. The form gets its customer and rates before it is
// shown, and with edit set also the ledger row, so dtCustomer and dtSales must already stand on
// the right rows.
void TMyMenu::runPostingForm(PostingForm &form, bool edit)
{
    // The rates as they stand now: another counter may have set or changed them.
    if (!MessageBox::guarded(m_owner, [&] { m_dm.dtPointRate().reopen(); }))
        return;
    form.CustInfo = sales::custInfoOf(m_dm.dtCustomer(), m_dm.dtPointRate());
    // Copied before the form runs: the refresh after posting moves the ledger, and the copy's
    // SalesIdno is what finds the row again.
    const sales::LedgerEntry row = edit ? sales::ledgerEntryOf(m_dm.dtSales()) : sales::LedgerEntry();
    if (edit)
        form.prepareEdit(row);
    const int result = form.exec();
    // Requested after a cancelled form too; only the refresh below depends on acceptance.
    focusSearch();
    if (result != QDialog::Accepted)
        return;
    showCustomerChange();
    // The reopened ledger would start at its first row; the operator looks for the row just changed.
    if (edit && m_dm.dtSales().isOpen()) {
        MessageBox::guarded(m_owner, [&] { m_dm.dtSales().locate(QStringLiteral("SALESIDNO"), row.SalesIdno); });
    }
}

void TMyMenu::Sales()
{
    // Checked before the form is built, since posting needs a current customer and point rates.
    if (!salesAllowed())
        return;
    TFrmSimpleSales form(m_dm, m_paths, m_terminal, m_owner);
    runPostingForm(form, false);
}

void TMyMenu::Inpay()
{
    if (!salesAllowed())
        return;
    TFrmCustInpay form(m_dm, m_paths, m_terminal, m_owner);
    runPostingForm(form, false);
}

void TMyMenu::PrePaidInPay()
{
    if (!salesAllowed())
        return;
    TFrmCustPrepaidInpay form(m_dm, m_paths, m_terminal, m_owner);
    runPostingForm(form, false);
}

void TMyMenu::EditSales()
{
    TFrmSimpleSales form(m_dm, m_paths, m_terminal, m_owner);
    // True makes the form load the ledger's current row instead of starting an empty entry.
    runPostingForm(form, true);
}

void TMyMenu::EditInpay()
{
    TFrmCustInpay form(m_dm, m_paths, m_terminal, m_owner);
    runPostingForm(form, true);
}

void TMyMenu::EditPrePaidInpay()
{
    if (!salesAllowed())
        return;
    TFrmCustPrepaidInpay form(m_dm, m_paths, m_terminal, m_owner);
    runPostingForm(form, true);
}

void TMyMenu::About()
{
    TFrmAbout form(m_paths, m_owner);
    form.exec();
}

// Leaves the focus alone, unlike the search by telephone number below.
bool TMyMenu::FindCustomer(int custNo)
{
    return customers::FindCustomer(m_dm, custNo);
}

bool TMyMenu::FindCustomer(const QString &tel)
{
    const bool found = customers::FindCustomer(m_dm, m_paths, m_owner, tel);
    focusSearch();
    return found;
}

void TMyMenu::NewCustomer(const QString &cardNo)
{
    customers::NewCustomer(m_dm, m_paths, cardNoLength(), m_owner, cardNo);
    focusSearch();
}

void TMyMenu::EditCustomer()
{
    // The focus moves only when the command reports success; otherwise it stays where the operator
    // had it.
    if (customers::EditCustomer(m_dm, m_paths, cardNoLength(), m_owner))
        focusSearch();
}

void TMyMenu::ReCalculateDays()
{
    customers::ReCalculateDays(m_dm, m_owner);
    focusSearch();
}

void TMyMenu::ImportCustomers()
{
    if (customers::ImportCustomers(m_dm, m_paths, cardNoLength(), m_owner))
        focusSearch();
}

void TMyMenu::OpeningBalances()
{
    Dataset &customers = m_dm.dtCustomer();
    // The form is made for the current customer's number, so an open list with no current row ends
    // here.
    if (!customers.isOpen() || customers.currentRow() < 0)
        return;
    const core::AppPaths &paths = m_paths;
    TFrmOpeningBalances form(
        m_dm, customers.value(QStringLiteral("CUSTOMERIDNO")).toInt(), logInInfo().FUserName,
        [&paths](const TPrnInfo &info, const QString &goodsName) { TMiniPrnter(paths).DoMiniPrnter(info, goodsName); },
        m_owner);
    if (form.exec() == QDialog::Accepted)
        showCustomerChange();
    focusSearch();
}

// Gate for posting: a customer list that is open and not empty, and point rates that are set. The
// local test comes first and spares the server query when there is no customer to sell to.
bool TMyMenu::salesAllowed()
{
    Dataset &customers = m_dm.dtCustomer();
    if (!customers.isOpen() || customers.isEmpty())
        return false;
    // Counted on the server: the rate row may have been made by another screen meanwhile.
    bool ratesSet = false;
    // A failed query and missing rates are told apart: the first ends here, and only the second
    // asks the operator to set the rates.
    if (!MessageBox::guarded(m_owner, [&] { ratesSet = sales::ratesAreSet(m_dm.trQuery()); }))
        return false;
    if (!ratesSet) {
        MessageBox::error(m_owner, QStringLiteral("오류"), QStringLiteral("적립율 설정을 먼저 하시고, 판매하세요."));
        return false;
    }
    return true;
}

void TMyMenu::DeleteSales()
{
    Dataset &ledger = m_dm.dtSales();
    if (!ledger.isOpen() || ledger.currentRow() < 0)
        return;
    if (!MessageBox::confirm(m_owner, QStringLiteral("삭제 확인"),
                             QStringLiteral("선택한 매출을 정말로 삭제하시겠습니까?")))
        return;
    if (!MessageBox::guarded(
            m_owner,
            [&] {
                // The deletion runs through the ledger under the operator's name rather than by
                // removing the dataset row. If it throws, the method returns before the refresh.
                sales::Ledger posting(m_dm.Database(), logInInfo().FUserName);
                posting.setWaitNotice(ui::waitingNotice(m_owner));
                posting.DeleteSales(sales::ledgerRowOf(ledger));
            },
            MessageBox::errorCaption(), MessageBox::Icon::Warning))
        return;
    showCustomerChange();
}

// For a change to the current customer alone; a change that may touch many customers goes through
// showListChange.
void TMyMenu::showCustomerChange()
{
    m_dm.refreshCustomerAndLedger();
}

void TMyMenu::showListChange()
{
    m_dm.reopenCustomerAndLedger();
}

void TMyMenu::DownloadUtil()
{
    downloadCompanion(Companion::Utility, m_paths, m_owner);
}

// Hands the update to a separate utility, because a running program cannot replace its own file.
// If the utility is absent, its download is offered and the command ends; the operator chooses the
// update again afterwards.
void TMyMenu::ProgUpdate()
{
    const QString utility = m_paths.inProgramDir(QStringLiteral("KelvoUtil.exe"));
    if (!QFile::exists(utility)) {
        if (MessageBox::confirm(m_owner, QStringLiteral("확인"),
                                QStringLiteral("켈보 유틸리티가 없습니다.\r\n다운받으겠습니까?")))
            DownloadUtil();
        return;
    }
    // The program folder's utility, by its full path; this program ends only once it runs, so that
    // the utility can replace it.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Started detached, so it outlives this process. Its one argument is this program's file name
    // without the folder, and the program folder is its working directory.
    if (!QProcess::startDetached(utility, {program}, m_paths.programDir())) {
        MessageBox::error(m_owner, QStringLiteral("오류"),
                          QStringLiteral("켈보 유틸리티를 실행할 수 없습니다.\r\n%1").arg(utility));
        return;
    }
    // Only asks the event loop to end; the method still returns to its caller first.
    QCoreApplication::exit(0);
}

void TMyMenu::Help()
{
    const QString help = m_paths.inProgramDir(QStringLiteral("kelvopnt.chm"));
    // A local help file is opened with the system's viewer; the download is offered only when
    // there is none.
    if (QFile::exists(help)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
        return;
    }
    if (MessageBox::confirm(m_owner, QStringLiteral("확인"),
                            QStringLiteral("켈보 포인트관리 도움말 파일이  없습니다.\r\n다운받으겠습니까?")))
        downloadCompanion(Companion::Help, m_paths, m_owner);
}

void TMyMenu::GotoBlog(const QString &url)
{
    // fromUserInput also accepts an address typed without a scheme and completes it.
    openWebPage(QUrl::fromUserInput(url));
}

void TMyMenu::GotoSellerHome(const QString &url)
{
    openWebPage(QUrl::fromUserInput(url));
}
