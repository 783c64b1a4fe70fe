/*
 * Copies the current rows of the customer, point-rate and ledger datasets into plain records for
 * the sales forms. Amounts go through money(), which turns NULL into zero, so the records carry no
 * null amounts. The datasets are only read: the caller places them on the wanted row first.
 */
#include "CustomerHandOver.h"

#include "Columns.h"
#include "Dataset.h"

using core::Currency;
using data::Dataset;

namespace sales {

namespace {

Currency money(const Dataset &ds, const QString &field)
{
    const QVariant v = ds.value(field);
    return v.isNull() ? Currency() : v.value<Currency>();
}

// Joins the prefix and the means of payment into a field name: SILVER reads SILVERCASH,
// SILVERCREDIT and SILVERETC. The rates are stored as currency and handed on as double.
GradeRates grade(const Dataset &ds, const QString &prefix)
{
    auto rate = [&](const char *means) {
        return static_cast<double>(money(ds, prefix + QLatin1String(means)).toLongDouble());
    };
    return {rate("CASH"), rate("CREDIT"), rate("ETC")};
}

} // namespace

PointRates pointRatesOf(const Dataset &dtPointRate)
{
    // Without a current row the result is value-initialized, so a customer can still be handed
    // over when no rates are set up.
    if (!dtPointRate.isOpen() || dtPointRate.currentRow() < 0)
        return {};
    // The values are matched by position, so this order has to follow the members of PointRates.
    return {grade(dtPointRate, QStringLiteral("SILVER")), grade(dtPointRate, QStringLiteral("GOLD")),
            grade(dtPointRate, QStringLiteral("VIP")), grade(dtPointRate, QStringLiteral("VVIP"))};
}

TCustInfo custInfoOf(const Dataset &dtCustomer, const Dataset &dtPointRate)
{
    TCustInfo info;
    info.CustNo = dtCustomer.value(customers::col::kIdNo).toInt();
    info.CardNo = dtCustomer.value(QStringLiteral("CARDNO")).toString();
    info.CustName = dtCustomer.value(QStringLiteral("CUSTNAME")).toString();
    // The customer's group name selects which grade's rates go into the record.
    SetCustPointRate(info, pointRatesOf(dtPointRate), dtCustomer.value(QStringLiteral("GROUPNAME")).toString());
    info.LastOrdDate = dtCustomer.value(QStringLiteral("LASTORDER")).toDate();
    info.orgBonusPoint = money(dtCustomer, QStringLiteral("BONUSPOINT"));
    info.PetIssueCnt = static_cast<qint16>(dtCustomer.value(QStringLiteral("ISSUEDCNT")).toInt());
    info.orgMisuPay = money(dtCustomer, QStringLiteral("MISUPAY"));
    return info;
}

LedgerRow ledgerRowOf(const Dataset &dtSales)
{
    LedgerRow row;
    row.SalesIdno = dtSales.value(QStringLiteral("SALESIDNO")).toInt();
    row.CustNo = dtSales.value(QStringLiteral("SCUSTIDNO")).toInt();
    row.kind = dtSales.value(QStringLiteral("SGJONG")).toString();
    row.dateTime = dtSales.value(QStringLiteral("SDATETIME")).toDateTime();
    row.Salepay = money(dtSales, QStringLiteral("SSALEPAY"));
    row.MiPay = money(dtSales, QStringLiteral("SMIPAY"));
    row.BonusPoint = money(dtSales, QStringLiteral("SBONUSPOINT"));
    row.UsePoint = money(dtSales, QStringLiteral("SUSEPOINT"));
    return row;
}

LedgerEntry ledgerEntryOf(const Dataset &dtSales)
{
    LedgerEntry entry;
    // Assigns just the base part, so the fields shared with ledgerRowOf() are read in one place;
    // the lines below add the rest.
    static_cast<LedgerRow &>(entry) = ledgerRowOf(dtSales);
    entry.CashPay = money(dtSales, QStringLiteral("SCASHPAY"));
    entry.CardPay = money(dtSales, QStringLiteral("SCARDPAY"));
    entry.EtcPay = money(dtSales, QStringLiteral("SETCPAY"));
    entry.goodsName = dtSales.value(QStringLiteral("SGOODSNAME")).toString();
    entry.memo = dtSales.value(QStringLiteral("SBIGO")).toString();
    return entry;
}

} // namespace sales
