#include "CustomerCommands.h"

#include "AppPaths.h"
#include "Columns.h"
#include "CustomerSearch.h"
#include "FocusSearchEvent.h"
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

namespace customers {

namespace {

// Whether to go on with the name: true when nobody has it or the operator wants a second one.
bool nameMayBeRegistered(TDm &dm, QWidget *owner, QObject *mainWindow, const QString &name)
{
    bool taken = false;
    try {
        taken = nameRegistered(dm.trQuery(), name);
    } catch (const AppError &e) {
        MessageBox::error(owner, QStringLiteral("성명 확인 오류 알림"), e.message());
        requestFocusSearch(mainWindow, 1);
        return false;
    }
    if (taken
        && !MessageBox::confirm(owner, QStringLiteral("신규 등록"),
                                QStringLiteral("이미 등록된 이름이 있습니다.\r\n\r\n등록할까요?"))) {
        requestFocusSearch(mainWindow, 1);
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

void NewCustomer(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner, QObject *mainWindow,
                 const QString &cardNo)
{
    QInputDialog ask(owner);
    ask.setWindowTitle(QStringLiteral("신규 등록"));
    ask.setLabelText(QStringLiteral("성명을 입력하세요"));
    ask.setTextValue(QString());
    QString name;
    if (ask.exec() == QDialog::Accepted) {
        name = ask.textValue();
        if (!nameMayBeRegistered(dm, owner, mainWindow, name))
            return;
    }
    TFrmCustomInfo form(dm, cardNoLength, mainWindow, owner);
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

void EditCustomer(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner, QObject *mainWindow)
{
    if (!hasCustomers(dm))
        return;
    TFrmCustomInfo form(dm, cardNoLength, mainWindow, owner);
    try {
        dm.dtCustomer().edit();
    } catch (const AppError &e) {
        MessageBox::error(owner, QStringLiteral("오류 메세지"), e.message());
        return;
    }
    openFromRecord(form, dm, paths);
    form.exec();
}

bool FindCustomer(TDm &dm, const AppPaths &paths, QWidget *owner, QObject *mainWindow, const QString &tel)
{
    TFrmFindCustomer form(dm, paths, mainWindow, owner);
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

void ReCalculateDays(TDm &dm, QWidget *owner, QObject *mainWindow)
{
    TFrmReCalculateDays form(dm, mainWindow, owner);
    form.exec();
    if (form.changedCustomers())
        dm.reopenCustomerAndLedger();
}

void ImportCustomers(TDm &dm, const AppPaths &paths, int cardNoLength, QWidget *owner, QObject *mainWindow)
{
    if (logInInfo().FLevel != 1)
        return;
    TFrmCustomerImport form(dm, paths.iniFileName(), cardNoLength, mainWindow, owner);
    if (form.exec() == QDialog::Accepted)
        dm.reopenCustomerAndLedger();
}

} // namespace customers
