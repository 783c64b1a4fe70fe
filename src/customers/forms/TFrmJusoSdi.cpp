#include "TFrmJusoSdi.h"

#include "AppTitle.h"
#include "DbGrid.h"
#include "FocusSearchEvent.h"
#include "MessageBox.h"
#include "TFrmJusoInput.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using core::AppError;
using core::appTitle;
using core::requestFocusSearch;
using data::Dataset;

TFrmJusoSdi::TFrmJusoSdi(fb::Attachment &database, QObject *mainWindow, QWidget *parent)
    : QDialog(parent)
    , m_mainWindow(mainWindow)
    , trJuso(database)
    , dtJuso(trJuso)
{
    setObjectName(QStringLiteral("FrmJusoSdi"));
    setWindowTitle(QStringLiteral("자주 사용하는 주소"));
    resize(760, 460);

    dtJuso.setObjectName(QStringLiteral("dtJuso"));
    dtJuso.setSelectSql(QStringLiteral("SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE"));
    dtJuso.setRefreshSql(QStringLiteral("SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE WHERE NUM = :OLD_NUM"));
    dtJuso.setKey(QStringLiteral("NUM"), QStringLiteral("GEN_TB_ZIPCODE_ID"));
    dtJuso.setTableStatements(
        QStringLiteral("TB_ZIPCODE"),
        {QStringLiteral("NUM"), QStringLiteral("ZIPCODE"), QStringLiteral("JUSO1"), QStringLiteral("JUSO2")});
    // Opened before the grid takes its columns: opening resets the column widths.
    FormCreate();

    DBGrid = new DbGrid(dtJuso, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({{QStringLiteral("NUM"), QStringLiteral("일련번호"), Qt::AlignRight, 8},
                        {QStringLiteral("ZIPCODE"), QStringLiteral("우편번호"), Qt::AlignCenter, 8},
                        {QStringLiteral("JUSO1"), QStringLiteral("주소1"), {}, 40},
                        {QStringLiteral("JUSO2"), QStringLiteral("주소2"), {}, 24}});
    DBGrid->installEventFilter(this);
    connect(DBGrid, &QTableView::doubleClicked, this, &QDialog::accept);

    auto button = [this](const char *name, const QString &caption, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false); // Enter in the grid closes the window, not a command
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button("btnAdd", QStringLiteral("추가"), &TFrmJusoSdi::btnAddClick));
    buttons->addWidget(button("btnEdit", QStringLiteral("수정"), &TFrmJusoSdi::btnEditClick));
    buttons->addWidget(button("btnDelete", QStringLiteral("삭제"), &TFrmJusoSdi::btnDeleteClick));
    buttons->addWidget(button("btnRefresh", QStringLiteral("새로고침"), &TFrmJusoSdi::btnRefreshClick));
    buttons->addStretch();
    buttons->addWidget(button("btnClose", QStringLiteral("닫기"), &QDialog::reject));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid);
}

TFrmJusoSdi::~TFrmJusoSdi()
{
    requestFocusSearch(m_mainWindow);
}

void TFrmJusoSdi::FormCreate()
{
    try {
        dtJuso.open();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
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
    try {
        dtJuso.remove();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
}

void TFrmJusoSdi::btnRefreshClick()
{
    try {
        dtJuso.reopen();
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("오류 메세지"), e.message());
    }
}

bool TFrmJusoSdi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
