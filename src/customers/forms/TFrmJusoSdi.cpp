#include "TFrmJusoSdi.h"

#include "AppTitle.h"
#include "DbGrid.h"
#include "FrequentAddresses.h"
#include "MessageBox.h"
#include "TFrmJusoInput.h"
#include "ui_TFrmJusoSdi.h"

#include <QKeyEvent>
#include <QPushButton>

using core::appTitle;
using data::Dataset;

TFrmJusoSdi::TFrmJusoSdi(fb::Attachment &database, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmJusoSdi>())
    , trJuso(database)
    , dtJuso(trJuso)
{
    ui->setupUi(this);

    dtJuso.setObjectName(QStringLiteral("dtJuso"));
    customers::addresses::setUp(dtJuso);
    // Opened before the grid takes its columns: opening resets the column widths.
    FormCreate();

    ui->DBGrid->setDataset(&dtJuso);
    namespace col = customers::addresses::col;
    ui->DBGrid->setColumns({{col::kNum, QStringLiteral("일련번호"), Qt::AlignRight, 8},
                            {col::kZipCode, QStringLiteral("우편번호"), Qt::AlignCenter, 8},
                            {col::kLine1, QStringLiteral("주소1"), {}, 40},
                            {col::kLine2, QStringLiteral("주소2"), {}, 24}});
    // The list takes the focus first, though the buttons stand above it: Enter there picks a row.
    ui->DBGrid->setFocus();
    ui->DBGrid->installEventFilter(this);
    connect(ui->DBGrid, &QTableView::doubleClicked, this, &QDialog::accept);
    // The buttons do not default: Enter in the grid closes the window, not a command.
    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmJusoSdi::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmJusoSdi::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmJusoSdi::btnDeleteClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmJusoSdi::btnRefreshClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmJusoSdi::~TFrmJusoSdi() {}

void TFrmJusoSdi::FormCreate()
{
    MessageBox::guarded(this, [&] { dtJuso.open(); });
}

void TFrmJusoSdi::done(int result)
{
    if (dtJuso.state() == Dataset::State::Edit || dtJuso.state() == Dataset::State::Insert)
        dtJuso.cancel();
    QDialog::done(result);
}

void TFrmJusoSdi::showInput()
{
    TFrmJusoInput input(dtJuso, this);
    input.exec();
}

void TFrmJusoSdi::btnAddClick()
{
    if (!dtJuso.isOpen())
        return;
    dtJuso.append();
    showInput();
}

void TFrmJusoSdi::btnEditClick()
{
    if (dtJuso.isEmpty())
        return;
    dtJuso.edit();
    showInput();
}

void TFrmJusoSdi::btnDeleteClick()
{
    if (dtJuso.isEmpty() || !MessageBox::confirm(this, appTitle(), QStringLiteral("선택한 주소를 삭제하시겠습니까?")))
        return;
    MessageBox::guarded(this, [&] { dtJuso.remove(); });
}

void TFrmJusoSdi::btnRefreshClick()
{
    MessageBox::guarded(this, [&] { dtJuso.reopen(); });
}

bool TFrmJusoSdi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
