/*
 * Ties the data module's customer list, ledger and call list to the main window's grids and passes
 * most commands on to m_menu, which opens the forms. The constructor builds the window without
 * rights; DoLogin() grants them, and startDevices() and listenForOtherCounters() then connect the
 * card reader, the caller display and the other counters. Cards arrive as typed keys or as reader
 * signals and end in selectCardCustomer(). Changes made elsewhere set a flag and wait while a form
 * is open or a row is being edited.
 */
#include "TFrmMain.h"

#include "OperatorLogIn.h"

#include "AppPaths.h"
#include "AppTitle.h"
#include "Columns.h"
#include "CornerNotifier.h"
#include "CustomerChange.h"
#include "CustomerPhotos.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "FocusSearchEvent.h"
#include "IniFile.h"
#include "InstallSettings.h"
#include "Ledger.h"
#include "MessageBox.h"
#include "NavigationBar.h"
#include "NoticeDecision.h"
#include "DailyRun.h"
#include "PointLapseRun.h"
#include "ReaderTerminal.h"
#include "RunRecords.h"
#include "SalerInfo.h"
#include "ShopRules.h"
#include "TCidInfo.h"
#include "TDm.h"
#include "TFrmBlog.h"
#include "TFrmCapture.h"
#include "TFrmLogIn.h"
#include "TReaderInfo.h"
#include "TSendSms.h"
#include "TextLimit.h"
#include "VersionText.h"
#include "fb/EventListener.h"
#include "fb/Transaction.h"
#include "ui_TFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

using core::AppError;
using core::AppPaths;
using core::appTitle;
using core::Currency;
using core::FocusSearchEvent;
using core::IniFile;
using core::installSettings;
using core::logInInfo;
using core::requestFocusSearch;
using core::salerInfo;
using core::TSalerInfo;
using data::Dataset;

namespace {

// Characters typed into a grid count as card data only while they come in one go.
constexpr int kCardDataPauseMs = 1500;

// Return and the keypad's Enter are two different keys to Qt.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TFrmMain::TFrmMain(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::FrmMain>())
    , m_dm(dm)
    , m_paths(paths)
    , m_menu(this, dm, paths)
{
    ui->setupUi(this);
    setWindowTitle(appTitle());
    // A usable size even where nothing maximises the window (no window manager) or no placement was
    // kept: the screen's working area, never a 200 x 100 window.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setMinimumSize(800, 560);
    // Each character typed into a grid restarts this timer, so the pause counts from the last one.
    // When it runs out, the characters collected so far are dropped.
    m_cardDataPause.setSingleShot(true);
    m_cardDataPause.setInterval(kCardDataPauseMs);
    connect(&m_cardDataPause, &QTimer::timeout, this, [this] { FCardData.clear(); });

    // The order matters: the seller line and version below need the status bar's labels, and
    // connectCommands() needs the call grid and the ledger's menu actions made by buildGrids().
    buildStatusBar();
    buildNavigationBar();
    buildGrids();
    connectCommands();

    // FormCreate: the seller line, the version, then the database's state.
    LoadSalerInfo(m_paths, salerInfo());
    const TSalerInfo &saler = salerInfo();
    dspSaler->setText(QStringLiteral("고객지원(유료) : ") + saler.FSangho + QStringLiteral(" ☎ ") + saler.FTel
                      + QLatin1Char(' ') + saler.FNotice);
    ui->MenuSellerHome->setText(saler.FSangho + QStringLiteral(" 홈페이지"));
    Verinfo->setText(GetVersionText());
    ui->pnLog->hide();
    ui->pnCidList->hide();
    // Before a login only what needs no rights is usable.
    for (QMenu *m : {ui->MenuCust, ui->MenuGoods, ui->MenuEmplyee, ui->menuSetup, ui->MenuData})
        m->menuAction()->setEnabled(false);
    ui->MenuSchedule->setEnabled(false);
    // With a database the menus stay disabled until DoLogin() applies the operator's rights.
    // Without one there is no login, so the rights for an unusable database are applied here.
    if (m_dm.connected()) {
        // The part in brackets says where the data is: this computer alone, or a server shared by counters.
        const QString server = installSettings().database.trimmed().section(QLatin1Char(':'), 0, 0);
        // The server's name is the part of the database setting before its first colon:
        // "shopserver:/data/shop.fdb" shows "shopserver".
        StatusDbConected->setText(installSettings().usesServer() ? QStringLiteral("연결성공(서버 %1)").arg(server)
                                                                 : QStringLiteral("연결성공(단독)"));
    } else {
        StatusDbConected->setText(QStringLiteral("연결 실패"));
        ApplyUserRights(false);
    }
}

TFrmMain::~TFrmMain() = default;

// The labels belong to the window and carry object names. The seller line alone has stretch 1, so
// it takes the width the other panes leave.
void TFrmMain::buildStatusBar()
{
    auto pane = [this](const char *name, const QString &text, int stretch) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        statusBar()->addWidget(label, stretch);
        return label;
    };
    StatusIP = pane("StatusIP", QStringLiteral("    데이터 베이스 "), 0);
    StatusDbConected = pane("StatusDbConected", {}, 0);
    dspLogin = pane("dspLogin", QStringLiteral("로그인:"), 0);
    dspReadnCid = pane("dspReadnCid", {}, 0);
    dspSaler = pane("dspSaler", {}, 1);
    logView = pane("logView", QStringLiteral("?"), 0);
    Verinfo = pane("Verinfo", {}, 0);
    // A label has no click signal; eventFilter() turns a mouse release on it into logViewClick().
    logView->installEventFilter(this);
}

namespace {

// The navigation bar knows its commands as plain numbers. This cast and the one back in
// buildNavigationBar() are the two ends of that path.
int navId(NavigationCommand command)
{
    return static_cast<int>(command);
}

} // namespace

void TFrmMain::buildNavigationBar()
{
    FExBar = ui->FExBar;
    const int program = FExBar->addGroup(QStringLiteral("프로그램 관리"));
    FExBar->addItem(program, QStringLiteral("로그오프"), QStringLiteral("다시 로그인 합니다."),
                    navId(NavigationCommand::LogOff));
    FExBar->addItem(program, QStringLiteral("종    료"), QStringLiteral("프로그램를 종료합니다. "),
                    navId(NavigationCommand::Quit));
    FExBar->addItem(program, QStringLiteral("자료 백업"), QStringLiteral("자료를 백업합니다."),
                    navId(NavigationCommand::Backup));
    const int customers = FExBar->addGroup(QStringLiteral("고객 관리"));
    FExBar->addItem(customers, QStringLiteral("고객 검색"), QStringLiteral("고객 조회"),
                    navId(NavigationCommand::FindCustomer));
    FExBar->addItem(customers, QStringLiteral("신규 고객 등록"), QStringLiteral("신규로 고객을 등록합니다. "),
                    navId(NavigationCommand::NewCustomer));
    FExBar->addItem(customers, QStringLiteral("고객 목록"),
                    QStringLiteral("고객 등록 현황등 다양한 보고서를 확인합니다. "),
                    navId(NavigationCommand::CustomerReport));
    FExBar->addItem(customers, QStringLiteral("휴면 고객"), QStringLiteral("휴면 고객 목록을 확인합니다. "),
                    navId(NavigationCommand::DormancyReport));
    cbCardSales = FExBar->addCheckBox(customers, QStringLiteral("카드 읽은 후 판매"),
                                      QStringLiteral("카드 읽은 후 판매 화면 이동"));
    cbCardSales->setObjectName(QStringLiteral("cbCardSales"));
    // Stays off until startDevices() knows whether a reader can deliver cards.
    cbCardSales->setEnabled(false);
    const int shortcuts = FExBar->addGroup(QStringLiteral("주요 단축 메뉴"));
    FExBar->addItem(shortcuts, QStringLiteral("근태관리"), QStringLiteral("직원의 근태를 관리합니다."),
                    navId(NavigationCommand::TimeSheet));
    FExBar->addItem(shortcuts, QStringLiteral("일정관리"), QStringLiteral("일정관리"),
                    navId(NavigationCommand::Schedule));
    FExBar->addItem(shortcuts, QStringLiteral("매출 보고서"), QStringLiteral("상품 입고 및 판매 결과를 확인합니다."),
                    navId(NavigationCommand::GoodsReport));
    connect(FExBar, &NavigationBar::commandTriggered, this,
            [this](int command) { runNavigationCommand(static_cast<NavigationCommand>(command)); });
}

// Binds the three grids and the details panel to the data module's datasets and makes the two
// context menus. Each panel field is looked up by name, "db" plus the column, so "HP" needs a
// DbEdit called "dbHP" in the form.
void TFrmMain::buildGrids()
{
    DBGridCust = ui->DBGridCust;
    DBGridCust->setDataset(&m_dm.dtCustomer());
    DBGridCust->setColumns(
        {{"CUSTOMERIDNO", "일련번호", {}, 7}, {"GROUPNAME", "그룹", {}, 5},     {"CARDNO", "카드번호", {}, 10},
         {"CUSTNAME", "성명", {}, 9},         {"HOMETEL", "전화번호", {}, 13},  {"HP", "이동전화", {}, 13},
         {"HOMEZIPCODE", "우편번호", {}, 7},  {"HOMEJUSO1", "주소1", {}, 24},   {"HOMEJUSO2", "주소2", {}, 16},
         {"CARNUMBER", "차량번호", {}, 10},   {"BIRTHDAY", "생년월일", {}, 10}, {"BSL", "양음", {}, 4},
         {"YBIRTHDAY", "금년생일", {}, 10},   {"NAI", "나이", {}, 4},           {"FM", "성별", {}, 4},
         {"TOTAMOUNT", "매출합계", {}, 10},   {"MISUPAY", "미수금액", {}, 10},  {"BONUSPOINT", "적립잔액", {}, 10},
         {"ORDCNT", "거래횟수", {}, 7},       {"ISSUEDCNT", "발급횟수", {}, 7}, {"REGDATE", "등록일", {}, 10},
         {"LASTORDER", "최종거래", {}, 10},   {"EMAIL", "이메일", {}, 20}});

    DBGridSales = ui->DBGridSales;
    DBGridSales->setDataset(&m_dm.dtSales());
    DBGridSales->setColumns({{"SGJONG", "구분", {}, 5},
                             {"SDATETIME", "거래일시", {}, 19},
                             {"SYOIL", "요일", {}, 4},
                             {"SSALEPAY", "판매금액", {}, 10},
                             {"SCASHPAY", "입금금액|현금", {}, 10},
                             {"SCARDPAY", "입금금액|카드", {}, 10},
                             {"SETCPAY", "입금금액|기타", {}, 10},
                             {"SUSEPOINT", "입금금액|적립금 사용", {}, 10},
                             {"SMIPAY", "미수금액", {}, 10},
                             {"SBONUSPOINT", "적립금액", {}, 10},
                             {"SGOODSNAME", "상품명", {}, 20},
                             {"SBIGO", "비고", {}, 20},
                             {"SDAMDANG", "담당자", {}, 8}});
    // The grid owns the menu, and the menu owns its actions.
    PopupMenu = new QMenu(DBGridSales);
    MenuEditSales = PopupMenu->addAction(QStringLiteral("선택 내용 수정"));
    MenuEditSales->setObjectName(QStringLiteral("MenuEditSales"));
    MenuDeleteSales = PopupMenu->addAction(QStringLiteral("선택 내용 삭제"));
    MenuDeleteSales->setObjectName(QStringLiteral("MenuDeleteSales"));
    // A grid reports this position in its viewport's coordinates, so it is mapped from there;
    // mapping from the grid itself would be off by the headers.
    connect(DBGridSales, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuPopup();
        PopupMenu->popup(DBGridSales->viewport()->mapToGlobal(at));
    });
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFrmMain::PopupMenuPopup);
    // Who changed this row, and how: the journal of the row, for the shop's owner.
    MenuSalesJournal = PopupMenu->addAction(QStringLiteral("변경 내역"));
    MenuSalesJournal->setObjectName(QStringLiteral("MenuSalesJournal"));
    // The row is checked again when the action fires, because the ledger may have closed or lost
    // its rows since the menu opened. The empty first argument stands in the customer's place:
    // this asks by ledger row, the customer grid's action by customer number.
    connect(MenuSalesJournal, &QAction::triggered, this, [this] {
        const Dataset &ledger = m_dm.dtSales();
        if (MenuSalesJournal->isEnabled() && ledger.isOpen() && ledger.currentRow() >= 0)
            m_menu.Journal({}, ledger.value(QStringLiteral("SALESIDNO")));
    });
    CustPopupMenu = new QMenu(DBGridCust);
    MenuCustJournal = CustPopupMenu->addAction(QStringLiteral("변경 내역"));
    MenuCustJournal->setObjectName(QStringLiteral("MenuCustJournal"));
    connect(MenuCustJournal, &QAction::triggered, this, [this] {
        const Dataset &customers = m_dm.dtCustomer();
        if (MenuCustJournal->isEnabled() && customers.isOpen() && customers.currentRow() >= 0)
            m_menu.Journal(customers.value(QStringLiteral("CUSTOMERIDNO")));
    });
    // Unlike the ledger's menu, this one is not connected to aboutToShow, so the call to
    // PopupMenuPopup() here is what brings its action up to date.
    connect(DBGridCust, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuPopup();
        CustPopupMenu->popup(DBGridCust->viewport()->mapToGlobal(at));
    });

    DBGrid = ui->DBGrid;
    DBGrid->setDataset(&m_dm.dtCidList());
    DBGrid->setColumns({{"CALLTIME", "수신날짜시간", {}, 14}, {"TEL", "번호(최근100건)", {}, 14}});
    // The format is set again at each opening of the call list.
    connect(&m_dm.dtCidList(), &Dataset::opened, this, [this] {
        Dataset &calls = m_dm.dtCidList();
        if (const int f = calls.fieldIndex(QStringLiteral("CALLTIME")); f >= 0)
            calls.field(f).displayFormat = QStringLiteral("MM.dd hh:mm:ss");
    });

    // The details panel shows the current customer.
    for (const char *field : {"CUSTNAME", "HOMETEL", "HP", "BONUSPOINT", "MISUPAY", "YBIRTHDAY", "CARDNO", "TOTAMOUNT",
                              "REGDATE", "LASTORDER"})
        findChild<DbEdit *>(QStringLiteral("db") + QLatin1String(field))->bind(m_dm.dtCustomer(), QLatin1String(field));
    // Memo, photo and lapse notice are not bound fields, so they are refreshed by hand whenever
    // the current customer, its row or the open state changes.
    Dataset &customers = m_dm.dtCustomer();
    for (auto signal : {&Dataset::currentChanged, &Dataset::rowChanged})
        connect(&customers, signal, this, [this] {
            showMemo();
            DsImageViewDataChange();
            showLapseSoon();
        });
    connect(&customers, &Dataset::opened, this, [this] {
        showMemo();
        DsImageViewDataChange();
        showLapseSoon();
    });
    // With the list closed, each of the three empties or hides its part instead of keeping the
    // last customer's data.
    connect(&customers, &Dataset::closed, this, [this] {
        showMemo();
        DsImageViewDataChange();
        showLapseSoon();
    });
    // The list is open before the window exists: its current customer is shown now, not at the next move.
    showMemo();
    DsImageViewDataChange();
    showLapseSoon();

    // The casts give the braced list one element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(DBGridCust), static_cast<QWidget *>(DBGridSales),
                       static_cast<QWidget *>(ui->edtCardFind), static_cast<QWidget *>(ui->ImageView)})
        w->installEventFilter(this);
    ui->edtCardFind->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);
    // Room for a whole magnetic track typed by a keyboard-type reader; the card number is cut from it.
    limitText(ui->edtCardFind, TextLimit::ofChars(120));
}

// Tells how many of the current customer's points lapse soon. The result starts without points, so
// a missing connection, a closed list, no current row and a failed read all end the same way: the
// label is hidden.
void TFrmMain::showLapseSoon()
{
    const Dataset &customers = m_dm.dtCustomer();
    sales::SoonLapsing soon;
    if (m_dm.connected() && customers.isOpen() && customers.currentRow() >= 0) {
        const int custNo = customers.value(QStringLiteral("CUSTOMERIDNO")).toInt();
        try {
            // A short read-only transaction of its own, used for both the shop's rules and the
            // customer's points.
            fb::Transaction tr(m_dm.Database(), fb::Transaction::Mode::ReadOnly);
            fb::TransactionScope scope(tr);
            const int months = sales::loadShopRules(tr).lapseMonths;
            soon = sales::soonLapsing(tr, months, custNo, QDate::currentDate());
        } catch (const AppError &e) {
            // Written to the log instead of a message box, because this runs at each move in the
            // list and a box would interrupt every step.
            qWarning("points lapsing soon not read: %s", qPrintable(e.message()));
        }
    }
    ui->lblLapseSoon->setVisible(soon.points > Currency());
    ui->lblLapseSoon->setText(soon.points > Currency() ? QStringLiteral("30일 안에 소멸 예정 적립금 : %1 (%2 소멸)")
                                                             .arg(soon.points.format(0, true),
                                                                  soon.day.toString(QStringLiteral("yyyy-MM-dd")))
                                                       : QString());
}

// The memo is a plain text field without a dataset binding, so it is copied here; a closed list
// empties it.
void TFrmMain::showMemo()
{
    const Dataset &customers = m_dm.dtCustomer();
    ui->dbMEMO1->setPlainText(customers.isOpen() ? customers.value(QStringLiteral("MEMO1")).toString() : QString());
}

// Buttons, menu entries and shortcuts for the same job lead to the same method. Passing this
// window as the context ends the lambda connections with it.
void TFrmMain::connectCommands()
{
    connect(ui->btnCustDelete, &QPushButton::clicked, this, &TFrmMain::btnCustDeleteClick);
    connect(ui->btnCustInfoEdit, &QPushButton::clicked, this, &TFrmMain::btnCustInfoEditClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmMain::btnRefreshClick);
    connect(ui->btnSales, &QPushButton::clicked, this, &TFrmMain::btnSalesClick);
    connect(ui->btnInpay, &QPushButton::clicked, this, &TFrmMain::btnInpayClick);
    connect(ui->btnPrePaid, &QPushButton::clicked, this, &TFrmMain::btnPrePaidClick);
    connect(ui->btnCustAdd, &QPushButton::clicked, this, &TFrmMain::btnCustAddClick);
    connect(ui->btnQuit, &QPushButton::clicked, this, &TFrmMain::btnQuitClick);
    connect(ui->btnFind, &QPushButton::clicked, this, &TFrmMain::btnFindClick);
    connect(ui->btnCam, &QPushButton::clicked, this, &TFrmMain::btnCamClick);
    connect(ui->btnDeleteImage, &QPushButton::clicked, this, &TFrmMain::btnDeleteImageClick);
    connect(ui->btnSMS, &QPushButton::clicked, this, &TFrmMain::btnSMSClick);
    connect(ui->btnPetRead, &QPushButton::clicked, this, &TFrmMain::btnPetReadClick);
    connect(ui->btnPetExit, &QPushButton::clicked, this, &TFrmMain::btnPetExitClick);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, &TFrmMain::DBGridDblClick);
    connect(ui->MenuReader, &QAction::triggered, this, [this] { m_menu.Reader(); });
    connect(MenuEditSales, &QAction::triggered, this, &TFrmMain::MenuEditSalesClick);
    connect(MenuDeleteSales, &QAction::triggered, this, &TFrmMain::MenuDeleteSalesClick);

    connect(ui->MenuLogOff, &QAction::triggered, this, &TFrmMain::logOff);
    connect(ui->MenuQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->MenuCustAdd, &QAction::triggered, this, &TFrmMain::btnCustAddClick);
    connect(ui->MenuCustFind, &QAction::triggered, this, &TFrmMain::btnFindClick);
    connect(ui->MenuPointRate, &QAction::triggered, this, [this] { m_menu.SetPointRate(); });
    connect(ui->MenuShopRules, &QAction::triggered, this, [this] { m_menu.ShopRules(); });
    connect(ui->MenuGradeReview, &QAction::triggered, this, [this] { m_menu.GradeReview(); });
    connect(ui->MenuOpeningBalances, &QAction::triggered, this, [this] { m_menu.OpeningBalances(); });
    connect(ui->MenuSchedule, &QAction::triggered, this, [this] { m_menu.Schedule(); });
    connect(ui->MenuCustReport, &QAction::triggered, this, [this] { m_menu.CustReport(); });
    // Goes through the navigation command, not straight to m_menu, so that the customer list is
    // refreshed afterwards here too.
    connect(ui->MenuDormCustReport, &QAction::triggered, this,
            [this] { runNavigationCommand(NavigationCommand::DormancyReport); });
    connect(ui->MenuReCalculateofDays, &QAction::triggered, this, [this] { m_menu.ReCalculateDays(); });
    connect(ui->MenuJournal, &QAction::triggered, this, [this] { m_menu.Journal(); });
    connect(ui->MenuCustImport, &QAction::triggered, this, [this] { m_menu.ImportCustomers(); });
    connect(ui->MenuFJuso, &QAction::triggered, this, [this] { m_menu.ZipcodeFJuso(); });
    connect(ui->MenuGoodsCode, &QAction::triggered, this, [this] { m_menu.GoodsCode(); });
    connect(ui->MenuGoodsReport, &QAction::triggered, this, [this] { m_menu.GoodsReport(); });
    connect(ui->MenuEmployee, &QAction::triggered, this, [this] { m_menu.Employee(); });
    connect(ui->MenuTimeSheet, &QAction::triggered, this, [this] { m_menu.TimeSheet(); });
    connect(ui->MenuUserList, &QAction::triggered, this, [this] { m_menu.UserList(); });
    connect(ui->MenuUserInfo, &QAction::triggered, this, [this] { m_menu.UserInfo(); });
    // Shares the navigation command because that also reopens the list if the backup left it
    // closed.
    connect(ui->MenuBackup, &QAction::triggered, this, [this] { runNavigationCommand(NavigationCommand::Backup); });
    connect(ui->MenuAbout, &QAction::triggered, this, [this] { m_menu.About(); });
    connect(ui->MenuHelpView, &QAction::triggered, this, [this] { m_menu.Help(); });
    connect(ui->MenuUtilDownload, &QAction::triggered, this, [this] { m_menu.DownloadUtil(); });
    connect(ui->MenuProgUpdate, &QAction::triggered, this, [this] { m_menu.ProgUpdate(); });
    // The seller's address is read when the entry is chosen, not when it is connected.
    connect(ui->MenuBlog, &QAction::triggered, this, [this] { m_menu.GotoBlog(salerInfo().FBlogHome); });
    connect(ui->MenuSellerHome, &QAction::triggered, this, [this] { m_menu.GotoSellerHome(salerInfo().FHomepage); });

    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &TFrmMain::btnFindClick);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TFrmMain::btnRefreshClick);
}

// Returns false only when the operator leaves the login dialog without logging in. Without a
// database it returns true at once, so the window can still open with the few commands that need
// no data. It serves both the program's start and a log-off.
bool TFrmMain::DoLogin()
{
    if (!m_dm.connected())
        return true;
    TFrmLogIn login(m_dm.Database(), this);
    if (login.exec() != QDialog::Accepted)
        return false;
    // A successful login has filled the login record by now, and the rights are worked out from
    // its level.
    ApplyUserRights(true);
    dspLogin->setText(QStringLiteral("로그인:") + logInInfo().FUserName);
    runTheDaysWork();
    return true;
}

void TFrmMain::runTheDaysWork()
{
    // The day's lapses and the month's grades, at the first log-in that finds them due, beside the
    // counter's work.
    if (!m_dailyRun) {
        // Made at the first login and kept, so the signal is connected once, however often
        // operators change. Each login still calls start().
        m_dailyRun = std::make_unique<sales::DailyRun>(m_paths);
        // Either kind of change refreshes the list, but only changed grades are announced: 3
        // lapses and no new grade refresh it silently.
        connect(m_dailyRun.get(), &sales::DailyRun::finished, this, [this](int lapsed, int regraded) {
            // A customer being edited keeps what the operator typed; the next refresh shows the change.
            if (lapsed + regraded > 0 && m_dm.dtCustomer().state() == Dataset::State::Browse)
                m_menu.showListChange();
            if (regraded > 0)
                MessageBox::information(this, QStringLiteral("등급 조정"),
                                        QStringLiteral("이번 달 등급 조정으로 고객 %1명의 등급이 바뀌었습니다.")
                                            .arg(regraded));
        });
    }
    m_dailyRun->start(QDateTime::currentDateTime(), logInInfo().FUserName);
}

// Journals the log-off and asks for the next login; leaving that login ends the program.
void TFrmMain::logOff()
{
    // Comes before the new login, which replaces the name in the login record.
    if (m_dm.connected() && logInInfo().FLogined) {
        try {
            staff::operators::logOff(m_dm.Database(), logInInfo().FUserName);
        } catch (const core::AppError &e) {
            // A journal that cannot be written must not keep the operator from logging off.
            qWarning("log-off not journaled: %s", qPrintable(e.message()));
        }
    }
    if (DoLogin())
        return;
    // A handler set in m_endProgram takes the place of the plain exit.
    if (m_endProgram)
        m_endProgram();
    else
        QCoreApplication::exit(0);
}

// Sets what the logged-in operator may use. A lower level number means more rights: an action with
// tag 2 is usable at levels 1 and 2 but not at 3, and one with tag 0 is usable by anyone, even
// without a database. With usable false the level no longer matters.
void TFrmMain::ApplyUserRights(bool usable)
{
    const int level = logInInfo().FLevel;
    const auto actions = findChildren<QAction *>();
    for (QAction *a : actions) {
        const QVariant tag = a->property("Tag");
        // Actions without a tag, such as those of the context menus, are left as they are;
        // PopupMenuPopup() looks after those.
        if (!tag.isValid())
            continue;
        a->setEnabled(tag.toInt() == 0 || (usable && tag.toInt() >= level));
    }
    // The constructor disabled several whole menus. They open again here, and the single actions
    // inside them carry the rights.
    for (QMenu *m : ui->menubar->findChildren<QMenu *>())
        m->menuAction()->setEnabled(true);
    DBGridCust->setEnabled(usable);
    // Set after the loop over the tags, so this rule decides for the backup whatever its tag says.
    ui->MenuBackup->setEnabled(usable && level == 1);
    FExBar->setItemVisible(navId(NavigationCommand::LogOff), usable);
    FExBar->setItemVisible(navId(NavigationCommand::Backup), usable);
    // Entries for levels 1 and 2. Entries without rights disappear from the bar, while menu
    // actions and buttons are only greyed.
    for (NavigationCommand command : {NavigationCommand::FindCustomer, NavigationCommand::NewCustomer,
                                      NavigationCommand::TimeSheet, NavigationCommand::Schedule})
        FExBar->setItemVisible(navId(command), usable && level <= 2);
    for (NavigationCommand command :
         {NavigationCommand::CustomerReport, NavigationCommand::DormancyReport, NavigationCommand::GoodsReport})
        FExBar->setItemVisible(navId(command), usable && level == 1);
    for (QWidget *b :
         {ui->btnCustAdd, ui->btnCustInfoEdit, ui->btnSales, ui->btnInpay, ui->btnPrePaid, ui->btnCam, ui->btnSMS})
        b->setEnabled(usable && level <= 2);
    for (QWidget *b : {ui->btnCustDelete, ui->btnDeleteImage})
        b->setEnabled(usable && level == 1);
}

void TFrmMain::bringToFront()
{
    // At start the login comes before this window is shown.
    if (!isVisible()) {
        // The window is not shown yet, so the dialog that is waiting for the operator, such as the
        // login, is raised in its place.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
        return;
    }
    // A minimised window has to be restored first; raising alone does not bring it back.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events can come again, for example when the window is hidden and shown. The layouts and
    // the notice belong to the first one.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    // Waits for the first showing, after buildGrids() has set the columns that the kept layouts
    // are applied to.
    RestoreGridLayouts();
    ui->pnLog->hide();
    // The request comes back through event() to WMFocusSearch(), where the value 2 opens the
    // notice window.
    if (messaging::notice::due(IniFile(m_paths.iniFileName()), QDate::currentDate()))
        requestFocusSearch(this, 2);
    if (ui->edtCardFind->isEnabled())
        ui->edtCardFind->setFocus();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Saved before the backup, because SaveGridLayouts() skips a grid whose dataset is closed and
    // a failed backup can leave the list closed.
    SaveGridLayouts();
    m_menu.LocalBackup();
    // The window closes whatever came of the backup.
    event->accept();
}

// Requests for the search box arrive as events of a registered type and are used up here; other
// events take the usual way.
bool TFrmMain::event(QEvent *event)
{
    if (event->type() == FocusSearchEvent::type()) {
        WMFocusSearch(static_cast<FocusSearchEvent *>(event)->parameter());
        return true;
    }
    return QMainWindow::event(event);
}

void TFrmMain::WMFocusSearch(int param)
{
    // Every form asks for the search box when it closes: a change another counter made meanwhile shows now.
    if (param == 1 && m_otherCounterChanged)
        showOtherCounterChange();
    const QWidget *notice = param == 2 ? showNoticeWindow(m_paths, this) : nullptr;
    // Only the request of a closing form, 1, empties the box; the notice request, 2, leaves its
    // text alone.
    if (param == 1 && ui->edtCardFind->isEnabled())
        ui->edtCardFind->clear();
    if ((param == 1 || param == 2) && ui->edtCardFind->isEnabled()) {
        // The search box waits for the operator behind the notice window, which stays in front.
        if (!notice)
            activateWindow();
        ui->edtCardFind->setFocus();
    }
}

void TFrmMain::RestoreGridLayouts()
{
    // Without a settings file the grids keep the columns and widths set in buildGrids().
    if (!QFile::exists(m_paths.iniFileName()))
        return;
    const IniFile ini(m_paths.iniFileName());
    DBGridCust->restoreLayout(ini, QStringLiteral("MAINCUSTLIST"));
    DBGridSales->restoreLayout(ini, QStringLiteral("MAINSALES"));
}

void TFrmMain::SaveGridLayouts()
{
    IniFile ini(m_paths.iniFileName());
    // A grid whose dataset is closed is not written, so its earlier entry in the file is left
    // alone.
    if (m_dm.dtCustomer().isOpen())
        DBGridCust->saveLayout(ini, QStringLiteral("MAINCUSTLIST"));
    if (m_dm.dtSales().isOpen())
        DBGridSales->saveLayout(ini, QStringLiteral("MAINSALES"));
}

// Gives clicks to widgets that have no click signal and looks at keys before the search box and
// the two grids do. Returning true uses the event up; false lets the widget handle it as well.
bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == logView && event->type() == QEvent::MouseButtonRelease) {
        logViewClick();
        return true;
    }
    if (watched == ui->ImageView && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on the photo does the same as the camera button.
        btnCamClick();
        return true;
    }
    if (event->type() == QEvent::FocusOut && (watched == DBGridCust || watched == DBGridSales)) {
        // Stray characters typed into a grid must not become part of a later card.
        FCardData.clear();
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == ui->edtCardFind)
            return edtCardFindKeyPress(key);
        if (watched == DBGridCust || watched == DBGridSales)
            return gridKeyPress(key);
    }
    return QMainWindow::eventFilter(watched, event);
}

// On Enter the length of the text decides: nothing typed starts a sale for the current customer, 4
// characters search by telephone, 5 or more are taken as a card. With 1 to 3 characters nothing
// happens, but Enter is still used up.
bool TFrmMain::edtCardFindKeyPress(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
    const QString text = ui->edtCardFind->text();
    if (text.isEmpty()) {
        btnSalesClick();
    } else if (text.size() == 4) {
        // The last four digits of a telephone number.
        ui->edtCardFind->clear();
        m_menu.FindCustomer(text);
    } else if (text.size() > 4) {
        findTypedCard(text);
    }
    return true;
}

// Collects characters typed into a grid until Enter. "1234" typed without a long pause and then
// Enter is handled as card data; Enter with nothing collected starts a sale.
bool TFrmMain::gridKeyPress(QKeyEvent *key)
{
    if (isEnter(key)) {
        // Copied and cleared first, so the next card starts empty whatever the handling of this
        // one does.
        const QString card = FCardData;
        FCardData.clear();
        m_cardDataPause.stop();
        if (!card.isEmpty())
            HandleTypedCard(card);
        else
            btnSalesClick();
        return true;
    }
    const QString text = key->text();
    // Control characters such as Backspace and combinations with Ctrl or Alt are not card data.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FCardData += text;
        // Starting a running timer begins its interval anew.
        m_cardDataPause.start();
        return false; // the grid may still use it to move
    }
    return false;
}

void TFrmMain::HandleTypedCard(const QString &text)
{
    // Card data typed by a keyboard-type reader; any other reader sends its cards by itself.
    if (!m_reader || m_reader->Model() != QLatin1String("KBTYPE"))
        return;
    // The reader's settings tell where the number lies in the typed data. An empty result means no
    // number was found, and the input is dropped without a question.
    const QString cardNo = m_reader->cardNoFromTyped(text);
    ui->edtCardFind->clear();
    FCardData.clear();
    if (!cardNo.isEmpty())
        selectCardCustomer(cardNo, m_reader->FindCustomerbyCard(cardNo));
}

// Looks up what was typed into the search box. For a keyboard-type reader the number cut from the
// text is tried first, then the whole trimmed text; the first one that belongs to a customer wins.
// If neither does, the operator is offered a registration.
void TFrmMain::findTypedCard(const QString &text)
{
    if (!m_reader)
        return;
    // A keyboard-type reader's data is cut by the card settings; a number typed by hand is the card
    // number itself, whatever the reader.
    const bool keyboardReader = m_reader->Model() == QLatin1String("KBTYPE");
    const QString cut = keyboardReader ? m_reader->cardNoFromTyped(text) : QString();
    const QString typed = text.trimmed();
    ui->edtCardFind->clear();
    FCardData.clear();
    for (const QString &cardNo : {cut, typed}) {
        // An empty number counts as not found without asking the database, as happens for the cut
        // number with other readers.
        if (const int custId = cardNo.isEmpty() ? 0 : m_reader->FindCustomerbyCard(cardNo)) {
            selectCardCustomer(cardNo, custId);
            return;
        }
    }
    // The cut number is preferred for the new customer; the typed text is used when there was
    // nothing to cut.
    const QString unknown = cut.isEmpty() ? typed : cut;
    // Checked before the registration is offered, since a longer number would not fit the card
    // number column.
    if (unknown.size() > devices::TReaderInfo::kCardNoColumnLength) {
        MessageBox::warning(this, QStringLiteral("카드번호 검색"),
                            QStringLiteral("카드번호는 %1자까지입니다.").arg(devices::TReaderInfo::kCardNoColumnLength));
        return;
    }
    selectCardCustomer(unknown, 0);
}

// Sets up the card reader and the caller display. Without a database neither is made, so m_reader
// and m_cid stay null and the methods that use them test for that.
void TFrmMain::startDevices()
{
    if (!m_dm.connected())
        return;
    const TSalerInfo &saler = salerInfo();
    m_reader = new devices::TReaderInfo(m_paths.confFileName(), m_dm.Database(), this);
    // Connected before Start(), so that log lines and notices sent during the start are not lost.
    connect(m_reader, &devices::TReaderInfo::SendDataEvent, this,
            [this](devices::TReaderInfo *, const QString &cardNo, int custId) { ReaderCardRead(cardNo, custId); });
    connect(m_reader, &devices::DeviceObject::log, this, &TFrmMain::appendDeviceLog);
    // Direct, so the notice runs inside the reader's own call and the reader goes on only after it
    // returns.
    connect(m_reader, &devices::DeviceObject::notice, this, &MessageBox::notice, Qt::DirectConnection);
    m_reader->Start();
    // The terminal refers to the reader and m_menu gets a plain pointer to it, so m_terminal has
    // to stay alive while m_menu can use it.
    m_terminal = std::make_unique<ReaderTerminal>(*m_reader);
    m_menu.setCardTerminal(m_terminal.get());
    m_menu.setCardNoLength(m_reader->CardNoLength());
    if (m_reader->Model() == QLatin1String("TP3800")) {
        m_reader->TP3800DisplayLCD(saler.FSangho, saler.FTel);
        m_reader->Initialize();
    }
    // A keyboard-type reader counts as usable whatever Ready() says, because its cards arrive as
    // key presses.
    const bool cardSales = m_reader->Ready() || m_reader->Model() == QLatin1String("KBTYPE");
    cbCardSales->setEnabled(cardSales);
    // Ticked from the start when cards can be read, so a known card leads straight to the sale
    // form until the operator unticks it.
    cbCardSales->setChecked(cardSales);

    m_cid = new devices::TCidInfo(m_paths.confFileName(), m_dm.Database(), this);
    connect(m_cid, &devices::TCidInfo::SendDataEvent, this,
            [this](devices::TCidInfo *, const QDateTime &at, const QString &tel, int custId) {
                CallerIdReceived(at, tel, custId);
            });
    connect(m_cid, &devices::DeviceObject::log, this, &TFrmMain::appendDeviceLog);
    connect(m_cid, &devices::DeviceObject::notice, this, &MessageBox::notice, Qt::DirectConnection);
    m_cid->Start();
    dspReadnCid->setText(QStringLiteral("장비:%1:%2 CID:%3:%4")
                             .arg(m_reader->Model(), m_reader->Comport(), m_cid->Model(), m_cid->Comport()));
    // The call list is opened and shown only with a working caller display. If opening it fails,
    // the guard reports the error and the panel still appears.
    if (m_cid->Ready()) {
        ui->pnCidList->setFixedHeight(230);
        MessageBox::guarded(this, [&] { m_dm.dtCidList().open(); });
        ui->pnCidList->show();
    } else {
        ui->pnCidList->hide();
    }
}

void TFrmMain::listenForOtherCounters()
{
    // Only a database on a server is shared with other counters; a single computer has nobody to
    // listen to.
    if (!m_dm.connected() || !installSettings().usesServer())
        return;
    m_otherCounters = new fb::EventListener(m_dm.Database(), data::kCustomerChangeEvent, this);
    // The flag keeps the news while a form is open. WMFocusSearch() looks at it when the form
    // closes and shows the change then.
    connect(m_otherCounters, &fb::EventListener::notified, this, [this] {
        m_otherCounterChanged = true;
        // Not under an open form, which may be editing the very customer row.
        if (!QApplication::activeModalWidget())
            showOtherCounterChange();
    });
    // The listener stops before the data module closes its connection and starts again once a new
    // one is open.
    connect(&m_dm, &TDm::connectionClosing, m_otherCounters, &fb::EventListener::stop);
    connect(&m_dm, &TDm::connectionOpened, this, &TFrmMain::startListening);
    startListening();
}

void TFrmMain::startListening()
{
    // If listening cannot start, the operator gets a warning and the list is not refreshed.
    if (!MessageBox::guarded(
            this, [&] { m_otherCounters->start(); }, MessageBox::errorCaption(), MessageBox::Icon::Warning))
        return;
    // What other counters committed before this counter listened (while its operator logged in, say)
    // sends no event any more.
    showOtherCounterChange();
}

void TFrmMain::showOtherCounterChange()
{
    // A row being edited keeps what was typed. The flag stays set, so the next closing form tries
    // again.
    if (m_dm.dtCustomer().state() != Dataset::State::Browse)
        return;
    // Cleared before the refresh, so that a change reported while it runs sets the flag again and
    // is not lost.
    m_otherCounterChanged = false;
    m_menu.showCustomerChange();
}

void TFrmMain::appendDeviceLog(const QString &line)
{
    // Lines that arrive while the log panel is hidden are not kept.
    if (ui->pnLog->isVisible())
        ui->Log->appendPlainText(line);
}

void TFrmMain::btnPetReadClick()
{
    // There is no reader when the window runs without a database.
    if (m_reader)
        m_reader->Initialize();
}

void TFrmMain::btnPetExitClick()
{
    if (m_reader)
        m_reader->ExitCard();
}

void TFrmMain::DBGridDblClick()
{
    const Dataset &calls = m_dm.dtCidList();
    if (!m_cid || !calls.isOpen() || calls.currentRow() < 0)
        return;
    const QString tel = calls.value(QStringLiteral("TEL")).toString();
    // The number is looked up again at the double click, so a caller registered since the call is
    // found now.
    const int custId = m_cid->FindCustomerbyTel(tel);
    if (custId < 1)
        CornerNotifier::showNotice(QStringLiteral(" 등록 고객 없음"),
                                   QStringLiteral("미등록 전화번호 입니다.\r\rTEL : ") + tel);
    else
        m_menu.FindCustomer(custId);
}

void TFrmMain::bringToFrontForDevice()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Enters the call in the list, then either tells that the number is unknown or brings up the
// customer. A failure to store the call is reported but does not stop the rest.
void TFrmMain::CallerIdReceived(const QDateTime &readDateTime, const QString &tel, int custId)
{
    Dataset &calls = m_dm.dtCidList();
    try {
        if (!calls.isOpen())
            calls.open();
        calls.first();
        calls.append();
        calls.setValue(QStringLiteral("CALLTIME"), readDateTime);
        calls.setValue(QStringLiteral("TEL"), tel);
        calls.post();
    } catch (const AppError &e) {
        // Gives up the row that was begun, so the list is not left in the middle of an insert.
        calls.cancel();
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
    if (custId < 1) {
        // An unknown caller gets a notice in the corner, and the window is not pulled to the
        // front.
        CornerNotifier::showNotice(QStringLiteral(" 등록 고객 없음"),
                                   QStringLiteral("미등록 전화번호 입니다.\r\rTEL : ") + tel);
        return;
    }
    bringToFrontForDevice();
    // The customer being served in an open form stays the current one.
    if (!QApplication::activeModalWidget())
        m_menu.FindCustomer(custId);
}

void TFrmMain::ReaderCardRead(const QString &cardNo, int custId)
{
    // A card read over an open form would start a second sale or a registration over it.
    if (QApplication::activeModalWidget() || cardNo.trimmed().isEmpty())
        return;
    bringToFrontForDevice();
    selectCardCustomer(cardNo, custId);
}

// The common end of all card input. A known customer is made the current one and, if the box is
// ticked, sold to at once; for 0, an unknown card, a registration with this number is offered.
void TFrmMain::selectCardCustomer(const QString &cardNo, int custId)
{
    if (custId != 0) {
        // The sale opens only if the customer was really selected; otherwise it would be booked on
        // whoever was current before.
        if (m_menu.FindCustomer(custId) && cbCardSales->isChecked())
            btnSalesClick();
        return;
    }
    if (MessageBox::show(this, QStringLiteral("신규 고객 등록"),
                         QStringLiteral("미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"), MessageBox::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_menu.NewCustomer(cardNo);
}

// Runs an entry of the navigation bar. Some menu entries come here too, where a command needs a
// step after the form, such as refreshing the list.
void TFrmMain::runNavigationCommand(NavigationCommand command)
{
    switch (command) {
    case NavigationCommand::LogOff:
        logOff();
        break;
    case NavigationCommand::Quit:
        close();
        break;
    case NavigationCommand::Backup:
        m_menu.LocalBackup();
        // A failed backup may leave the list closed.
        if (!m_dm.dtCustomer().isOpen())
            m_menu.showListChange();
        break;
    case NavigationCommand::FindCustomer:
        btnFindClick();
        break;
    case NavigationCommand::NewCustomer:
        btnCustAddClick();
        break;
    case NavigationCommand::CustomerReport:
        m_menu.CustReport();
        break;
    case NavigationCommand::DormancyReport:
        // A customer woken up there comes back into the list.
        m_menu.DormancyReport();
        m_menu.showListChange();
        break;
    case NavigationCommand::TimeSheet:
        m_menu.TimeSheet();
        break;
    case NavigationCommand::Schedule:
        m_menu.Schedule();
        break;
    case NavigationCommand::GoodsReport:
        m_menu.GoodsReport();
        break;
    }
}

// The customer is made dormant, not erased, and can be woken up again through the dormant
// customers' report.
void TFrmMain::btnCustDeleteClick()
{
    Dataset &customers = m_dm.dtCustomer();
    if (!customers.isOpen() || customers.isEmpty())
        return;
    if (MessageBox::show(this, QStringLiteral("고객 삭제"), QStringLiteral("선택한 고객을 삭제할까요?"),
                         MessageBox::Icon::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Remembered before the change, because the list may have lost the row afterwards.
    const int row = customers.currentRow();
    try {
        customers::makeDormant(customers, logInInfo().FUserName, QDateTime::currentDateTime());
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    // On the customer before it; then the list as the database has it.
    Dataset &ledger = m_dm.dtSales();
    ledger.disableControls();
    // From row 5 with 9 rows left this goes to min(4, 8), row 4. From row 0 the result of -1 is
    // raised to 0.
    customers.moveTo(std::max(0, std::min(row - 1, customers.rowCount() - 1)));
    ledger.enableControls();
    m_menu.showListChange();
}

void TFrmMain::btnCustInfoEditClick()
{
    m_menu.EditCustomer();
}

void TFrmMain::btnRefreshClick()
{
    m_menu.showListChange();
}

void TFrmMain::btnSalesClick()
{
    m_menu.Sales();
}

void TFrmMain::btnInpayClick()
{
    m_menu.Inpay();
}

void TFrmMain::btnPrePaidClick()
{
    m_menu.PrePaidInPay();
}

void TFrmMain::btnCustAddClick()
{
    m_menu.NewCustomer({});
}

void TFrmMain::btnQuitClick()
{
    close();
}

void TFrmMain::btnFindClick()
{
    m_menu.FindCustomer(QString());
}

void TFrmMain::btnCamClick()
{
    Dataset &customers = m_dm.dtCustomer();
    if (!customers.isOpen() || customers.isEmpty())
        return;
    TFrmCapture capture(m_paths, this);
    // The capture form takes the customer's name and card number through its public fields, so
    // they are set before it runs.
    capture.CustomerName = customers.value(customers::col::kName).toString();
    capture.CardBarcode = customers.value(customers::col::kCardNo).toString();
    // The form can be accepted without a picture; then the stored photo stays as it is.
    if (capture.exec() != QDialog::Accepted || capture.ABitmap.isNull())
        return;
    const int custNo = customers.value(customers::col::kIdNo).toInt();
    // Shown again from the database, so the operator sees what was really stored.
    if (SaveCustomerPhoto(custNo, capture.ABitmap))
        ShowCustomerPhoto(custNo);
}

// Follows the current customer. Without one the picture is cleared, so no photo stays beside an
// empty panel.
void TFrmMain::DsImageViewDataChange()
{
    const Dataset &customers = m_dm.dtCustomer();
    if (customers.isOpen() && customers.currentRow() >= 0)
        ShowCustomerPhoto(customers.value(customers::col::kIdNo).toInt());
    else
        ui->ImageView->clear();
}

void TFrmMain::ShowCustomerPhoto(int custNo)
{
    // Cleared before reading, so a customer without a photo, an unreadable picture or a failed
    // read never shows the previous customer's face.
    ui->ImageView->clear();
    try {
        const QByteArray jpeg = customers::storedPhoto(m_dm.dtImage(), custNo);
        QPixmap photo;
        if (!jpeg.isEmpty() && photo.loadFromData(jpeg, "JPEG"))
            ui->ImageView->setPixmap(photo);
    } catch (const AppError &) {
        // No photo shown is all a failed read costs.
    }
}

// Stores the picture as JPEG and returns whether that worked, so the caller redraws the photo only
// after a success.
bool TFrmMain::SaveCustomerPhoto(int custNo, const QImage &picture)
{
    if (picture.isNull())
        return false;
    try {
        customers::storePhoto(m_dm.dtImage(), custNo, customers::photoJpeg(picture));
        return true;
    } catch (const AppError &e) {
        MessageBox::warning(this, appTitle(), QStringLiteral("사진 저장 에러 ") + e.message());
        return false;
    }
}

void TFrmMain::btnDeleteImageClick()
{
    Dataset &customers = m_dm.dtCustomer();
    if (!customers.isOpen() || customers.isEmpty())
        return;
    const int custNo = customers.value(customers::col::kIdNo).toInt();
    try {
        // The question is asked only if there is a photo to delete. The check reads the database
        // as well, so it stands inside the try block.
        if (customers::hasPhoto(m_dm.dtImage(), custNo)
            && MessageBox::show(this, QStringLiteral("사진 삭제"), QStringLiteral("선택한 고객의 사진을 삭제할까요?"),
                                MessageBox::Icon::Question, QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes) {
            customers::deletePhoto(m_dm.dtImage(), custNo);
            ui->ImageView->clear();
        }
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("사진삭제 오류"), e.message());
    }
}

void TFrmMain::btnSMSClick()
{
    TSendSms sms(m_paths, this);
    // Name and mobile number are taken from the details panel, which shows the current customer.
    sms.SendOneceSms(ui->dbCUSTNAME->text(), ui->dbHP->text());
}

void TFrmMain::logViewClick()
{
    ui->pnLog->setVisible(!ui->pnLog->isVisible());
}

// Brings the actions of both context menus in line with the rows present and the operator's level.
// It runs before a menu opens and again before a deletion.
void TFrmMain::PopupMenuPopup()
{
    const Dataset &ledger = m_dm.dtSales();
    const bool hasRows = ledger.isOpen() && !ledger.isEmpty();
    // Any operator who has ledger rows may correct one; deleting takes level 1.
    MenuEditSales->setEnabled(hasRows);
    MenuDeleteSales->setEnabled(hasRows && logInInfo().FLevel == 1);
    // The journal is the owner's (level 1), as under 자료관리.
    MenuSalesJournal->setEnabled(hasRows && logInInfo().FLevel == 1);
    const Dataset &customers = m_dm.dtCustomer();
    MenuCustJournal->setEnabled(customers.isOpen() && !customers.isEmpty() && logInInfo().FLevel == 1);
}

// The kind of the ledger row picks the form that can edit it: sale, payment or prepayment. Lapsed
// and carried-over rows get an explanation in place of a form, and a kind not listed here does
// nothing.
void TFrmMain::MenuEditSalesClick()
{
    const Dataset &ledger = m_dm.dtSales();
    if (!ledger.isOpen() || ledger.currentRow() < 0)
        return;
    const QString kind = ledger.value(QStringLiteral("SGJONG")).toString();
    if (kind == sales::kSaleKind)
        m_menu.EditSales();
    else if (kind == sales::kInpayKind)
        m_menu.EditInpay();
    else if (kind == sales::kPrepaidKind)
        m_menu.EditPrePaidInpay();
    else if (kind == sales::kLapseKind)
        MessageBox::information(this, QStringLiteral("알림"),
                                QStringLiteral("소멸 내역은 수정할 수 없습니다.\r\n잘못된 소멸은 삭제하면 적립금이 "
                                               "돌아옵니다."));
    else if (kind == sales::kCarriedOverKind)
        MessageBox::information(
            this, QStringLiteral("수정 불가"),
            QStringLiteral("이월 내역은 수정할 수 없습니다.\r\n잘못 이월했으면 삭제하고 다시 이월하세요."));
}

void TFrmMain::MenuDeleteSalesClick()
{
    // Worked out afresh, so the decision rests on the present rows and level and not on those from
    // when the menu was opened.
    PopupMenuPopup();
    if (MenuDeleteSales->isEnabled())
        m_menu.DeleteSales();
}
