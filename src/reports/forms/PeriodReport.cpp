/*
 * Builds what windows with a list chooser and two dates have in common: both bars are set up from
 * their forms, placed in the base window's layouts and wired to slots. Picking or typing an entry
 * closes the open list and hands the entry's index to the subclass's openEntry(), which decides
 * what to open. The open button calls openEntry() too, with the index worked out afresh. No date
 * signal is connected here, so a changed date counts from the next opening on.
 */
#include "PeriodReport.h"

#include "DateTyping.h"
#include "DbGrid.h"
#include "ui_PeriodReportBar.h"
#include "ui_PeriodReportButtons.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using core::AppPaths;

namespace {

void preparePicker(QDateEdit *picker)
{
    picker->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    typeDatesAsWritten(picker);
}

} // namespace

PeriodReport::PeriodReport(TDm &dm, const AppPaths &paths, QWidget *parent, const QString &caption, const QString &hint,
                           const QStringList &entries)
    : ReportWindow(dm, paths, parent)
    , m_bar(std::make_unique<Ui::PeriodReportBar>())
    , m_buttons(std::make_unique<Ui::PeriodReportButtons>())
{
    setWindowTitle(caption);
    auto *bar = new QWidget(this);
    m_bar->setupUi(bar);
    topBar().addWidget(bar);
    repMenu = m_bar->repMenu;
    sDate = m_bar->sDate;
    eDate = m_bar->eDate;
    // Filled and reset before the connects below: a change signal from here would end in
    // openEntry(), which is still pure virtual while this constructor runs.
    repMenu->addItems(entries);
    repMenu->setCurrentIndex(-1);
    repMenu->lineEdit()->setPlaceholderText(hint);
    preparePicker(sDate);
    preparePicker(eDate);
    grid().setFilterRowVisible(true);

    auto *buttons = new QWidget(this);
    m_buttons->setupUi(buttons);
    buttonBar().addWidget(buttons);
    btnOpen = m_buttons->btnOpen;
    btnFix = m_buttons->btnFix;
    btnSave = m_buttons->btnSave;
    btnPrint = m_buttons->btnPrint;
    btnSMS = m_buttons->btnSMS;
    btnLabel = m_buttons->btnLabel;
    btnClose = m_buttons->btnClose;
    connect(btnOpen, &QPushButton::clicked, this, &PeriodReport::btnOpenClick);
    connect(btnFix, &QPushButton::clicked, this, &PeriodReport::btnFixClick);
    connect(btnSave, &QPushButton::clicked, this, &PeriodReport::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &PeriodReport::btnPrintClick);
    connect(btnSMS, &QPushButton::clicked, this, &PeriodReport::btnSMSClick);
    connect(btnLabel, &QPushButton::clicked, this, &PeriodReport::btnLabelClick);
    connect(btnClose, &QPushButton::clicked, this, &PeriodReport::btnCloseClick);
    connect(repMenu, &QComboBox::currentIndexChanged, this, &PeriodReport::repMenuChange);
    // textEdited comes from typing only, not from text the box sets itself, so picking an entry is
    // not handled a second time here.
    connect(repMenu->lineEdit(), &QLineEdit::textEdited, this, &PeriodReport::repMenuChange);
    FormCreate();
}

// Defined here because unique_ptr needs the complete Ui types to delete them.
PeriodReport::~PeriodReport() = default;

QHBoxLayout &PeriodReport::buttonRow() const
{
    return *m_buttons->buttonsLayout;
}

void PeriodReport::FormCreate()
{
    const reports::Period month = reports::monthOf(QDate::currentDate());
    sDate->setDate(month.from);
    eDate->setDate(month.to);
}

// The current index counts only while its text is still the one shown: after entry 2 is picked and
// its text edited, the index may still be 2, and the text is looked up instead.
int PeriodReport::itemIndex() const
{
    const int current = repMenu->currentIndex();
    if (current >= 0 && repMenu->itemText(current) == repMenu->currentText())
        return current;
    // Typed: the entry with that text; nothing typed is no choice.
    return repMenu->currentText().isEmpty() ? -1 : repMenu->findText(repMenu->currentText(), Qt::MatchExactly);
}

reports::Period PeriodReport::period() const
{
    return {sDate->date(), eDate->date()};
}

void PeriodReport::repMenuChange()
{
    // Closed first because openEntry() may open nothing, for instance for -1, and the old list
    // would then stand under the new text.
    closeReport();
    btnOpenClick();
}

void PeriodReport::btnOpenClick()
{
    openEntry(itemIndex());
}

QString PeriodReport::printTitle() const
{
    return repMenu->currentText();
}
