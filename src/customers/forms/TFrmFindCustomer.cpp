/*
 * Searches customers by a chosen condition and lets the operator pick one from the grid.
 * btnFindClick() runs the query in a read-only transaction owned by the dialog; a double click or
 * Enter in the grid accepts, after which the caller reads pickedCustomer(). The result stays open
 * until the dialog is destroyed, so the pick can still be read once it has closed. The condition
 * used last is kept in the ini file, written in done() and read in the constructor.
 */
#include "TFrmFindCustomer.h"

#include "AppPaths.h"
#include "Columns.h"
#include "CustomerSearch.h"
#include "DbGrid.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TDm.h"
#include "TextLimit.h"
#include "ui_TFrmFindCustomer.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using core::AppError;
using core::AppPaths;
using core::IniFile;
using data::DisplayFormats;

namespace {

const QString kSection = QStringLiteral("FINDCUST");
const QString kKey = QStringLiteral("INDX");

const QList<DbGrid::Column> kColumns = {{customers::col::kIdNo, QStringLiteral("일련번호"), Qt::AlignRight, 8},
                                        {customers::col::kName, QStringLiteral("고객성명"), {}, 12},
                                        {QStringLiteral("HOMETEL"), QStringLiteral("자택전화"), {}, 14},
                                        {QStringLiteral("HP"), QStringLiteral("이동전화"), {}, 14},
                                        {QStringLiteral("BIRTHDAY"), QStringLiteral("생년월일"), {}, 11},
                                        {QStringLiteral("CARNUMBER"), QStringLiteral("차량번호"), {}, 10},
                                        {QStringLiteral("HOMEJUSO"), QStringLiteral("집주소"), {}, 40}};

} // namespace

TFrmFindCustomer::TFrmFindCustomer(TDm &dm, const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmFindCustomer>())
    , m_dm(dm)
    , m_iniFileName(paths.iniFileName())
    , trDataSet(dm.Database(), fb::Transaction::Mode::ReadOnly)
    , DataSet(trDataSet)
{
    ui->setupUi(this);
    DisplayFormats formats;
    formats.date = QStringLiteral("yyyy.MM.dd");
    DataSet.setDisplayFormats(formats);
    ui->DBGrid->setDataset(&DataSet);

    connect(ui->btnFind, &QPushButton::clicked, this, &TFrmFindCustomer::btnFindClick);
    connect(ui->btnQuit, &QPushButton::clicked, this, &TFrmFindCustomer::btnQuitClick);
    connect(ui->DBGrid, &QAbstractItemView::doubleClicked, this, &TFrmFindCustomer::DBGridDblClick);
    ui->edtFind->installEventFilter(this);
    ui->DBGrid->installEventFilter(this);

    // FormCreate: the condition used last; the first one when none was kept or it is not one of them.
    int index = customers::ByName;
    if (QFile::exists(m_iniFileName))
        index = IniFile(m_iniFileName).readInteger(kSection, kKey, customers::ByName);
    ui->chCondition->setCurrentIndex(customers::searchConditionOrFirst(index));
    const auto fitSearchText = [this] {
        limitText(ui->edtFind, TextLimit::ofChars(customers::searchTextLimit(ui->chCondition->currentIndex())));
    };
    // Connected after the saved condition has been selected, so the limit for that first condition
    // has to be applied by the direct call below.
    connect(ui->chCondition, &QComboBox::currentIndexChanged, this, fitSearchText);
    fitSearchText();
}

TFrmFindCustomer::~TFrmFindCustomer()
{
    // The dataset works inside the transaction, so it is closed before the rollback. An exception
    // leaving a destructor would end the program, hence the catch.
    DataSet.close();
    if (trDataSet.active()) {
        try {
            trDataSet.rollback();
        } catch (const AppError &) {
            // Only a read was running.
        }
    }
}

// Meant to be called before the dialog is shown: the first showEvent() finds the telephone
// condition with a text and searches at once. Changing the condition also fits the length limit to
// telephone numbers.
void TFrmFindCustomer::presetTelephone(const QString &text)
{
    ui->edtFind->setText(text);
    ui->chCondition->setCurrentIndex(customers::ByTelephone);
}

// Gives the id of the current row, or 0 when no search has succeeded or no row is current. It does
// not look at how the dialog ended, so the caller must check for acceptance itself.
int TFrmFindCustomer::pickedCustomer() const
{
    if (!DataSet.isOpen() || DataSet.currentRow() < 0)
        return 0;
    return DataSet.value(customers::col::kIdNo).toInt();
}

// Replaces the result with that of a new search. An error at any step closes the dataset, so no
// older list is left looking like the answer to the new search. When nothing is found the focus
// stays where it was, ready for another try.
void TFrmFindCustomer::btnFindClick()
{
    try {
        // Reads the telephone digits, so a lost connection shows here like the search's own errors.
        const customers::SearchStatement search = customers::searchStatement(
            trDataSet.attachment(), ui->chCondition->currentIndex(), ui->edtFind->text());
        DataSet.close();
        DataSet.setSelectSql(search.sql);
        // The name has to match the parameter in the SQL that searchStatement() builds.
        DataSet.setParam(QStringLiteral("PATTERN"), search.pattern);
        DataSet.open();
        DataSet.fetchAll();
        ui->DBGrid->setColumns(kColumns); // the columns exist once the result does
    } catch (const AppError &e) {
        DataSet.close();
        MessageBox::error(this, QStringLiteral("오류 알림"), e.message());
        return;
    }
    if (!DataSet.isEmpty())
        ui->DBGrid->setFocus();
}

void TFrmFindCustomer::btnQuitClick()
{
    reject();
}

void TFrmFindCustomer::DBGridDblClick()
{
    // Also reached by Enter in the grid. Without rows there is nothing to pick, so the dialog
    // stays open.
    if (DataSet.isOpen() && !DataSet.isEmpty())
        accept();
}

void TFrmFindCustomer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt can send further show events, for instance when a minimised window is restored. Only the
    // first may move the focus and start the preset search, or the operator's current list would
    // be replaced.
    if (m_shown)
        return;
    m_shown = true;
    ui->edtFind->setFocus();
    // Four digits typed into the main window's search box: the list at once.
    if (ui->chCondition->currentIndex() == customers::ByTelephone && !ui->edtFind->text().isEmpty())
        btnFindClick();
}

// Accepting, rejecting and closing the window all pass through here, so the condition is kept
// however the dialog ends. The index is passed through the same range check as on reading.
void TFrmFindCustomer::done(int result)
{
    IniFile(m_iniFileName)
        .writeInteger(kSection, kKey, customers::searchConditionOrFirst(ui->chCondition->currentIndex()));
    QDialog::done(result);
}

// Enter searches from the text field and picks from the grid. Returning true consumes the key, so
// the dialog's default button is not pressed as well.
bool TFrmFindCustomer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ui->edtFind)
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
