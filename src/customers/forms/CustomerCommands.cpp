#include "CustomerCommands.h"

#include "AppPaths.h"
#include "Columns.h"
#include "CustomerSearch.h"
#include "MessageBox.h"
#include "RunRecords.h"
#include "TDm.h"
#include "TFrmCustNoBarcode.h"
#include "TFrmCustomInfo.h"
#include "TFrmCustomerImport.h"
#include "TFrmFindCustomer.h"
#include "TFrmFindZipcode.h"
#include "TFrmReCalculateDays.h"

#include <QDate>
#include <QInputDialog>

using core::AppError;
using core::AppPaths;
using core::logInInfo;
using core::Notice;
using core::TUserInfo;
using core::userInfo;
using data::Dataset;

namespace customers {

namespace {

// Whether to go on with the name: true when nobody has it or the operator wants a second one.
bool nameMayBeRegistered(TDm &dm, QWidget *owner, const QString &name)
{
    bool taken = false;
    if (!MessageBox::guarded(
            owner, [&] { taken = nameRegistered(dm.trQuery(), name); }, QStringLiteral("성명 확인 오류 알림")))
        return false;
    if (taken
        && !MessageBox::confirm(owner, QStringLiteral("신규 등록"),
                                QStringLiteral("이미 등록된 이름이 있습니다.\r\n\r\n등록할까요?"))) {
        return false;
    }
    return true;
}

// The zip-code lookup and the barcode card, opened from the record's buttons.
void openFromRecord(TFrmCustomInfo &form, TDm &dm, const AppPaths &paths)
{
    QObject::connect(&form, &TFrmCustomInfo::zipCodeLookupRequested, &form, [&form, &dm, &paths] {
        TFrmFindZipcode find(dm.Database(), paths, &form);
        if (find.exec() != QDialog::Accepted)
            return;
        const TFrmFindZipcode::PickedAddress a = find.pickedAddress();
        form.setHomeAddress(a.zipCode, a.line1, a.line2);
    });
    QObject::connect(&form, &TFrmCustomInfo::barcodeRequested, &form, [&form, &dm, &paths](const QString &cardNo) {
        const Dataset &customer = dm.dtCustomer();
        const TUserInfo &store = userInfo();
        TFrmCustNoBarcode card(paths, &form);
        card.setCustomer({cardNo, customer.value(customers::col::kName).toString(),
                          customer.value(QStringLiteral("HP")).toString(), store.FSangho, store.FTel, store.FJuso1,
                          store.FJuso2});
        card.exec();
    });
}

bool hasCustomers(TDm &dm)
{
    return dm.dtCustomer().isOpen() && !dm.dtCustomer().isEmpty();
}

} // namespace

void NewCustomer(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner, const QString &cardNo)
{
    QInputDialog ask(owner);
    ask.setWindowTitle(QStringLiteral("신규 등록"));
    ask.setLabelText(QStringLiteral("성명을 입력하세요"));
    ask.setTextValue(QString());
    QString name;
    if (ask.exec() == QDialog::Accepted) {
        name = ask.textValue();
        if (!nameMayBeRegistered(dm, owner, name))
            return;
    }
    TFrmCustomInfo form(dm, cardNoLength, owner);
    Dataset &customers = dm.dtCustomer();
    try {
        customers.append();
        customers.setValue(QStringLiteral("GROUPNAME"), QStringLiteral("실버"));
        customers.setValue(QStringLiteral("REGDATE"), QDate::currentDate());
        customers.setValue(QStringLiteral("LASTORDER"), QDate::currentDate());
        customers.setValue(customers::col::kCardNo, cardNo.isEmpty() ? QVariant() : QVariant(cardNo));
        customers.setValue(customers::col::kName, name);
    } catch (const AppError &e) {
        customers.cancel();
        MessageBox::error(owner, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    openFromRecord(form, dm, paths);
    form.setWindowTitle(QStringLiteral("신규 등록 [") + cardNo + QLatin1Char(']'));
    form.setSaveEnabled(true);
    form.exec();
}

bool EditCustomer(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner)
{
    if (!hasCustomers(dm))
        return false;
    TFrmCustomInfo form(dm, cardNoLength, owner);
    if (!MessageBox::guarded(owner, [&] { dm.dtCustomer().edit(); }))
        return true;
    openFromRecord(form, dm, paths);
    form.exec();
    return true;
}

bool FindCustomer(TDm &dm, const AppPaths &paths, QWidget *owner, const QString &tel)
{
    TFrmFindCustomer form(dm, paths, owner);
    if (!tel.isEmpty())
        form.presetTelephone(tel);
    if (form.exec() != QDialog::Accepted)
        return false;
    return FindCustomer(dm, form.pickedCustomer());
}

bool FindCustomer(TDm &dm, int custNo)
{
    if (custNo <= 0)
        return false;
    try {
        return dm.dtCustomer().locate(customers::col::kIdNo, custNo);
    } catch (const AppError &e) {
        dm.report(Notice::Kind::Error, QStringLiteral("오류 메세지"), e.message());
        return false;
    }
}

void ReCalculateDays(TDm &dm, QWidget *owner)
{
    TFrmReCalculateDays form(dm, owner);
    form.exec();
    if (form.changedCustomers())
        dm.reopenCustomerAndLedger();
}

bool ImportCustomers(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner)
{
    if (logInInfo().FLevel != 1)
        return false;
    TFrmCustomerImport form(dm, paths.iniFileName(), cardNoLength, owner);
    if (form.exec() == QDialog::Accepted)
        dm.reopenCustomerAndLedger();
    return true;
}

} // namespace customers
