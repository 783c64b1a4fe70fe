/*
 * Shows one of three customer lists for a chosen period in a modal window built on ReportWindow.
 * The constructor builds and connects the controls, then sets the dates to the current month. A
 * change in repMenu closes the open list and goes through btnOpenClick, the same path as the open
 * button, which turns the chooser's index into a ListKind and passes it with both dates to
 * openReport.
 */
#include "TFrmCustReport.h"

#include "ReportChooser.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DbGrid.h"

using reports::ListKind;

TFrmCustReport::TFrmCustReport(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent)
    : ReportWindow(dm, paths, mainWindow, parent)
    , repMenu(reports::makeListChooser(QStringLiteral("repMenu"), QStringLiteral("원하는 메뉴를 선택하세요.."),
                                       {QStringLiteral("고객 등록 현황"), QStringLiteral("미수 고객 현황"),
                                        QStringLiteral("기간 생일 고객 현황"), QString()},
                                       this))
    , sDate(reports::makeDatePicker(QStringLiteral("sDate"), {}, this))
    , eDate(reports::makeDatePicker(QStringLiteral("eDate"), {}, this))
{
    setWindowTitle(QStringLiteral("고객목록"));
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
    connect(btnOpen, &QPushButton::clicked, this, &TFrmCustReport::btnOpenClick);
    connect(btnFix, &QPushButton::clicked, this, &TFrmCustReport::btnFixClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCustReport::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmCustReport::btnPrintClick);
    connect(btnSMS, &QPushButton::clicked, this, &TFrmCustReport::btnSMSClick);
    connect(btnLabel, &QPushButton::clicked, this, &TFrmCustReport::btnLabelClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmCustReport::btnCloseClick);
    connect(repMenu, &QComboBox::currentIndexChanged, this, &TFrmCustReport::repMenuChange);
    // textEdited fires for the user's typing only, not for text set by code; a changed selection
    // arrives through the connection above.
    connect(repMenu->lineEdit(), &QLineEdit::textEdited, this, &TFrmCustReport::repMenuChange);
    // Comes after the date fields exist. They are connected to no slot here, so setting them opens
    // no list.
    FormCreate();
}

void TFrmCustReport::FormCreate()
{
    const reports::Period month = reports::monthOf(QDate::currentDate());
    sDate->setDate(month.from);
    eDate->setDate(month.to);
}

void TFrmCustReport::repMenuChange()
{
    // Closed before the new choice is looked at, so that a choice matching no list does not leave
    // the old rows under the chooser's new text, which printTitle() uses as the heading.
    closeReport();
    btnOpenClick();
}

void TFrmCustReport::btnOpenClick()
{
    const int index = reports::chosenIndex(*repMenu);
    // In the order of the chooser's first three entries: index 2 picks Birthday and the name
    // "REPORT002". An index outside 0 to 2 opens nothing.
    static const ListKind lists[] = {ListKind::Registered, ListKind::Receivable, ListKind::Birthday};
    if (index >= 0 && index < 3)
        openReport(lists[index], {sDate->date(), eDate->date()}, {},
                   QStringLiteral("REPORT%1").arg(index, 3, 10, QLatin1Char('0')));
    btnSMS->setEnabled(index >= 0);
    btnLabel->setEnabled(btnSMS->isEnabled());
}

QString TFrmCustReport::captionFor(int rows) const
{
    return QStringLiteral("고객목록  [인원 : %1 명]").arg(reports::countText(rows));
}

QString TFrmCustReport::printTitle() const
{
    return repMenu->currentText();
}

void CustReport(TDm &dm, const AppPaths &paths, QWidget *mainWindow)
{
    // exec() blocks until the window closes; leaving the function then destroys the form with its
    // child widgets. mainWindow serves both as focus receiver and as parent.
    TFrmCustReport form(dm, paths, mainWindow, mainWindow);
    form.exec();
}
