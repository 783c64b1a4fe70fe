#pragma once

#include <QString>

class AppPaths;
class QWidget;
class TDm;
struct TCustInfo;

// The one object through which the main window runs its commands: opens the work forms modally
// with the current customer (and ledger row) and afterwards shows what they changed.
class TMyMenu
{
public:
    TMyMenu(QWidget *owner, TDm &dm, const AppPaths &paths);

    // Forms opened as they are.
    void LocalBackup();
    void SetPointRate();
    void UserInfo();
    void UserList();
    void About();
    void Reader();

    // A customer by number in the customer list (a dormant one is not there): true when found.
    bool FindCustomer(int custNo);
    // The customer search, with a telephone's digits under condition "전화" when given: true when a
    // customer was chosen and is now the current one.
    bool FindCustomer(const QString &tel);

    // Registers a new customer (with the card number of an unknown card, or none), after asking for
    // the name and whether a name already listed is to be registered again.
    void NewCustomer(const QString &cardNo);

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
    QWidget *m_owner;
    TDm &m_dm;
    const AppPaths &m_paths;
};
