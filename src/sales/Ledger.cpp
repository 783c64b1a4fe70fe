#include "Ledger.h"

#include "CarriedOver.h"
#include "CustomerChange.h"
#include "Formats.h"
#include "Journal.h"
#include "PointLapses.h"
#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <optional>

using core::AppError;
using core::Currency;
using core::CurrencyRangeError;

namespace sales {

namespace {

QString refusalText(PostingRefused::Reason reason)
{
    switch (reason) {
    case PostingRefused::RowMissing:
        return fb::rowGoneText();
    case PostingRefused::CustomerMissing:
        return QStringLiteral("고객 정보를 찾을 수 없어 처리하지 않았습니다.\r\n고객이 삭제되었는지 확인하세요.");
    case PostingRefused::CustomerBusy:
        return QStringLiteral("다른 계산대에서 같은 고객을 처리하고 있어 처리하지 않았습니다.\r\n잠시 후 다시 하세요.");
    case PostingRefused::AmountOutOfRange:
        break;
    }
    return QStringLiteral("금액이 너무 커서 처리하지 않았습니다.");
}

} // namespace

PostingRefused::PostingRefused(Reason reason)
    : AppError(refusalText(reason))
    , m_reason(reason)
{
}

namespace {

const char *const kInsertRow
    = "INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SCARDPAY, "
      "SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SGOODSNAME, SBIGO, SDAMDANG) "
      "VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :SCUSTIDNO, :SGJONG, :SDATETIME, :SYOIL, :SSALEPAY, :SCASHPAY, "
      ":SCARDPAY, :SETCPAY, :SUSEPOINT, :SMIPAY, :SBONUSPOINT, :SGOODSNAME, :SBIGO, :SDAMDANG) "
      "RETURNING SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, "
      "SMIPAY, SBONUSPOINT";

// How a customer's totals move, in whole won and points.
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
    bool operator==(const TotalsChange &) const = default;
};

Currency wholeWon(Currency value)
{
    return Currency::fromWhole(value.roundedWhole());
}

// The amounts of a ledger row as they are (or were) stored.
struct StoredAmounts
{
    Currency salePay, miPay, bonusPoint, usePoint;
};

// What a stored row adds to its customer's totals. Each stored value is rounded to whole won first,
// so the totals always equal the sums over the rows however many postings, edits and deletions pass.
TotalsChange effectOf(const QString &kind, const StoredAmounts &row)
{
    const Currency points = wholeWon(row.bonusPoint) - wholeWon(row.usePoint);
    if (kind == kSaleKind)
        return {wholeWon(row.salePay), wholeWon(row.miPay), points, 1};
    if (kind == kInpayKind || kind == kCarriedOverKind)
        return {{}, wholeWon(row.miPay), points, 0};
    return {{}, {}, points, 0};
}

StoredAmounts storedAmounts(const fb::Statement &st, const QString &prefix)
{
    auto amount = [&](const char *column) { return st.value(prefix + QLatin1String(column)).value<Currency>(); };
    return {amount("SSALEPAY"), amount("SMIPAY"), amount("SBONUSPOINT"), amount("SUSEPOINT")};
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

Currency twoDecimals(Currency value)
{
    return Currency::fromScaled(value.toScaled(-2), -2);
}

// The amounts an entry of the change journal names, as the ledger's columns hold them.
const std::pair<const char *, const char *> kJournalAmounts[] = {
    {"SSALEPAY", "판매액"}, {"SCASHPAY", "현금"},  {"SCARDPAY", "카드"},    {"SETCPAY", "기타"},
    {"SUSEPOINT", "사용P"}, {"SMIPAY", "미수"},    {"SBONUSPOINT", "적립P"},
};

// The journal's account of a row as written or as it went: its kind, date and every amount.
QString rowValues(const fb::Statement &st, const QString &prefix = {})
{
    data::JournalChanges changes;
    changes.value(QStringLiteral("구분"), st.value(prefix + QStringLiteral("SGJONG")))
        .value(QStringLiteral("일시"), st.value(prefix + QStringLiteral("SDATETIME")));
    for (const auto &[column, label] : kJournalAmounts)
        changes.value(QString::fromUtf8(label), st.value(prefix + QLatin1String(column)));
    return changes.toString();
}

// Whole points awarded and used by a row as stored (prefix "OLD_" for an edit's old values).
std::pair<qint64, qint64> rowPoints(const fb::Statement &st, const QString &prefix = {})
{
    auto points = [&](const char *column) {
        return st.value(prefix + QLatin1String(column)).value<Currency>().roundedWhole();
    };
    return {points("SBONUSPOINT"), points("SUSEPOINT")};
}

void journal(fb::Transaction &tr, data::JournalKind kind, const QVariant &custNo, int salesIdno,
             const QString &changes, std::pair<qint64, qint64> points, const QString &operatorName)
{
    data::JournalEntry entry {kind, custNo.toInt() >= 1 ? custNo : QVariant(), salesIdno, changes};
    entry.pointsAwarded = points.first;
    entry.pointsUsed = points.second;
    // A head another counter holds fails the attempt at once: posting() waits, painting, and tries again.
    data::appendJournal(tr, entry, operatorName, data::HeadBusy::Throw);
}

QDateTime postingTime(const QDate &date)
{
    const QTime now = QTime::currentTime();
    return QDateTime(date, QTime(now.hour(), now.minute(), now.second()));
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

// One ledger row, what is written apart from its amounts named; read back through the insert's RETURNING.
struct NewRow
{
    int custNo;
    QString kind;
    QDate date;
    Currency salePay;
    QString goodsName;
    QString memo;
};

// Writes the row through kInsertRow and returns its number; the statement's row stays to be read.
int writeRow(fb::Statement &insert, const NewRow &row, const TPayInfo &amounts, const QString &operatorName)
{
    insert.bind("SCUSTIDNO", row.custNo);
    insert.bind("SGJONG", row.kind);
    insert.bind("SDATETIME", postingTime(row.date));
    insert.bind("SYOIL", weekdayLetter(row.date));
    insert.bind("SSALEPAY", QVariant::fromValue(row.salePay));
    bindAmounts(insert, amounts);
    insert.bind("SGOODSNAME", row.goodsName);
    insert.bind("SBIGO", row.memo);
    insert.bind("SDAMDANG", operatorName);
    insert.execute();
    insert.next();
    return insert.value(0).toInt();
}

// Increments inside the statement: another counter may have posted for the customer since this form
// opened, and writing back totals read earlier would lose that posting. The customer must exist: a
// posting for nobody is refused (and rolled back by the caller's scope).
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
    sql += QStringLiteral(" WHERE CUSTOMERIDNO = :CUSTOMERIDNO RETURNING TOTAMOUNT, MISUPAY, BONUSPOINT");

    fb::Statement st(tr, sql, fb::Statement::Reuse::Kept); // one of four texts
    st.bind("TOTAMOUNT", whole(change.totAmount));
    st.bind("MISUPAY", whole(change.misuPay));
    st.bind("BONUSPOINT", whole(change.bonusPoint));
    st.bind("ORDCNT", change.ordCnt);
    if (lastOrder)
        st.bind("LASTORDER", *lastOrder);
    st.bind("CUSTOMERIDNO", custNo);
    try {
        st.execute();
    } catch (const fb::Error &e) {
        // Deleted for good at another counter while this one waited for the row.
        if (e.isRowGone())
            throw PostingRefused(PostingRefused::CustomerMissing);
        throw;
    }
    if (st.rowsAffected() != 1 || !st.next())
        throw PostingRefused(PostingRefused::CustomerMissing);
    // The column holds more than the program can read back: a total beyond Currency's range would
    // leave the customer's lists and forms unreadable, so the posting is refused instead.
    try {
        for (const char *total : {"TOTAMOUNT", "MISUPAY", "BONUSPOINT"})
            st.value(QLatin1String(total)); // reads the value as every list reads it
    } catch (const CurrencyRangeError &) {
        throw PostingRefused(PostingRefused::AmountOutOfRange);
    }
}

// A row dated on the customer's LASTORDER moved away or is gone: the date becomes that of the latest
// row left (the registration date when none is). A later LASTORDER is left to the row that holds it.
void lowerLastOrder(fb::Transaction &tr, int custNo, const QDate &rowDate)
{
    fb::Statement st(tr,
                     QStringLiteral("UPDATE TB_CUSTOMER SET LASTORDER = COALESCE((SELECT MAX(CAST(SDATETIME "
                                    "AS DATE)) FROM TB_SALES WHERE SCUSTIDNO = :CUSTOMERIDNO), REGDATE) "
                                    "WHERE CUSTOMERIDNO = :CUSTOMERIDNO AND LASTORDER = :HELD"),
                     fb::Statement::Reuse::Kept);
    st.bind("CUSTOMERIDNO", custNo);
    st.bind("HELD", rowDate);
    st.execute();
}

// A pause between attempts. On the application's thread the window keeps painting and its timers
// keep running meanwhile; typed keys and clicks wait until the posting is done.
void pauseBetweenAttempts(int ms)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Runs one posting: its own transaction, tried again while another counter holds or has just changed
// the same customer, up to the lock wait (nothing of a refused attempt is stored, and the records
// passed in change only after the commit). The statements themselves never wait: the waiting happens
// here, between attempts, where the window can go on painting. Firebird's overflow says "numeric
// value is out of range"; the operator gets to know which value.
constexpr qint64 kWaitMs = fb::Transaction::kLockTimeoutSeconds * 1000;

template <typename Work>
auto posting(const std::function<void(bool)> &notice, Work &&work, qint64 waitMs = kWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto ended = qScopeGuard([&] {
        if (told && notice)
            notice(false);
    });
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const CurrencyRangeError &) {
            throw PostingRefused(PostingRefused::AmountOutOfRange);
        } catch (const fb::Error &e) {
            if (e.isNumericOverflow())
                throw PostingRefused(PostingRefused::AmountOutOfRange);
            // Deleted by another counter while this one waited for the row.
            if (e.isRowGone())
                throw PostingRefused(PostingRefused::RowMissing);
            if (!e.isLockConflict())
                throw;
            if (waited.elapsed() >= waitMs)
                throw PostingRefused(PostingRefused::CustomerBusy);
            if (!told && notice) {
                told = true;
                notice(true);
            }
            // Apart a little, so that two counters do not meet again at once.
            pauseBetweenAttempts(QRandomGenerator::global()->bounded(5, 20 * std::min(attempt, 5)));
        }
    }
}

// A posting's transaction: its statements fail at once on a held row, and posting() waits.
struct PostingTransaction : fb::Transaction
{
    explicit PostingTransaction(fb::Attachment &attachment)
        : fb::Transaction(attachment)
    {
        setLockWait(0);
    }
};

} // namespace

Ledger::Ledger(fb::Attachment &attachment, QString operatorName)
    : m_attachment(attachment)
    , m_operator(std::move(operatorName))
{
}

int Ledger::InsertSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &goodsName,
                        const QString &memo, bool addGoodsCode, bool newCardIn)
{
    return insertRow(kSaleKind, custInfo, payInfo, date, goodsName, memo, addGoodsCode, newCardIn);
}

Currency Ledger::UpdateSales(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &goodsName,
                             const QString &memo, bool newCardIn)
{
    return updateRow(kSaleKind, custInfo, payInfo, date, goodsName, memo, newCardIn);
}

int Ledger::InsertInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                        bool newCardIn)
{
    return insertRow(kInpayKind, custInfo, payInfo, date, QStringLiteral("미수금 입금"), memo, false, newCardIn);
}

Currency Ledger::UpdateInpay(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                             bool newCardIn)
{
    return updateRow(kInpayKind, custInfo, payInfo, date, {}, memo, newCardIn);
}

int Ledger::InsertPrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                          bool newCardIn)
{
    return insertRow(kPrepaidKind, custInfo, payInfo, date, QStringLiteral("선불 입금"), memo, false, newCardIn);
}

Currency Ledger::UpdatePrepaid(TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date, const QString &memo,
                               bool newCardIn)
{
    return updateRow(kPrepaidKind, custInfo, payInfo, date, {}, memo, newCardIn);
}

int Ledger::insertRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                      const QString &goodsName, const QString &memo, bool addGoodsCode, bool newCardIn)
{
    return posting(m_waitNotice, [&] {
        const TPayInfo w = writtenAmounts(kind, payInfo);
        // The one amount kept with decimals, as typed into a new sale.
        const Currency salePay = twoDecimals(w.Salepay);
        PostingTransaction tr(m_attachment);
        fb::TransactionScope scope(tr);

        fb::Statement insert(tr, QString::fromLatin1(kInsertRow), fb::Statement::Reuse::Kept);
        const int salesIdno = writeRow(insert, {custInfo.CustNo, kind, date, salePay, goodsName, memo}, w, m_operator);
        const QString written = rowValues(insert);
        const auto points = rowPoints(insert);
        insert.close();

        // A sale may be rung up for nobody (customer 0); payments and deposits always have their customer.
        const bool forCustomer = kind != kSaleKind || custInfo.CustNo >= 1;
        if (forCustomer)
            updateCustomer(tr, custInfo.CustNo, effectOf(kind, {salePay, w.MiPay, w.BonusPoint, w.UsePoint}),
                           laterLastOrder(custInfo, date), newCardIn);

        if (addGoodsCode && !goodsName.isEmpty()) {
            fb::Statement goods(tr,
                                QStringLiteral("INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDOUTPAY) "
                                               "VALUES (GEN_ID(GEN_TB_GOODSCODE_IDNO, 1), :GOODSNAME, :GDOUTPAY)"));
            goods.bind("GOODSNAME", goodsName);
            goods.bind("GDOUTPAY", whole(w.Salepay));
            goods.execute();
        }
        data::announceCustomerChange(tr);
        journal(tr, data::JournalKind::LedgerInsert, custInfo.CustNo, salesIdno, written, points, m_operator);
        scope.commit();

        // Counted only once the posting stands, so a refused posting tried again counts the card once.
        if (forCustomer && newCardIn)
            ++custInfo.PetIssueCnt;
        return salesIdno;
    });
}

Currency Ledger::updateRow(const QString &kind, TCustInfo &custInfo, const TPayInfo &payInfo, const QDate &date,
                           const QString &goodsName, const QString &memo, bool newCardIn)
{
    return posting(m_waitNotice, [&] {
        const TPayInfo w = writtenAmounts(kind, payInfo);
        // An unchanged date keeps the stored time of day.
        const bool dateChanged = core::formats::dateToText(date) != payInfo.orgGdate;
        const bool isSale = kind == kSaleKind;

        QStringList amounts {QStringLiteral("SCASHPAY"), QStringLiteral("SCARDPAY"), QStringLiteral("SETCPAY"),
                             QStringLiteral("SUSEPOINT"), QStringLiteral("SMIPAY")};
        if (isSale)
            amounts << QStringLiteral("SSALEPAY");
        QStringList set, unchanged;
        for (const QString &column : amounts) {
            set << column + QStringLiteral(" = :") + column;
            unchanged << column + QStringLiteral(" = :") + column; // the SET clause reads the old values
        }
        // The points were earned at the rates of their day: an edit that changes no amount (a memo,
        // the goods name, the date) keeps them even when the grade's rates have changed since.
        set << QStringLiteral("SBONUSPOINT = CASE WHEN %1 THEN SBONUSPOINT ELSE :SBONUSPOINT END")
                   .arg(unchanged.join(QStringLiteral(" AND ")))
            << QStringLiteral("SBIGO = :SBIGO") << QStringLiteral("SDAMDANG = :SDAMDANG");
        if (isSale)
            set << QStringLiteral("SGOODSNAME = :SGOODSNAME");
        if (dateChanged)
            set << QStringLiteral("SDATETIME = :SDATETIME") << QStringLiteral("SYOIL = :SYOIL");

        PostingTransaction tr(m_attachment);
        fb::TransactionScope scope(tr);
        // The old values come from the row as stored, locked by this very update: the caller's copy may
        // be stale (another counter edited or deleted the row meanwhile). The kind never changes.
        const QString sql = QStringLiteral(
            "UPDATE TB_SALES SET %1 WHERE SALESIDNO = :SALESIDNO AND SGJONG = :SGJONG "
            "RETURNING OLD.SCUSTIDNO, OLD.SSALEPAY AS OLD_SSALEPAY, OLD.SMIPAY AS OLD_SMIPAY, "
            "OLD.SBONUSPOINT AS OLD_SBONUSPOINT, OLD.SUSEPOINT AS OLD_SUSEPOINT, OLD.SDATETIME AS OLD_SDATETIME, "
            "OLD.SCASHPAY AS OLD_SCASHPAY, OLD.SCARDPAY AS OLD_SCARDPAY, OLD.SETCPAY AS OLD_SETCPAY, "
            "OLD.SGOODSNAME AS OLD_SGOODSNAME, OLD.SBIGO AS OLD_SBIGO, NEW.SDATETIME, NEW.SGOODSNAME, NEW.SBIGO, "
            "NEW.SSALEPAY, NEW.SMIPAY, NEW.SBONUSPOINT, NEW.SUSEPOINT, NEW.SCASHPAY, NEW.SCARDPAY, NEW.SETCPAY");
        fb::Statement update(tr, sql.arg(set.join(QStringLiteral(", "))), fb::Statement::Reuse::Kept); // one of four texts
        bindAmounts(update, w);
        update.bind("SBIGO", memo);
        update.bind("SDAMDANG", m_operator);
        if (isSale) {
            update.bind("SSALEPAY", whole(w.Salepay));
            update.bind("SGOODSNAME", goodsName);
        }
        if (dateChanged) {
            update.bind("SDATETIME", postingTime(date));
            update.bind("SYOIL", weekdayLetter(date));
        }
        update.bind("SALESIDNO", payInfo.SalesIdno);
        update.bind("SGJONG", kind);
        update.execute();
        if (!update.next())
            throw PostingRefused(PostingRefused::RowMissing);
        const int custNo = update.value("SCUSTIDNO").toInt();
        const TotalsChange change
            = effectOf(kind, storedAmounts(update, {})) - effectOf(kind, storedAmounts(update, "OLD_"));
        const Currency points = update.value("SBONUSPOINT").value<Currency>();
        const QDate oldDate = update.value("OLD_SDATETIME").toDateTime().date();
        // Every amount before and after, unchanged ones too, so the entry alone tells the whole row.
        data::JournalChanges edited;
        edited.change(QStringLiteral("일시"), update.value("OLD_SDATETIME"), update.value("SDATETIME"))
            .change(QStringLiteral("상품"), update.value("OLD_SGOODSNAME"), update.value("SGOODSNAME"));
        if (update.value("OLD_SBIGO") != update.value("SBIGO"))
            edited.changed(QStringLiteral("비고"));
        for (const auto &[column, label] : kJournalAmounts)
            edited.text(QStringLiteral("%1 %2→%3")
                            .arg(QString::fromUtf8(label),
                                 data::JournalChanges::valueText(update.value(QStringLiteral("OLD_") + QLatin1String(column))),
                                 data::JournalChanges::valueText(update.value(QLatin1String(column)))));
        const auto before = rowPoints(update, QStringLiteral("OLD_")), after = rowPoints(update);
        const std::pair<qint64, qint64> moved {after.first - before.first, after.second - before.second};
        update.close();

        // A sale of nobody stays nobody's: there are no totals to move.
        if (kind != kSaleKind || custNo >= 1) {
            updateCustomer(tr, custNo, change, laterLastOrder(custInfo, date), newCardIn);
            if (dateChanged)
                lowerLastOrder(tr, custNo, oldDate);
        }
        data::announceCustomerChange(tr);
        journal(tr, data::JournalKind::LedgerEdit, custNo, payInfo.SalesIdno, edited.toString(), moved, m_operator);
        scope.commit();

        if (newCardIn)
            ++custInfo.PetIssueCnt;
        return points;
    });
}

int Ledger::InsertLapse(int custNo, const QDate &date, const std::function<Currency(fb::Transaction &)> &lapsed,
                        const QString &memo)
{
    // A lapse waits for nobody: a customer another counter holds is left to the next run.
    return posting(
        m_waitNotice,
        [&] {
            PostingTransaction tr(m_attachment);
            fb::TransactionScope scope(tr);
            // Held first, so that what lapses is read from the ledger as nobody else can change it.
            updateCustomer(tr, custNo, {});
            const Currency points = wholeWon(lapsed(tr));
            if (points <= Currency())
                return 0;
            fb::Statement insert(tr, QString::fromLatin1(kInsertRow), fb::Statement::Reuse::Kept);
            TPayInfo w;
            w.UsePoint = points;
            const int salesIdno = writeRow(
                insert, {custNo, kLapseKind, date, {}, QStringLiteral("적립금 소멸"), memo.left(kMemoLength)}, w,
                m_operator);
            const QString written = rowValues(insert);
            insert.close();
            // Not an order: LASTORDER stays.
            updateCustomer(tr, custNo, effectOf(kLapseKind, {{}, {}, {}, points}));
            data::announceCustomerChange(tr);
            // Its own kind: lapsed points are nobody's spending, so the sums per operator leave them out.
            journal(tr, data::JournalKind::PointLapse, custNo, salesIdno, written, {0, 0}, m_operator);
            scope.commit();
            return salesIdno;
        },
        0);
}

void Ledger::DeleteSales(const LedgerRow &row)
{
    posting(m_waitNotice, [&] {
        PostingTransaction tr(m_attachment);
        fb::TransactionScope scope(tr);
        // What is taken back is what was stored, read by the deletion itself: a second deletion of the
        // same row finds nothing and changes nothing.
        fb::Statement remove(tr,
                             QStringLiteral("DELETE FROM TB_SALES WHERE SALESIDNO = :SALESIDNO RETURNING SCUSTIDNO, "
                                            "SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, "
                                            "SBONUSPOINT"),
                             fb::Statement::Reuse::Kept);
        remove.bind("SALESIDNO", row.SalesIdno);
        remove.execute();
        if (!remove.next())
            throw PostingRefused(PostingRefused::RowMissing);
        const int custNo = remove.value("SCUSTIDNO").toInt();
        const QString kind = remove.value("SGJONG").toString();
        const TotalsChange reversal = TotalsChange() - effectOf(kind, storedAmounts(remove, {}));
        const QDate rowDate = remove.value("SDATETIME").toDateTime().date();
        const QString gone = rowValues(remove);
        const auto stored = rowPoints(remove);
        remove.close();
        if (kind == kCarriedOverKind && data::schemaHas(tr, data::SchemaObject::Table, data::kCarriedOverTable)) {
            fb::Statement carried(tr,
                                  QStringLiteral("DELETE FROM %1 WHERE SALESIDNO = :SALESIDNO")
                                      .arg(QLatin1String(data::kCarriedOverTable)));
            carried.bind("SALESIDNO", row.SalesIdno);
            carried.execute();
        }
        if (custNo >= 1) {
            try {
                updateCustomer(tr, custNo, reversal);
                lowerLastOrder(tr, custNo, rowDate);
            } catch (const PostingRefused &e) {
                // A row whose customer is gone moves no totals; deleting it only tidies the ledger.
                if (e.reason() != PostingRefused::CustomerMissing)
                    throw;
            }
        }
        data::announceCustomerChange(tr);
        journal(tr, data::JournalKind::LedgerDelete, custNo, row.SalesIdno, gone, {-stored.first, -stored.second},
                m_operator);
        scope.commit();
    });
}

namespace {

// What NUMERIC(10,2) of a balance column holds in whole won.
const Currency kMostBalance = Currency::fromWhole(99999999);

} // namespace

QString openingBalancesFault(const OpeningBalances &balances, const QDate &day)
{
    for (Currency amount : {balances.points, balances.receivable, balances.deposit})
        if (amount < Currency() || amount > kMostBalance || amount.raw() % Currency::kScale != 0)
            return QStringLiteral("이월 잔액(적립금, 미수금, 선불금)은 0부터 99,999,999까지 원 단위로 "
                                  "입력할 수 있습니다.");
    // Both sit in BONUSPOINT.
    if (balances.points + balances.deposit > kMostBalance)
        return QStringLiteral("이월 적립금과 선불금을 합해 99,999,999를 넘을 수 없습니다.");
    if (balances.pointsAwarded.isValid() && day.isValid() && balances.pointsAwarded > day)
        return QStringLiteral("적립일(%1)은 이월하는 날(%2)보다 늦을 수 없습니다.")
            .arg(core::formats::dateToText(balances.pointsAwarded), core::formats::dateToText(day));
    return {};
}

QString openingBalancesText(const OpeningBalances &balances, const QList<int> &rows)
{
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row);
    data::JournalChanges changes;
    changes.value(QStringLiteral("구분"), kCarriedOverKind)
        .value(QStringLiteral("적립금"), QVariant::fromValue(balances.points))
        .value(QStringLiteral("적립일"), balances.pointsAwarded)
        .value(QStringLiteral("선불금"), QVariant::fromValue(balances.deposit))
        .value(QStringLiteral("미수금"), QVariant::fromValue(balances.receivable))
        .value(QStringLiteral("원장"), numbers.join(QLatin1Char(',')));
    return changes.toString();
}

QList<int> Ledger::postOpeningBalances(fb::Transaction &tr, int custNo, const OpeningBalances &balances,
                                       const QDate &day, const QString &memo)
{
    if (const QString fault = openingBalancesFault(balances, day); !fault.isEmpty())
        throw AppError(fault);
    struct Balance
    {
        Currency amount;
        const char *letter;
        QString goodsName;
        QVariant awardDay;
    };
    const Balance rows[] = {
        {balances.points, "P", QStringLiteral("적립금 이월"),
         balances.pointsAwarded.isValid() ? QVariant(balances.pointsAwarded) : QVariant()},
        {balances.deposit, "D", QStringLiteral("선불금 이월"), {}},
        {balances.receivable, "R", QStringLiteral("미수금 이월"), {}},
    };
    QList<int> written;
    fb::Statement insert(tr, QString::fromLatin1(kInsertRow));
    fb::Statement carried(tr,
                          QStringLiteral("INSERT INTO %1 (SALESIDNO, BALANCE, AWARDDAY) "
                                         "VALUES (:SALESIDNO, :BALANCE, :AWARDDAY)")
                              .arg(QLatin1String(data::kCarriedOverTable)));
    for (const Balance &b : rows) {
        if (b.amount == Currency())
            continue;
        TPayInfo w;
        (b.letter[0] == 'R' ? w.MiPay : w.BonusPoint) = b.amount;
        const int salesIdno = writeRow(
            insert, {custNo, kCarriedOverKind, day, {}, b.goodsName, memo.left(kMemoLength)}, w, m_operator);
        insert.close();
        carried.bind("SALESIDNO", salesIdno);
        carried.bind("BALANCE", QLatin1String(b.letter));
        carried.bind("AWARDDAY", b.awardDay);
        carried.execute();
        written << salesIdno;
    }
    if (written.isEmpty())
        return written;
    updateCustomer(tr, custNo, {{}, balances.receivable, balances.points + balances.deposit, 0});
    data::announceCustomerChange(tr);
    return written;
}

QList<int> Ledger::InsertOpeningBalances(int custNo, const OpeningBalances &balances, const QDate &day,
                                         const QString &memo)
{
    return posting(m_waitNotice, [&] {
        PostingTransaction tr(m_attachment);
        fb::TransactionScope scope(tr);
        QList<int> written = postOpeningBalances(tr, custNo, balances, day, memo);
        if (!written.isEmpty()) {
            data::JournalEntry entry {data::JournalKind::LedgerInsert, custNo, written.first(),
                                      openingBalancesText(balances, written)};
            // Carried-over points and deposits count as points awarded: the owner sees who credits them.
            entry.pointsAwarded = (balances.points + balances.deposit).roundedWhole();
            data::appendJournal(tr, entry, m_operator, data::HeadBusy::Throw);
        }
        scope.commit();
        return written;
    });
}

} // namespace sales
