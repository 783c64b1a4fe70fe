#pragma once

#include <QVariant>

#include <QString>

namespace core {
class AppPaths;
}
class CardTerminal;
class PostingForm;
class QWidget;
class TDm;
struct TCustInfo;

// The one object through which the main window runs its commands: opens the work forms modally
// with the current customer (and ledger row) and afterwards shows what they changed.
class TMyMenu
{
public:
    TMyMenu(QWidget *owner, TDm &dm, const core::AppPaths &paths);

    // The terminal the sales, payment and deposit forms write cards in (none until the devices start).
    void setCardTerminal(CardTerminal *terminal) { m_terminal = terminal; }
    // The card number length the card reader read from the device settings at start; the customer
    // forms make and complete card numbers to it.
    void setCardNoLength(int length) { m_cardNoLength = length; }

    // Forms opened as they are.
    void LocalBackup();
    void SetPointRate();
    void ShopRules();
    // The grade review; the customer list is read again when it changed grades.
    void GradeReview();
    void UserInfo();
    void UserList();
    void About();
    void Reader();
    void ZipcodeFJuso();
    void GoodsCode();
    void GoodsReport();
    void CustReport();
    void DormancyReport();
    // "변경 내역", for a customer or a ledger row when given (null: the whole journal).
    void Journal(const QVariant &custNo = {}, const QVariant &salesIdno = {});
    void Employee();
    void TimeSheet();
    void Schedule();

    // New ledger rows for the current customer; the lists show the new balances after a posting.
    void Sales();
    void Inpay();
    void PrePaidInPay();
    // The current ledger row, in the form of its kind.
    void EditSales();
    void EditInpay();
    void EditPrePaidInpay();

    // A customer by number in the customer list (a dormant one is not there): true when found.
    bool FindCustomer(int custNo);
    // The customer search, with a telephone's digits under condition "전화" when given: true when a
    // customer was chosen and is now the current one.
    bool FindCustomer(const QString &tel);

    // Registers a new customer (with the card number of an unknown card, or none), after asking for
    // the name and whether a name already listed is to be registered again.
    void NewCustomer(const QString &cardNo);
    // The customer record on the current customer.
    void EditCustomer();
    void ReCalculateDays();
    // Customers from another program's list (the master only).
    void ImportCustomers();
    // The current customer's balances from another program.
    void OpeningBalances();

    // Sales, payments and deposits need customers and the point-rate row; false (having shown the
    // rate message where it applies) when the command is not to go on.
    bool salesAllowed();
    // Deletes the current ledger row after asking, and shows the customer's new totals.
    void DeleteSales();

    void DownloadUtil();
    void ProgUpdate();
    void Help();
    void GotoBlog(const QString &url);
    void GotoSellerHome(const QString &url);

    // The customer list and ledger after a command changed one customer or the list itself.
    void showCustomerChange();
    void showListChange();

private:
    // Shows the form for the current customer (and, for an edit, the current ledger row) and shows the
    // new balances when it posted.
    void runPostingForm(PostingForm &form, bool edit);
    int cardNoLength() const { return m_cardNoLength; }
    // After a work window is gone the main window clears and takes back its search box.
    void focusSearch();

    QWidget *m_owner;
    CardTerminal *m_terminal = nullptr;
    TDm &m_dm;
    const core::AppPaths &m_paths;
    int m_cardNoLength;
};
