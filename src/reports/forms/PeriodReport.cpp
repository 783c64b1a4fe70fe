#include "PeriodReport.h"

#include "DbGrid.h"
#include "DateTyping.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using core::AppPaths;

namespace {

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setToolTip(QStringLiteral("날짜 선택"));
    picker->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    typeDatesAsWritten(picker);
    return picker;
}

} // namespace

PeriodReport::PeriodReport(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent, const QString &caption,
                           const QString &hint, const QStringList &entries)
    : ReportWindow(dm, paths, mainWindow, parent)
    , repMenu(new QComboBox(this))
    , sDate(datePicker(QStringLiteral("sDate"), this))
    , eDate(datePicker(QStringLiteral("eDate"), this))
{
    setWindowTitle(caption);
    repMenu->setObjectName(QStringLiteral("repMenu"));
    repMenu->setEditable(true);
    repMenu->setInsertPolicy(QComboBox::NoInsert);
    repMenu->addItems(entries);
    repMenu->setCurrentIndex(-1);
    repMenu->lineEdit()->setPlaceholderText(hint);
    repMenu->setMinimumContentsLength(18);
    topBar().addWidget(repMenu);
    topBar().addWidget(new QLabel(QStringLiteral("기간"), this));
    topBar().addWidget(sDate);
    topBar().addWidget(new QLabel(QStringLiteral("~"), this));
    topBar().addWidget(eDate);
    topBar().addStretch(1);
    grid().setFilterRowVisible(true);

    btnOpen = addButton(QStringLiteral("btnOpen"), QStringLiteral("열기"));
    btnFix = addButton(QStringLiteral("btnFix"), QStringLiteral("고정"));
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("저장"));
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("출력"));
    btnSMS = addButton(QStringLiteral("btnSMS"), QStringLiteral("문자"));
    btnLabel = addButton(QStringLiteral("btnLabel"), QStringLiteral("라벨"));
    btnClose = addButton(QStringLiteral("btnClose"), QStringLiteral("닫기"));
    connect(btnOpen, &QPushButton::clicked, this, &PeriodReport::btnOpenClick);
    connect(btnFix, &QPushButton::clicked, this, &PeriodReport::btnFixClick);
    connect(btnSave, &QPushButton::clicked, this, &PeriodReport::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &PeriodReport::btnPrintClick);
    connect(btnSMS, &QPushButton::clicked, this, &PeriodReport::btnSMSClick);
    connect(btnLabel, &QPushButton::clicked, this, &PeriodReport::btnLabelClick);
    connect(btnClose, &QPushButton::clicked, this, &PeriodReport::btnCloseClick);
    connect(repMenu, &QComboBox::currentIndexChanged, this, &PeriodReport::repMenuChange);
    connect(repMenu->lineEdit(), &QLineEdit::textEdited, this, &PeriodReport::repMenuChange);
    FormCreate();
}

void PeriodReport::FormCreate()
{
    const reports::Period month = reports::monthOf(QDate::currentDate());
    sDate->setDate(month.from);
    eDate->setDate(month.to);
}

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
