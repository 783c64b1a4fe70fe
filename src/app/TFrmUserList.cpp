/*
 * Lists the operator accounts and adds, changes or deletes them within the rights of the operator
 * logged in. Adding and editing share one path: the row is put into insert or edit state,
 * TFrmUserListInput fills in name and grade, and checkAndPost validates, enciphers the password
 * and posts. The grid and the input form work on the same dataset row, so each way out of that
 * path has to end in a post or a cancel.
 */
#include "TFrmUserList.h"

#include "AppTitle.h"
#include "DbGrid.h"
#include "MessageBox.h"
#include "OperatorLogIn.h"
#include "Operators.h"
#include "RunRecords.h"
#include "TFrmUserListInput.h"
#include "ui_TFrmUserList.h"

#include <QPushButton>

using core::appTitle;
using core::logInInfo;
using data::Dataset;

TFrmUserList::TFrmUserList(fb::Attachment &database, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmUserList>())
    , trUserList(database)
    , DataSet(trUserList)
{
    ui->setupUi(this);

    // Set up before FormCreate opens it, with the grid and the buttons already attached by then.
    DataSet.setObjectName(QStringLiteral("DataSet"));
    staff::operators::setUpAccounts(DataSet, logInInfo().FUserName);

    ui->DBGrid->setDataset(&DataSet);
    ui->DBGrid->setColumns({{staff::operators::col::kName, QStringLiteral("성명")},
                            {staff::operators::col::kGrade, QStringLiteral("권한등급"), Qt::AlignCenter}});

    // The buttons do not default: Enter in the grid must not add an operator.
    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmUserList::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmUserList::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmUserList::btnDeleteClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TFrmUserList::btnRefreshClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFrmUserList::btnCloseClick);

    FormCreate();
}

TFrmUserList::~TFrmUserList() = default;

void TFrmUserList::FormCreate()
{
    // A failed open leaves the dialog up with a closed dataset, which is why btnAddClick tests
    // isOpen.
    try {
        DataSet.open();
    } catch (const fb::Error &e) {
        MessageBox::error(this, appTitle(), e.message());
    }
}

void TFrmUserList::refuse()
{
    MessageBox::error(this, QStringLiteral("알림"), QStringLiteral("권한이 없습니다."));
}

// Expects the row in insert or edit state with the new name already in it. The checks run from
// name rules to duplicate name to password, and every failure cancels the row, so the caller has
// nothing to clean up. A new account passes an empty oldName.
bool TFrmUserList::checkAndPost(const QString &oldName, const QString &password, bool passwordRequired)
{
    switch (staff::operators::checkName(oldName, DataSet.value(staff::operators::col::kName).toString())) {
    case staff::operators::NameCheck::Empty:
        MessageBox::warning(this, appTitle(), QStringLiteral("성명은 반드시 입력하여야합니다."));
        DataSet.cancel();
        return false;
    case staff::operators::NameCheck::MasterReserved:
        MessageBox::warning(this, appTitle(), QStringLiteral("마스터가 중복 되었습니다."));
        DataSet.cancel();
        return false;
    case staff::operators::NameCheck::Ok:
        break;
    }
    try {
        // A row being edited passes its own id so that keeping its name is not taken for a
        // duplicate; a row being inserted has none to pass.
        const QVariant ownId
            = DataSet.state() == Dataset::State::Insert ? QVariant() : DataSet.value(staff::operators::col::kIdNo);
        if (staff::operators::nameTaken(trUserList.attachment(), DataSet.value(staff::operators::col::kName).toString(),
                                        ownId)) {
            MessageBox::warning(this, appTitle(),
                                QStringLiteral("이미 등록된 관리자 이름입니다.\r\n다른 이름을 입력하세요."));
            DataSet.cancel();
            return false;
        }
    } catch (const fb::Error &e) {
        MessageBox::error(this, QStringLiteral("에러 발생!"), e.message());
        DataSet.cancel();
        return false;
    }
    // Only btnAddClick requires a password: a new account left without one is dropped here, while
    // an edit goes on with the stored one.
    if (password.isEmpty() && passwordRequired) {
        DataSet.cancel();
        return false;
    }
    // An empty password field keeps the stored password.
    if (!password.isEmpty())
        DataSet.setValue(staff::operators::col::kPassword, staff::operators::encipherPassword(password));
    try {
        DataSet.post();
    } catch (const fb::Error &e) {
        MessageBox::error(this, QStringLiteral("에러 발생!"), e.message());
        DataSet.cancel();
        return false;
    }
    return true;
}

void TFrmUserList::btnAddClick()
{
    // Rights are checked before the row is appended, so a refusal leaves nothing to cancel.
    if (!staff::operators::mayManageAccounts(logInInfo().FLevel)) {
        refuse();
        return;
    }
    if (!DataSet.isOpen())
        return;
    DataSet.append();
    // Set before the input form opens, because that form shows the row's grade when it appears: a
    // new operator starts at 2.
    DataSet.setValue(staff::operators::col::kGrade, 2);
    TFrmUserListInput input(DataSet, true, this);
    if (input.exec() != QDialog::Accepted) {
        DataSet.cancel();
        return;
    }
    checkAndPost({}, input.password(), true);
}

void TFrmUserList::btnEditClick()
{
    if (DataSet.isEmpty())
        return;
    // Read before the input form can overwrite it; checkAndPost needs the old name beside the new
    // one.
    const QString name = DataSet.value(staff::operators::col::kName).toString();
    const staff::operators::EditScope scope = staff::operators::editScope(logInInfo(), name);
    if (scope == staff::operators::EditScope::Denied) {
        refuse();
        return;
    }
    DataSet.edit();
    // The grade box is open only to an operator who may edit any account; with a narrower scope
    // the grade stays as stored.
    TFrmUserListInput input(DataSet, scope == staff::operators::EditScope::AnyAccount, this);
    if (input.exec() != QDialog::Accepted) {
        DataSet.cancel();
        return;
    }
    checkAndPost(name, input.password(), false);
}

void TFrmUserList::btnDeleteClick()
{
    if (DataSet.isEmpty())
        return;
    if (!staff::operators::mayManageAccounts(logInInfo().FLevel)) {
        refuse();
        return;
    }
    const QString name = DataSet.value(staff::operators::col::kName).toString();
    // Tested on top of the right to manage accounts, so even an operator with that right cannot
    // remove the master account.
    if (!staff::operators::mayDelete(name, DataSet.value(staff::operators::col::kGrade).toInt())) {
        MessageBox::warning(this, appTitle(), QStringLiteral("\"마스터\" 계정은 삭제할 수 없습니다."));
        return;
    }
    if (!MessageBox::confirm(this, appTitle(), name + QStringLiteral("를 삭제합니다.\r\r정말로 삭제할까요?")))
        return;
    try {
        DataSet.remove();
    } catch (const fb::Error &e) {
        MessageBox::error(this, QStringLiteral("에러 발생!"), e.message());
    }
}

void TFrmUserList::btnRefreshClick()
{
    try {
        DataSet.refreshRow();
    } catch (const fb::Error &e) {
        MessageBox::error(this, appTitle(), e.message());
    }
}

void TFrmUserList::btnCloseClick()
{
    close();
}
