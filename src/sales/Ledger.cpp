#include "Ledger.h"

#include "Formats.h"
#include "RunRecords.h"
#include "fb/Statement.h"

#include <QStringList>
#include <optional>

namespace sales {

namespace {

const char *const kInsertRow
    = "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SCARDPAY, "
      "SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SGOODSNAME, SBIGO, SDAMDANG) "
      "VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :SCUSTIDNO, :SGJONG, :SDATETIME, :SYOIL, :SSALEPAY, :SCASHPAY, "
      ":SCARDPAY, :SETCPAY, :SUSEPOINT, :SMIPAY, :SBONUSPOINT, :SGOODSNAME, :SBIGO, :SDAMDANG) "
      "RETURNING SALESIDNO";

// Changes of a customer's totals, before rounding.
struct TotalsChange
{
    Currency totAmount;
    Currency misuPay;
    Currency bonusPoint;
    int ordCnt = 0;

    TotalsChange operator-(const TotalsChange &o) const
    {
        return {totAmount - o.totAmount, misuPay - o.misuPay, bonusPoint - o.bonusPoint, ordCnt - o.ordCnt};
    }
};

// What a row of this kind adds to its customer's totals.
TotalsChange effectOf(const QString &kind, Currency salePay, Currency miPay, Currency netPoints)
{
    if (kind == kSaleKind)
        return {salePay, miPay, netPoints, 1};
    if (kind == kInpayKind)
        return {{}, miPay, netPoints, 0};
    return {{}, {}, netPoints, 0};
}

// The amounts as a row of this kind carries them: payments have no sale amount, deposits neither points
// spent nor a receivable.
TPayInfo writtenAmounts(const QString &kind, TPayInfo pay)
{
    if (kind != kSaleKind)
        pay.Salepay = {};
    if (kind == kPrepaidKind) {
        pay.UsePoint = {};
        pay.MiPay = {};
    }
    return pay;
}

QVariant whole(Currency value)
{
    return static_cast<qint64>(value.roundedWhole());
}

QVariant twoDecimals(Currency value)
{
    return QVariant::fromValue(Currency::fromScaled(value.toScaled(-2), -2));
}

QDateTime postingTime(const QDate &date)
{
    const QTime now = QTime::currentTime();
    return QDateTime(date, QTime(now.hour(), now.minute(), now.second()));
}

QString weekdayLetter(const QDate &date)
{
    static const QString letters = QStringLiteral("일월화수목금토");
    return letters.at(date.dayOfWeek() % 7);
}

// A NULL LASTORDER counts as earlier than any date.
std::optional<QDate> laterLastOrder(const TCustInfo &custInfo, const QDate &date)
{
    if (!custInfo.LastOrdDate.isValid() || date > custInfo.LastOrdDate)
        return date;
    return std::nullopt;
}

void bindAmounts(fb::Statement &st, const TPayInfo &w)
{
    st.bind("SCASHPAY", whole(w.CashPay));
    st.bind("SCARDPAY", whole(w.CardPay));
    st.bind("SETCPAY", whole(w.EtcPay));
    st.bind("SUSEPOINT", whole(w.UsePoint));
    st.bind("SMIPAY", whole(w.MiPay));
    st.bind("SBONUSPOINT", whole(w.BonusPoint));
}

// Increments inside the statement: another counter may have posted for the customer since this form
// opened, and writing back totals read earlier would lose that posting.
void updateCustomer(fb::Transaction &tr, int custNo, const TotalsChange &change,
                    const std::optional<QDate> &lastOrder = std::nullopt, bool newCardIn = false)
{
    QString sql = QStringLiteral("UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + :TOTAMOUNT, "
                                 "MISUPAY = MISUPAY + :MISUPAY, BONUSPOINT = BONUSPOINT + :BONUSPOINT, "
                                 "ORDCNT = ORDCNT + :ORDCNT");
    if (lastOrder)
        sql += QStringLiteral(", LASTORDER = :LASTORDER");
    if (newCardIn)
        sql += QStringLiteral(", ISSUEDCNT = ISSUEDCNT + 1");
    sql += QStringLiteral(" WHERE CUSTOMERIDNO = :CUSTOMERIDNO");

    fb::Statement st(tr, sql);
    st.bind("TOTAMOUNT", whole(change.totAmount));
    st.bind("MISUPAY", whole(change.misuPay));
    st.bind("BONUSPOINT", whole(change.bonusPoint));
    st.bind("ORDCNT", change.ordCnt);
    if (lastOrder)
        st.bind("LASTORDER", *lastOrder);
    st.bind("CUSTOMERIDNO", custNo);
    st.execute();
}

} // namespace

Ledger::Ledger(fb::Attachment &attachment)
    : m_attachment(attachment)
{
}

int Ledger::InsertSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &goodsName,
                        const QString &memo, bool addGoodsCode, bool newCardIn)
{
    return insertRow(kSaleKind, custInfo, payInfo, date, goodsName, memo, addGoodsCode, newCardIn);
}

void Ledger::UpdateSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &goodsName,
                         const QString &memo, bool newCardIn)
{
    updateRow(kSaleKind, custInfo, payInfo, date, goodsName, memo, newCardIn);
}

int Ledger::InsertInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                        bool newCardIn)
{
    return insertRow(kInpayKind, custInfo, payInfo, date, QStringLiteral("미수금 입금"), memo, false, newCardIn);
}

void Ledger::UpdateInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                         bool newCardIn)
{
    updateRow(kInpayKind, custInfo, payInfo, date, {}, memo, newCardIn);
}

int Ledger::InsertPrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                          bool newCardIn)
{
    return insertRow(kPrepaidKind, custInfo, payInfo, date, QStringLiteral("선불 입금"), memo, false, newCardIn);
}

void Ledger::UpdatePrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                           bool newCardIn)
{
    updateRow(kPrepaidKind, custInfo, payInfo, date, {}, memo, newCardIn);
}

int Ledger::insertRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                      const QString &goodsName, const QString &memo, bool addGoodsCode, bool newCardIn)
{
    const TPayInfo w = writtenAmounts(kind, payInfo);
    fb::Transaction tr(m_attachment);
    fb::TransactionScope scope(tr);

    fb::Statement insert(tr, QString::fromLatin1(kInsertRow));
    insert.bind("SCUSTIDNO", custInfo.CustNo);
    insert.bind("SGJONG", kind);
    insert.bind("SDATETIME", postingTime(date));
    insert.bind("SYOIL", weekdayLetter(date));
    // The one amount kept with decimals, as typed into a new sale.
    insert.bind("SSALEPAY", twoDecimals(w.Salepay));
    bindAmounts(insert, w);
    insert.bind("SGOODSNAME", goodsName);
    insert.bind("SBIGO", memo);
    insert.bind("SDAMDANG", logInInfo().FUserName);
    insert.execute();
    insert.next();
    const int salesIdno = insert.value(0).toInt();

    // A sale may be rung up for nobody (customer 0); payments and deposits always have their customer.
    const bool forCustomer = kind != kSaleKind || custInfo.CustNo >= 1;
    if (forCustomer)
        updateCustomer(tr, custInfo.CustNo, effectOf(kind, w.Salepay, w.MiPay, w.BonusPoint - w.UsePoint),
                       laterLastOrder(custInfo, date), newCardIn);

    if (addGoodsCode && !goodsName.isEmpty()) {
        fb::Statement goods(tr,
                            QStringLiteral("INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDOUTPAY) "
                                           "VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), :GOODSNAME, :GDOUTPAY)"));
        goods.bind("GOODSNAME", goodsName);
        goods.bind("GDOUTPAY", whole(w.Salepay));
        goods.execute();
    }
    scope.commit();

    // Counted only once the posting stands, so a refused posting tried again counts the card once.
    if (forCustomer && newCardIn)
        ++custInfo.PetIssueCnt;
    return salesIdno;
}

void Ledger::updateRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                       const QString &goodsName, const QString &memo, bool newCardIn)
{
    const TPayInfo w = writtenAmounts(kind, payInfo);
    // An unchanged date keeps the stored time of day.
    const bool dateChanged = formats::dateToText(date) != payInfo.orgGdate;
    const bool isSale = kind == kSaleKind;

    QStringList set {QStringLiteral("SCASHPAY = :SCASHPAY"), QStringLiteral("SCARDPAY = :SCARDPAY"),
                     QStringLiteral("SETCPAY = :SETCPAY"),   QStringLiteral("SUSEPOINT = :SUSEPOINT"),
                     QStringLiteral("SMIPAY = :SMIPAY"),     QStringLiteral("SBONUSPOINT = :SBONUSPOINT"),
                     QStringLiteral("SBIGO = :SBIGO"),       QStringLiteral("SDAMDANG = :SDAMDANG")};
    if (isSale)
        set << QStringLiteral("SSALEPAY = :SSALEPAY") << QStringLiteral("SGOODSNAME = :SGOODSNAME");
    if (dateChanged)
        set << QStringLiteral("SDATETIME = :SDATETIME") << QStringLiteral("SYOIL = :SYOIL");

    fb::Transaction tr(m_attachment);
    fb::TransactionScope scope(tr);
    const QString sql = QStringLiteral("UPDATE TB_SALES SET %1 WHERE SALESIDNO = :SALESIDNO");
    fb::Statement update(tr, sql.arg(set.join(QStringLiteral(", "))));
    bindAmounts(update, w);
    update.bind("SBIGO", memo);
    update.bind("SDAMDANG", logInInfo().FUserName);
    if (isSale) {
        update.bind("SSALEPAY", whole(w.Salepay));
        update.bind("SGOODSNAME", goodsName);
    }
    if (dateChanged) {
        update.bind("SDATETIME", postingTime(date));
        update.bind("SYOIL", weekdayLetter(date));
    }
    update.bind("SALESIDNO", payInfo.SalesIdno);
    update.execute();

    const TotalsChange change = effectOf(kind, w.Salepay, w.MiPay, w.BonusPoint - w.UsePoint)
        - effectOf(kind, payInfo.orgSalepay, payInfo.orgMipay, payInfo.orgPoint);
    updateCustomer(tr, custInfo.CustNo, change, laterLastOrder(custInfo, date), newCardIn);
    scope.commit();

    if (newCardIn)
        ++custInfo.PetIssueCnt;
}

void Ledger::DeleteSales(const LedgerRow &row)
{
    fb::Transaction tr(m_attachment);
    fb::TransactionScope scope(tr);
    fb::Statement remove(tr, QStringLiteral("DELETE FROM TB_SALES WHERE SALESIDNO = :SALESIDNO"));
    remove.bind("SALESIDNO", row.SalesIdno);
    remove.execute();
    // Only sales are counted as orders, so only a sale's deletion takes one back.
    const TotalsChange reversal {-row.Salepay, -row.MiPay, -(row.BonusPoint - row.UsePoint),
                                 row.kind == kSaleKind ? -1 : 0};
    updateCustomer(tr, row.CustNo, reversal);
    scope.commit();
}

} // namespace sales
