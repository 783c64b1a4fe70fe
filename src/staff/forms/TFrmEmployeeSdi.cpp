/*
 * Shows the employee dataset in a grid and runs each change through one row of it. Add and Edit
 * put a row into insert or edit mode and hand it to editInInput(), which opens the input window on
 * the same dataset and then posts or cancels. The buttons that change rows first test that the
 * list is open, since opening it in FormCreate() can fail.
 */
#include "TFrmEmployeeSdi.h"

#include "AppTitle.h"
#include "DbGrid.h"
#include "Employees.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TFrmEmployeeInput.h"
#include "ui_TFrmEmployeeSdi.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

using core::AppError;
using core::appTitle;

namespace {

// A 0/1 column drawn as a check box.
class CheckBoxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // With the text gone, the style still draws the cell's background and selection, but not
        // the 0 or 1 under the box.
        cell.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        QStyleOptionButton box;
        // The style's own indicator size is taken first, then the rectangle is centred in the
        // cell.
        box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, view);
        box.rect.moveCenter(option.rect.center());
        box.state
            = QStyle::State_Enabled | (index.data(Qt::EditRole).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
    }
};

} // namespace

// trEmployee is declared before dtEmployee in the class, so it exists when the dataset is built on
// it and outlives the dataset on destruction.
TFrmEmployeeSdi::TFrmEmployeeSdi(TDm &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmEmployeeSdi>())
    , trEmployee(dm.Database())
    , dtEmployee(trEmployee)
{
    ui->setupUi(this);
    dtEmployee.setObjectName(QStringLiteral("dtEmployee"));
    staff::setUpEmployeeList(dtEmployee);

    DBGrid = ui->DBGrid;
    DBGrid->setDataset(&dtEmployee);
    DBGrid->setColumns({{QStringLiteral("EMPIDNO"), QStringLiteral("일련번호"), Qt::AlignRight, 8},
                        {QStringLiteral("EMPNAME"), QStringLiteral("성명"), {}, 12},
                        {QStringLiteral("EMPTEL"), QStringLiteral("전화번호"), {}, 16},
                        {QStringLiteral("EMPHP"), QStringLiteral("이동전화"), {}, 16},
                        {QStringLiteral("EMPJUSO"), QStringLiteral("주소"), {}, 28},
                        {QStringLiteral("EMPWTYPE"), QStringLiteral("고용형태"), {}, 9},
                        {QStringLiteral("EMPPAY"), QStringLiteral("시급"), Qt::AlignRight, 10},
                        {QStringLiteral("EMPRETIRED"), QStringLiteral("퇴직"), Qt::AlignCenter, 5},
                        {QStringLiteral("EMPSDATE"), QStringLiteral("입사일"), Qt::AlignCenter, 14},
                        {QStringLiteral("EMPEDATE"), QStringLiteral("퇴사일"), Qt::AlignCenter, 14}});
    // Must follow setColumns(), as columnOf() looks the column up by its field. The view does not
    // take ownership of a delegate, so the grid is made its parent.
    DBGrid->setItemDelegateForColumn(DBGrid->columnOf(QStringLiteral("EMPRETIRED")), new CheckBoxDelegate(DBGrid));

    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmEmployeeSdi::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmEmployeeSdi::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmEmployeeSdi::btnDeleteClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmEmployeeSdi::btnRefreshClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFrmEmployeeSdi::btnCloseClick);
    FormCreate();
}

// The list closes with the window.
TFrmEmployeeSdi::~TFrmEmployeeSdi() = default;

void TFrmEmployeeSdi::FormCreate()
{
    MessageBox::guarded(this, [&] { staff::openEmployeeList(dtEmployee); });
}

// The row must already be in edit or insert mode when this is called. Each round builds a new
// input window from the row, so after a failed post the user continues with the values entered
// before. The loop ends only with a successful post or with Cancel, which also drops a newly
// appended row.
void TFrmEmployeeSdi::editInInput()
{
    for (;;) {
        TFrmEmployeeInput input(dtEmployee, this);
        if (input.exec() != QDialog::Accepted) {
            dtEmployee.cancel();
            return;
        }
        try {
            dtEmployee.post();
            return;
        } catch (const AppError &e) {
            MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
        }
    }
}

void TFrmEmployeeSdi::btnAddClick()
{
    // An empty list is accepted here, unlike in Edit and Delete, which need a current row.
    if (!dtEmployee.isOpen())
        return;
    dtEmployee.append();
    // What the employment-type list shows preselected is what the row keeps.
    dtEmployee.setValue(QStringLiteral("EMPWTYPE"), staff::employmentTypes().first());
    editInInput();
}

void TFrmEmployeeSdi::btnEditClick()
{
    if (!dtEmployee.isOpen() || dtEmployee.isEmpty())
        return;
    // Edit mode is entered before the window opens, so that cancel() in editInInput() has an edit
    // to undo.
    dtEmployee.edit();
    editInInput();
}

void TFrmEmployeeSdi::btnDeleteClick()
{
    if (!dtEmployee.isOpen() || dtEmployee.isEmpty())
        return;
    if (!MessageBox::confirm(this, appTitle(), QStringLiteral("선택한 사원을 삭제할까요?\r\r근태 기록도 삭제됩니다.")))
        return;
    MessageBox::guarded(
        this, [&] { staff::deleteEmployee(dtEmployee); }, QStringLiteral("오류 알림"));
}

void TFrmEmployeeSdi::btnRefreshClick()
{
    // There is no isOpen() test here, so reopen() is also called on a list whose first opening
    // failed.
    MessageBox::guarded(this, [&] { dtEmployee.reopen(); });
}

void TFrmEmployeeSdi::btnCloseClick()
{
    close();
}
