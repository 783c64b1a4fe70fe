#pragma once

#include "TMyMenu.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class FrmMain;
}
namespace core {
class AppPaths;
}
class CardTerminal;
namespace sales {
class DailyRun;
}
class DbGrid;
class NavigationBar;

// What the navigation bar's items do; the numbers are the items' ids in the bar (7 was never used).
enum class NavigationCommand {
    LogOff = 0,
    Quit = 1,
    Backup = 2,
    FindCustomer = 3,
    NewCustomer = 4,
    CustomerReport = 5,
    DormancyReport = 6,
    TimeSheet = 8,
    Schedule = 9,
    GoodsReport = 10,
};
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class TDm;
namespace fb {
class EventListener;
}
namespace devices {
class TCidInfo;
class TReaderInfo;
} // namespace devices

// The counter screen: the customer list with the current customer's details and photo, its ledger,
// the call list, the navigation bar, menus and status bar. Runs every command through the dispatcher.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    TFrmMain(TDm &dm, const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmMain() override;

    TMyMenu &menu() { return m_menu; }

    // Shows the login when the database is connected, then applies the operator's rights. False when
    // it ended without a login ("종료", or a termination signal): the program is to end.
    bool DoLogin();
    // The lapse run of the day when lapsing is on and none was made today.
    void runTheDaysWork();
    // The current customer's points lapsing within 30 days and the day, under the details; hidden when none.
    void showLapseSoon();
    // Log-off, from the menu or the navigation bar: the login again; leaving it by "종료" ends the
    // program, so the operator before is never left logged in at the counter.
    void logOff();
    // How "종료" at a log-off ends the program (the main event loop's end by default).
    void setProgramEnd(std::function<void()> end) { m_endProgram = std::move(end); }
    // Enables or hides the commands by the operator's level.
    void ApplyUserRights(bool usable);
    // Another start of the program asked for this window.
    void bringToFront();
    // After the login: the card reader and the caller-ID device of the settings, with their events.
    void startDevices();
    // With a server database: the customer shown is read again when another counter posts.
    void listenForOtherCounters();
    devices::TReaderInfo *readerInfo() const { return m_reader; }
    devices::TCidInfo *cidInfo() const { return m_cid; }

    // The focus-search request: 1 clears and focuses the search box, 2 opens the notice window.
    void WMFocusSearch(int param);
    void ShowCustomerPhoto(int custNo);
    bool SaveCustomerPhoto(int custNo, const QImage &picture);
    void RestoreGridLayouts();
    void SaveGridLayouts();

    // A call announced by the caller-ID device: recorded in the call list; a known caller is selected
    // unless a form is open, an unknown one announced in the corner.
    void CallerIdReceived(const QDateTime &readDateTime, const QString &tel, int custId);
    // A card read by the card reader: its customer selected (and the sales form opened when "카드 읽은 후
    // 판매" is ticked), or, for an unknown card, a new registration offered. Ignored while a form is open.
    void ReaderCardRead(const QString &cardNo, int custId);

    // What the search box and the grids do with Enter (see the key handlers).
    void HandleTypedCard(const QString &text);
    const QString &cardData() const { return FCardData; }

public slots:
    void btnCustDeleteClick();
    void btnCustInfoEditClick();
    void btnRefreshClick();
    void btnSalesClick();
    void btnInpayClick();
    void btnPrePaidClick();
    void btnCustAddClick();
    void btnQuitClick();
    void btnFindClick();
    void btnCamClick();
    void btnDeleteImageClick();
    void btnSMSClick();
    void logViewClick();
    void PopupMenuPopup();
    void MenuEditSalesClick();
    void MenuDeleteSalesClick();
    void runNavigationCommand(NavigationCommand command);
    void btnPetReadClick();
    void btnPetExitClick();
    void DBGridDblClick();
    void appendDeviceLog(const QString &line);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showOtherCounterChange();
    void startListening();
    void buildStatusBar();
    void buildNavigationBar();
    void buildGrids();
    void connectCommands();
    void FormShow();
    bool edtCardFindKeyPress(QKeyEvent *key);
    bool gridKeyPress(QKeyEvent *key);
    bool commonKeyDown(QKeyEvent *key);
    void DsImageViewDataChange();
    void bringToFrontForDevice();
    void selectCardCustomer(const QString &cardNo, int custId);
    // A card number in the search box (typed by hand or by a keyboard-type reader).
    void findTypedCard(const QString &text);
    void showMemo();

    std::unique_ptr<Ui::FrmMain> ui;
    TDm &m_dm;
    const core::AppPaths &m_paths;
    TMyMenu m_menu;
    NavigationBar *FExBar = nullptr;
    QCheckBox *cbCardSales = nullptr;
    DbGrid *DBGridCust = nullptr;
    DbGrid *DBGridSales = nullptr;
    DbGrid *DBGrid = nullptr; // the call list
    QMenu *PopupMenu = nullptr;
    QAction *MenuEditSales = nullptr;
    QAction *MenuDeleteSales = nullptr;
    QAction *MenuSalesJournal = nullptr;
    QMenu *CustPopupMenu = nullptr;
    QAction *MenuCustJournal = nullptr;
    devices::TReaderInfo *m_reader = nullptr;
    devices::TCidInfo *m_cid = nullptr;
    std::unique_ptr<CardTerminal> m_terminal;
    std::unique_ptr<sales::DailyRun> m_dailyRun;
    fb::EventListener *m_otherCounters = nullptr;
    bool m_otherCounterChanged = false;
    QString FCardData;
    QTimer m_cardDataPause;
    bool m_shownOnce = false;
    std::function<void()> m_endProgram;

    QLabel *StatusIP = nullptr;
    QLabel *StatusDbConected = nullptr;
    QLabel *dspLogin = nullptr;
    QLabel *dspReadnCid = nullptr;
    QLabel *dspSaler = nullptr;
    QLabel *logView = nullptr;
    QLabel *Verinfo = nullptr;
};
