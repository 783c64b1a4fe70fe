#include "TFrmFindCustomer.h"

#include "AppPaths.h"
#include "CustomerSearch.h"
#include "DbGrid.h"
#include "FocusSearchEvent.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TextLimit.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("FINDCUST");
const QString kKey = QStringLiteral("INDX");

const QList<DbGrid::Column> kColumns = {{QStringLiteral("CUSTOMERIDNO"), QStringLiteral("일련번호"), Qt::AlignRight, 8},
                                        {QStringLiteral("CUSTNAME"), QStringLiteral("고객성명"), {}, 12},
                                        {QStringLiteral("HOMETEL"), QStringLiteral("자택전화"), {}, 14},
                                        {QStringLiteral("HP"), QStringLiteral("이동전화"), {}, 14},
                                        {QStringLiteral("BIRTHDAY"), QStringLiteral("생년월일"), {}, 11},
                                        {QStringLiteral("CARNUMBER"), QStringLiteral("차량번호"), {}, 10},
                                        {QStringLiteral("HOMEJUSO"), QStringLiteral("집주소"), {}, 40}};

} // namespace

TFrmFindCustomer::TFrmFindCustomer(TDm &dm, const AppPaths &paths, QObject *mainWindow, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_iniFileName(paths.iniFileName())
    , m_mainWindow(mainWindow)
    , trDataSet(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , DataSet(trDataSet)
{
    setObjectName(QStringLiteral("FrmFindCustomer"));
    setWindowTitle(QStringLiteral("검색"));

    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("검색어"));
    chCondition = new QComboBox(this);
    chCondition->setObjectName(QStringLiteral("chCondition"));
    chCondition->addItems({QStringLiteral("성명"), QStringLiteral("전화"), QStringLiteral("차량번호")});
    auto *btnFind = new QPushButton(QStringLiteral("검색"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    auto *btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    for (QPushButton *b : {btnFind, btnQuit})
        b->setAutoDefault(false);

    DisplayFormats formats;
    formats.date = QStringLiteral("yyyy.MM.dd");
    DataSet.setDisplayFormats(formats);
    DBGrid = new DbGrid(DataSet, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));

    auto *top = new QHBoxLayout;
    top->addWidget(edtFind, 1);
    top->addWidget(chCondition);
    top->addWidget(btnFind);
    top->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    resize(820, 420);

    connect(btnFind, &QPushButton::clicked, this, &TFrmFindCustomer::btnFindClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmFindCustomer::btnQuitClick);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, &TFrmFindCustomer::DBGridDblClick);
    edtFind->installEventFilter(this);
    DBGrid->installEventFilter(this);

    // FormCreate: the condition used last; the first one when none was kept or it is not one of them.
    int index = customers::ByName;
    if (QFile::exists(m_iniFileName))
        index = IniFile(m_iniFileName).readInteger(kSection, kKey, customers::ByName);
    chCondition->setCurrentIndex(customers::searchConditionOrFirst(index));
    const auto fitSearchText = [this] {
        limitText(edtFind, TextLimit::ofChars(customers::searchTextLimit(chCondition->currentIndex())));
    };
    connect(chCondition, &QComboBox::currentIndexChanged, this, fitSearchText);
    fitSearchText();
}

TFrmFindCustomer::~TFrmFindCustomer()
{
    DataSet.close();
    if (trDataSet.active()) {
        try {
            trDataSet.rollback();
        } catch (const AppError &) {
            // Only a read was running.
        }
    }
}

void TFrmFindCustomer::presetTelephone(const QString &text)
{
    edtFind->setText(text);
    chCondition->setCurrentIndex(customers::ByTelephone);
}

int TFrmFindCustomer::pickedCustomer() const
{
    if (!DataSet.isOpen() || DataSet.currentRow() < 0)
        return 0;
    return DataSet.value(QStringLiteral("CUSTOMERIDNO")).toInt();
}

void TFrmFindCustomer::btnFindClick()
{
    customers::SearchStatement search;
    try {
        search = customers::searchStatement(trDataSet.attachment(), chCondition->currentIndex(), edtFind->text());
        DataSet.close();
        DataSet.setSelectSql(search.sql);
        DataSet.setParam(QStringLiteral("PATTERN"), search.pattern);
        DataSet.open();
        DataSet.fetchAll();
        DBGrid->setColumns(kColumns); // the columns exist once the result does
    } catch (const AppError &e) {
        DataSet.close();
        MessageBox::error(this, QStringLiteral("오류 알림"), e.message());
        return;
    }
    if (!DataSet.isEmpty())
        DBGrid->setFocus();
}

void TFrmFindCustomer::btnQuitClick()
{
    reject();
}

void TFrmFindCustomer::DBGridDblClick()
{
    if (DataSet.isOpen() && !DataSet.isEmpty())
        accept();
}

void TFrmFindCustomer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    edtFind->setFocus();
    // Four digits typed into the main window's search box: the list at once.
    if (chCondition->currentIndex() == customers::ByTelephone && !edtFind->text().isEmpty())
        btnFindClick();
}

void TFrmFindCustomer::done(int result)
{
    IniFile(m_iniFileName).writeInteger(kSection, kKey, customers::searchConditionOrFirst(chCondition->currentIndex()));
    requestFocusSearch(m_mainWindow, 1);
    QDialog::done(result);
}

bool TFrmFindCustomer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtFind)
                btnFindClick();
            else
                DBGridDblClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnQuitClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
