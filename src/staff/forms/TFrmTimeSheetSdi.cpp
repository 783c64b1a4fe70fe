/*
 * Shows the attendance records of an employee for a period and lets them be added to and
 * corrected. Clocking in or out goes through clock(), which writes the record, reopens the list
 * and selects the new row. Corrections go through one floating panel: editInPanel() loads a field
 * and puts the record into edit mode, then btnOkClick() posts it or btnCancelClick() drops it.
 * While the panel is open the other controls are disabled, so the current record cannot change.
 * FormClose() ends the work whether the window is closed or just destroyed.
 */
#include "TFrmTimeSheetSdi.h"

#include "AppTitle.h"
#include "Attendance.h"
#include "DateTyping.h"
#include "DbGrid.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "ReportDialogs.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TimeSheetPrint.h"
#include "WindowSize.h"
#include "ui_TFrmTimeSheetSdi.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

using core::AppError;
using core::AppPaths;
using core::appTitle;
using core::IniFile;
using core::logInInfo;
using data::Dataset;
using data::DisplayFormats;
using reports::FooterCell;

namespace {

const QString kSection = QStringLiteral("TIMESHEET");
const QString kIn = QStringLiteral("WTINDATETIME");
const QString kOut = QStringLiteral("WTOUTDATETIME");
const QString kRemark = QStringLiteral("WTBIGO");
const QString kHours = QStringLiteral("WTIME");
const QString kErrorCaption = QStringLiteral("오류 메세지");

} // namespace

TFrmTimeSheetSdi::TFrmTimeSheetSdi(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmTimeSheetSdi>())
    , m_dm(dm)
    , m_paths(paths)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , trEmployee(dm.Database())
    , trWorkTime(dm.Database())
    , dtEmployee(trEmployee)
    , dtWorkTime(trWorkTime)
{
    ui->setupUi(this);
    dtEmployee.setObjectName(QStringLiteral("dtEmployee"));
    dtWorkTime.setObjectName(QStringLiteral("dtWorkTime"));
    staff::setUpEmployees(dtEmployee);
    staff::setUpWorkTimes(dtWorkTime, dtEmployee);
    DisplayFormats formats;
    formats.date = QStringLiteral("yyyy.MM.dd");
    formats.dateTime = QStringLiteral("yyyy.MM.dd hh:mm:ss");
    formats.number = QStringLiteral("##,##0.00");
    dtWorkTime.setDisplayFormats(formats);

    DBGridEmployee = ui->DBGridEmployee;
    DBGridEmployee->setDataset(&dtEmployee);
    DBGridEmployee->setColumns({{QStringLiteral("EMPNAME"), QStringLiteral("성명"), {}, 24}});
    DBGridEhWorkTime = ui->DBGridEhWorkTime;
    DBGridEhWorkTime->setDataset(&dtWorkTime);
    DBGridEhWorkTime->setColumns({{QStringLiteral("WTIDNO"), QStringLiteral("일련번호"), Qt::AlignRight, 10},
                                  {QStringLiteral("WTYMD"), QStringLiteral("연월일"), Qt::AlignCenter, 14},
                                  {kIn, QStringLiteral("출근시간"), Qt::AlignCenter, 25},
                                  {kOut, QStringLiteral("퇴근시간"), Qt::AlignCenter, 25},
                                  {kHours, QStringLiteral("근무시간"), Qt::AlignRight, 10},
                                  {kRemark, QStringLiteral("비고"), {}, 30}});
    DBGridEhWorkTime->setFooter({{0, QStringLiteral("WTIDNO"), FooterCell::Kind::Text, QStringLiteral("합계(시간)")},
                                 {0, kHours, FooterCell::Kind::Sum, {}, QStringLiteral("##,##0.00")}});

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Builds one menu entry, with the object name by which it can be found and the member function
    // it triggers.
    auto menuItem = [this](const char *name, const QString &caption, void (TFrmTimeSheetSdi::*handler)()) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    MenuIn = menuItem("MenuIn", QStringLiteral("출근시간 입력"), &TFrmTimeSheetSdi::MenuInClick);
    MenuOut = menuItem("MenuOut", QStringLiteral("퇴근시간 입력"), &TFrmTimeSheetSdi::MenuOutClick);
    MenuBigo = menuItem("MenuBigo", QStringLiteral("비고 입력"), &TFrmTimeSheetSdi::MenuBigoClick);
    MenuDelete = menuItem("MenuDelete", QStringLiteral("기록 삭제"), &TFrmTimeSheetSdi::MenuDeleteClick);
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFrmTimeSheetSdi::PopupMenuPopup);
    connect(DBGridEhWorkTime, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(DBGridEhWorkTime->viewport()->mapToGlobal(at)); });

    // The panel floats over the window: moved by its caption, sized by its grip.
    ui->pnDataInput->setWindowFlags(Qt::SubWindow);
    ui->pnCaption->installEventFilter(this);
    ui->DBDateTimeEditEh->installEventFilter(this);
    for (QDateTimeEdit *date : {static_cast<QDateTimeEdit *>(ui->sDate), static_cast<QDateTimeEdit *>(ui->eDate),
                                ui->DBDateTimeEditEh})
        typeDatesAsWritten(date);
    ui->DBEdit1->installEventFilter(this);
    // Called before FormCreate(), so the window starts with its lists and buttons enabled and the
    // panel hidden.
    setPanelShown(false);

    connect(ui->sDate, &QDateEdit::dateChanged, this, &TFrmTimeSheetSdi::sDateChange);
    connect(ui->eDate, &QDateEdit::dateChanged, this, &TFrmTimeSheetSdi::sDateChange);
    connect(ui->btnIn, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnInClick);
    connect(ui->btnOut, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnOutClick);
    connect(ui->btnPrint, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnPrintClick);
    connect(ui->btnQuit, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnQuitClick);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmTimeSheetSdi::btnCancelClick);
    FormCreate();
}

TFrmTimeSheetSdi::~TFrmTimeSheetSdi()
{
    // Covers a window destroyed without having been closed; after done() this returns at once.
    FormClose();
}

void TFrmTimeSheetSdi::FormCreate()
{
    const QDate today = m_clock().date();
    // Keeps the two setDate() calls from reaching sDateChange(), so the records are opened once,
    // below, with both ends set. On 10 February 2024 the period becomes 1 to 29 February.
    const QSignalBlocker blockFrom(ui->sDate);
    const QSignalBlocker blockTo(ui->eDate);
    ui->sDate->setDate(QDate(today.year(), today.month(), 1));
    ui->eDate->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    MessageBox::guarded(
        this,
        [&] {
            // The employees come first, because the records were set up against this dataset.
            dtEmployee.open();
            openRecords();
        },
        kErrorCaption);
}

// Reads both date fields anew each time, so a change at either end or a new clocking is followed
// by the same full reopening. Callers wrap it in guarded(), since opening can fail.
void TFrmTimeSheetSdi::openRecords()
{
    staff::setPeriod(dtWorkTime, ui->sDate->date(), ui->eDate->date());
    dtWorkTime.open();
}

void TFrmTimeSheetSdi::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        restoreWindowSize(*this, IniFile(m_paths.iniFileName()), kSection);
    }
    QDialog::showEvent(event);
}

void TFrmTimeSheetSdi::done(int result)
{
    // close(), Escape and the Quit button all end here through reject(), so the clean-up runs
    // before the dialog hides.
    FormClose();
    QDialog::done(result);
}

void TFrmTimeSheetSdi::FormClose()
{
    // done() and the destructor both call this; the flag lets the work happen once.
    if (m_closed)
        return;
    m_closed = true;
    if (m_shown) {
        IniFile ini(m_paths.iniFileName());
        storeWindowSize(*this, ini, kSection);
    }
    // An edit still open in the panel is dropped, not posted.
    dtWorkTime.cancel();
    dtEmployee.close(); // and the records with it
}

void TFrmTimeSheetSdi::sDateChange()
{
    // Without open employees there is nothing for the records to belong to, so a date change then
    // has no effect.
    if (!dtEmployee.isOpen())
        return;
    MessageBox::guarded(
        this, [&] { openRecords(); }, kErrorCaption);
}

int TFrmTimeSheetSdi::currentEmployee() const
{
    // 0 stands for no employee, either because the list is closed or because no row is current;
    // callers test for it before acting.
    return dtEmployee.isOpen() && dtEmployee.currentRow() >= 0 ? dtEmployee.value(QStringLiteral("EMPIDNO")).toInt()
                                                               : 0;
}

// The action is a member function of Attendance that takes the employee and the time and returns
// the number of the record it wrote. That number is used to find the row again, since reopening
// the list loses the position. An error in any step skips the rest.
void TFrmTimeSheetSdi::clock(int (staff::Attendance::*action)(int, const QDateTime &))
{
    const int employee = currentEmployee();
    if (!employee)
        return;
    MessageBox::guarded(
        this,
        [&] {
            staff::Attendance attendance(m_dm.Database());
            const int id = (attendance.*action)(employee, m_clock());
            openRecords();
            dtWorkTime.locate(QStringLiteral("WTIDNO"), id);
        },
        kErrorCaption);
}

void TFrmTimeSheetSdi::btnInClick()
{
    clock(&staff::Attendance::clockIn);
}

void TFrmTimeSheetSdi::btnOutClick()
{
    clock(&staff::Attendance::clockOut);
}

void TFrmTimeSheetSdi::btnPrintClick()
{
    // The title and the print options need a name, so nothing is printed without a current
    // employee.
    if (currentEmployee() == 0)
        return;
    const QString name = dtEmployee.value(QStringLiteral("EMPNAME")).toString();
    MessageBox::guarded(
        this,
        [&] {
            // The table reads the rows still arriving first, which can fail like any read.
            reports::printWithPreview(
                DBGridEhWorkTime->reportTable(staff::timeSheetTitle(name, ui->sDate->date(), ui->eDate->date())),
                staff::timeSheetPrintOptions(name, m_clock().date()), this);
        },
        kErrorCaption);
}

void TFrmTimeSheetSdi::btnQuitClick()
{
    close();
}

bool TFrmTimeSheetSdi::mayCorrect() const
{
    // Times may be changed and records deleted only by a login whose FLevel is 1, and only when
    // there is a record.
    return !dtWorkTime.isEmpty() && logInInfo().FLevel == 1;
}

void TFrmTimeSheetSdi::PopupMenuPopup()
{
    const bool correct = mayCorrect();
    MenuIn->setEnabled(correct);
    MenuOut->setEnabled(correct);
    MenuDelete->setEnabled(correct);
    // Remarks are open to every level; on an empty list editInPanel() returns without doing
    // anything.
    MenuBigo->setEnabled(true);
}

// Takes the column to correct, or an empty field for the remark, which skips the level check. The
// chosen editor is filled and made visible before setPanelShown() runs, because that gives it the
// focus.
void TFrmTimeSheetSdi::editInPanel(const QString &field, const QString &status)
{
    if (dtWorkTime.isEmpty() || (!field.isEmpty() && !mayCorrect()))
        return;
    m_panelField = field;
    ui->StatusPanel->setText(status);
    if (field.isEmpty()) {
        ui->DBEdit1->setText(dtWorkTime.value(kRemark).toString());
    } else {
        // An empty time starts from the record's other time, else from now.
        QDateTime shown = dtWorkTime.value(field).toDateTime();
        // With no clock-out and a clock-in of 2024.03.05 09:00:00, the editor starts at that
        // clock-in, so the date is already right and only the time needs changing.
        if (!shown.isValid())
            shown = dtWorkTime.value(field == kIn ? kOut : kIn).toDateTime();
        ui->DBDateTimeEditEh->setDateTime(shown.isValid() ? shown : staff::stampOf(m_clock()));
    }
    ui->DBDateTimeEditEh->setVisible(!field.isEmpty());
    ui->DBEdit1->setVisible(field.isEmpty());
    // If edit mode cannot be entered, the panel stays hidden and the lists stay usable.
    if (!MessageBox::guarded(
            this, [&] { dtWorkTime.edit(); }, kErrorCaption))
        return;
    setPanelShown(true);
}

void TFrmTimeSheetSdi::MenuInClick()
{
    editInPanel(kIn, QStringLiteral("출근시간 입력"));
}

void TFrmTimeSheetSdi::MenuOutClick()
{
    editInPanel(kOut, QStringLiteral("퇴근시간 입력"));
}

void TFrmTimeSheetSdi::MenuBigoClick()
{
    editInPanel({}, QStringLiteral("비고 입력"));
}

void TFrmTimeSheetSdi::MenuDeleteClick()
{
    // Tested again here, not just in the menu, so the rule holds however the slot is reached.
    if (!mayCorrect())
        return;
    if (!MessageBox::confirm(this, appTitle(), QStringLiteral("선택한 기록을 삭제할까요?")))
        return;
    MessageBox::guarded(
        this, [&] { dtWorkTime.remove(); }, kErrorCaption);
}

void TFrmTimeSheetSdi::btnOkClick()
{
    // The panel's values can only go into a record that editInPanel() has put into edit mode.
    if (dtWorkTime.state() != Dataset::State::Edit)
        return;
    try {
        if (m_panelField.isEmpty())
            dtWorkTime.setValue(kRemark, ui->DBEdit1->text());
        else
            dtWorkTime.setValue(m_panelField, staff::stampOf(ui->DBDateTimeEditEh->dateTime()));
        // Computed after the new value is in the row, so it uses the corrected time together with
        // the record's other one. It also runs after a remark, from the unchanged times. With no
        // result, WTIME is left as it stands.
        const std::optional<double> hours
            = staff::workedHours(dtWorkTime.value(kIn).toDateTime(), dtWorkTime.value(kOut).toDateTime());
        if (hours)
            dtWorkTime.setValue(kHours, *hours);
        dtWorkTime.post();
    } catch (const staff::ShiftOrderError &e) {
        MessageBox::warning(this, QStringLiteral("알림"), e.message());
        // Both handlers leave before the panel is hidden, so the user can correct the entry and
        // press OK again, or cancel.
        return;
    } catch (const AppError &e) {
        MessageBox::error(this, kErrorCaption, e.message());
        return;
    }
    setPanelShown(false);
}

void TFrmTimeSheetSdi::btnCancelClick()
{
    dtWorkTime.cancel();
    setPanelShown(false);
}

// While the panel is in use the record is being edited: nothing else moves under it.
void TFrmTimeSheetSdi::setPanelShown(bool shown)
{
    // Disabling the grids also keeps the current row in place, since the edit belongs to that row.
    for (QWidget *w : std::initializer_list<QWidget *> {DBGridEmployee, DBGridEhWorkTime, ui->sDate, ui->eDate,
                                                        ui->btnIn, ui->btnOut, ui->btnPrint, ui->btnQuit})
        w->setEnabled(!shown);
    ui->pnDataInput->setEnabled(shown);
    ui->pnDataInput->setVisible(shown);
    if (!shown)
        return;
    QRect place = ui->pnDataInput->geometry();
    // The panel keeps the place it was dragged to, unless part of it now lies outside the window,
    // for example after the window has shrunk; then it is centred.
    if (!rect().contains(place))
        place.moveCenter(rect().center());
    ui->pnDataInput->setGeometry(place);
    ui->pnDataInput->raise();
    (m_panelField.isEmpty() ? static_cast<QWidget *>(ui->DBEdit1) : ui->DBDateTimeEditEh)->setFocus();
}

bool TFrmTimeSheetSdi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->pnCaption) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Remembers where the panel was gripped. With the mouse at (500, 300) and the panel at
            // (100, 50) this is (400, 250); moving the mouse to (520, 310) puts the panel at (120,
            // 60).
            m_dragFrom = mouse->globalPosition().toPoint() - ui->pnDataInput->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            ui->pnDataInput->move(mouse->globalPosition().toPoint() - m_dragFrom);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in either editor moves on to OK instead of pressing the dialog's default
            // button; consuming the key keeps the entry from being posted at once.
            ui->btnOk->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
