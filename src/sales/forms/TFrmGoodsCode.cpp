#include "TFrmGoodsCode.h"

#include "Dataset.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "FieldKeys.h"
#include "GoodsList.h"
#include "MessageBox.h"
#include "TDm.h"
#include "ui_TFrmGoodsCode.h"

using core::AppError;
using data::Dataset;

namespace {

const QString kErrorCaption = QStringLiteral("오류 메세지");

} // namespace

TFrmGoodsCode::TFrmGoodsCode(TDm &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmGoodsCode>())
    , m_tr(std::make_unique<fb::Transaction>(dm.Database()))
    , m_goods(std::make_unique<Dataset>(*m_tr))
{
    ui->setupUi(this);
    sales::goods::setUpList(*m_goods);
    DBGrid = ui->DBGrid;
    sales::setUpGoodsGrid(*DBGrid, *m_goods, sales::goods::Rows::List);
    DBEdit1 = ui->DBEdit1;
    DBEdit1->bind(*m_goods, sales::goods::col::kName);
    DBEdit2 = ui->DBEdit2;
    DBEdit2->bind(*m_goods, sales::goods::col::kPrice);
    (new FieldKeys([this](bool next) { focusNextPrevChild(next); }, this))->watch({DBEdit1, DBEdit2});

    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmGoodsCode::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmGoodsCode::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmGoodsCode::btnDeleteClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmGoodsCode::btnRefreshClick);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmGoodsCode::btnOkClick);
    connect(ui->btbCancel, &QPushButton::clicked, this, &TFrmGoodsCode::btbCancelClick);
    connect(ui->btnQuit, &QPushButton::clicked, this, &TFrmGoodsCode::btnQuitClick);

    FormCreate();
    setEditing(false);
}

TFrmGoodsCode::~TFrmGoodsCode() = default;

void TFrmGoodsCode::FormCreate()
{
    MessageBox::guarded(
        this,
        [&] {
            m_goods->open();
            m_goods->fetchAll();
        },
        kErrorCaption);
}

void TFrmGoodsCode::setEditing(bool editing)
{
    const QList<QWidget *> browsers {ui->btnAdd, ui->btnEdit, ui->btnDelete, ui->btnRefresh, DBGrid};
    for (QWidget *w : browsers)
        w->setEnabled(!editing);
    ui->pnEdit->setVisible(editing);
    if (!editing)
        DBGrid->setFocus();
}

void TFrmGoodsCode::btnAddClick()
{
    try {
        setEditing(true);
        m_goods->append();
        m_goods->setValue(sales::goods::col::kName, QString());
        DBEdit1->setFocus();
    } catch (const AppError &e) {
        MessageBox::error(this, kErrorCaption, e.message());
        setEditing(false);
    }
}

void TFrmGoodsCode::btnEditClick()
{
    if (m_goods->isEmpty())
        return;
    setEditing(true);
    m_goods->edit();
    DBEdit1->setFocus();
}

void TFrmGoodsCode::btnDeleteClick()
{
    if (m_goods->isEmpty())
        return;
    const QString name = m_goods->value(sales::goods::col::kName).toString();
    if (!MessageBox::confirm(this, QStringLiteral("상품 삭제"), name + QStringLiteral(" 제품을 정말로 삭제할까요?")))
        return;
    MessageBox::guarded(
        this, [&] { m_goods->remove(); }, kErrorCaption, MessageBox::Icon::Warning);
}

void TFrmGoodsCode::btnRefreshClick()
{
    MessageBox::guarded(
        this,
        [&] {
            m_goods->reopen();
            m_goods->fetchAll();
        },
        kErrorCaption);
}

void TFrmGoodsCode::btnOkClick()
{
    if (DBEdit1->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("알림"), QStringLiteral("상품명은 반드시 입력해야합니다."));
        DBEdit1->setFocus();
        return;
    }
    try {
        m_goods->post();
    } catch (const AppError &e) {
        m_goods->cancel();
        MessageBox::warning(this, kErrorCaption, e.message());
    }
    setEditing(false);
}

void TFrmGoodsCode::btbCancelClick()
{
    m_goods->cancel();
    setEditing(false);
}

void TFrmGoodsCode::btnQuitClick()
{
    close();
}

void TFrmGoodsCode::done(int result)
{
    // Closing any way but "적용" stores nothing.
    if (m_goods->state() == Dataset::State::Edit || m_goods->state() == Dataset::State::Insert)
        m_goods->cancel();
    m_goods->close();
    QDialog::done(result);
}
