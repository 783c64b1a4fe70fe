/*
 * Joins the month grid to the memo texts of its days. The month buttons and the month menu only
 * set the grid's date; its dateChanged signal then leads to CalendarChange(), which refreshes the
 * labels and loads another month's memos when needed. The grid asks m_texts for the lines of a day
 * while drawing, so code that changes the texts calls Calendar->update() afterwards. Database
 * errors are caught here and shown by showError().
 */
#include "TFrmScheduleSdi.h"

#include "IniFile.h"
#include "MessageBox.h"
#include "TBKCalendar.h"
#include "TDm.h"
#include "TFrmMemo.h"
#include "WindowSize.h"
#include "ui_TFrmScheduleSdi.h"

#include <QActionGroup>
#include <QMenu>

using core::AppError;
using core::AppPaths;
using core::IniFile;

namespace {
const QString kSection = QStringLiteral("SCHEDULE");
} // namespace

TFrmScheduleSdi::TFrmScheduleSdi(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmScheduleSdi>())
    , m_dm(dm)
    , m_paths(paths)
    , m_texts(dm.DbSchedule())
{
    ui->setupUi(this);
    connect(ui->Button_PrevMonth, &QPushButton::clicked, this, &TFrmScheduleSdi::Button_PrevMonthClick);
    connect(ui->Button_NextMonth, &QPushButton::clicked, this, &TFrmScheduleSdi::Button_NextMonthClick);
    connect(ui->Button_Today, &QPushButton::clicked, this, &TFrmScheduleSdi::Button_TodayClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmScheduleSdi::btnRefreshClick);
    connect(ui->Button_Edit, &QPushButton::clicked, this, &TFrmScheduleSdi::Button_EditClick);
    connect(ui->Button_Delete, &QPushButton::clicked, this, &TFrmScheduleSdi::Button_DeleteClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

TFrmScheduleSdi::~TFrmScheduleSdi()
{
    // The schedule dataset belongs to the data module and outlives this window, so it is closed
    // explicitly.
    m_dm.DbSchedule().close();
}

void TFrmScheduleSdi::FormCreate()
{
    const QDate today = QDate::currentDate();
    Calendar = new TBKCalendar(today, this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setMemoLines([this](const QDate &date) { return m_texts.linesOf(date); });
    ui->calendarPlace->addWidget(Calendar);
    connect(Calendar, &TBKCalendar::dateChanged, this, &TFrmScheduleSdi::CalendarChange);
    connect(Calendar, &TBKCalendar::activated, this, &TFrmScheduleSdi::EditDayMemo);

    PopupMenu_Month = new QMenu(this);
    PopupMenu_Month->setObjectName(QStringLiteral("PopupMenu_Month"));
    // An action group is exclusive by default, so checking one month unchecks the one before.
    auto *months = new QActionGroup(PopupMenu_Month);
    for (int month = 1; month <= 12; ++month) {
        QAction *item = PopupMenu_Month->addAction(QString::number(month));
        item->setObjectName(QStringLiteral("Menu_Month%1").arg(month));
        item->setCheckable(true);
        months->addAction(item);
        connect(item, &QAction::triggered, this, [this, month] { Menu_MonthClick(month); });
    }
    connect(PopupMenu_Month, &QMenu::aboutToShow, this, &TFrmScheduleSdi::PopupMenu_MonthPopup);
    for (QPushButton *button : {ui->Button_PrevMonth, ui->Button_NextMonth}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint &at) { PopupMenu_Month->popup(button->mapToGlobal(at)); });
    }

    // The grid was created with today's date, so no dateChanged has filled the labels or loaded
    // the memos yet.
    updateLabels();
    LoadMonthMemos(today);
    Calendar->setFocus();
}

void TFrmScheduleSdi::showEvent(QShowEvent *event)
{
    // The stored size is applied at the first showing only; a later show keeps the size the user
    // has set.
    if (!m_shown) {
        m_shown = true;
        restoreWindowSize(*this, IniFile(m_paths.iniFileName()), kSection);
    }
    QDialog::showEvent(event);
}

void TFrmScheduleSdi::done(int result)
{
    // Stores the size once, and only if the window was ever shown, so that an unshown window does
    // not overwrite the stored size.
    if (!m_closed && m_shown) {
        m_closed = true;
        IniFile ini(m_paths.iniFileName());
        storeWindowSize(*this, ini, kSection);
    }
    QDialog::done(result);
}

void TFrmScheduleSdi::showError(const QString &text)
{
    MessageBox::show(this, QStringLiteral("오류 알림"), text, MessageBox::Icon::Error, QMessageBox::Ok);
}

void TFrmScheduleSdi::LoadMonthMemos(const QDate &date)
{
    try {
        m_texts.LoadMonthMemos(date);
    } catch (const AppError &e) {
        showError(e.message());
    }
    // Repaints after a failed load too, so the grid shows what m_texts holds now.
    Calendar->update();
}

void TFrmScheduleSdi::updateLabels()
{
    const QDate date = Calendar->date();
    ui->StaticText_Year->setText(QString::number(date.year()) + QLatin1Char(' '));
    ui->StaticText_Month->setText(QString::number(date.month()));
}

void TFrmScheduleSdi::CalendarChange(const QDate &date)
{
    updateLabels();
    const QDate loaded = m_texts.loadedMonth();
    // Moving within the loaded month needs no reading; from 31 January to 1 February the month
    // differs and February is loaded.
    if (date.year() != loaded.year() || date.month() != loaded.month())
        LoadMonthMemos(date);
}

void TFrmScheduleSdi::Button_PrevMonthClick()
{
    // addMonths() shortens the day where needed: 31 March becomes 28 or 29 February.
    Calendar->setDate(Calendar->date().addMonths(-1));
}

void TFrmScheduleSdi::Button_NextMonthClick()
{
    Calendar->setDate(Calendar->date().addMonths(1));
}

void TFrmScheduleSdi::Button_TodayClick()
{
    Calendar->setDate(QDate::currentDate());
}

void TFrmScheduleSdi::btnRefreshClick()
{
    LoadMonthMemos(Calendar->date());
}

void TFrmScheduleSdi::Menu_MonthClick(int month)
{
    const QDate shown = Calendar->date();
    const QDate first(shown.year(), month, 1);
    // The day is cut to the month's length, as QDate(2023, 2, 31) would be invalid: 31 January
    // 2023 with month 2 gives 28 February.
    Calendar->setDate(QDate(shown.year(), month, std::min(shown.day(), first.daysInMonth())));
}

void TFrmScheduleSdi::PopupMenu_MonthPopup()
{
    const QList<QAction *> items = PopupMenu_Month->actions();
    // The actions were added in the order 1 to 12, so month 3 is item 2. setChecked() does not
    // emit triggered, so the date stays as it is.
    items[Calendar->date().month() - 1]->setChecked(true);
}

void TFrmScheduleSdi::EditDayMemo()
{
    // Taken once, so that loading and saving concern the same day.
    const QDate date = Calendar->date();
    QStringList lines;
    try {
        m_texts.LoadDayMemo(lines, date);
    } catch (const AppError &e) {
        showError(e.message());
        // Without the stored text the editor would open empty, and saving it would replace the
        // day's memo.
        return;
    }
    TFrmMemo memo(this);
    memo.setLines(lines);
    if (memo.exec() != QDialog::Accepted)
        return;
    try {
        m_texts.SaveDayMemo(memo.lines(), date);
    } catch (const AppError &e) {
        showError(e.message());
    }
    Calendar->update();
}

void TFrmScheduleSdi::Button_EditClick()
{
    EditDayMemo();
}

void TFrmScheduleSdi::Button_DeleteClick()
{
    if (MessageBox::show(this, QString(), QStringLiteral("메모 내용을 삭제 하시겠습니까?"), MessageBox::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        // The day is read after the question is answered; the modal question keeps the user from
        // moving it meanwhile.
        m_texts.DeleteDayMemo(Calendar->date());
    } catch (const AppError &e) {
        showError(e.message());
    }
    Calendar->update();
    updateLabels();
}
