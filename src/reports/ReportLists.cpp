/*
 * Defines the report lists and opens them on a dataset. Each list is a ListDefinition of SQL,
 * titles, hidden fields and footer, which definition() builds once and the window-less export
 * reads as well. openList chooses the SQL, binds the period in the form that SQL expects, opens
 * the dataset and then sets titles and formats on its fields. Two lists take a detour: the sales
 * sums may come from stored day sums, and the lapsing list reads a work table that
 * prepareLapsingList must fill before the dataset opens.
 */
#include "ReportLists.h"

#include "Dataset.h"
#include "PointLapseRun.h"
#include "PointLapseTables.h"
#include "SalesDaySums.h"
#include "ShopRules.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QLocale>

using data::Dataset;
using data::DisplayFormats;
using data::Field;
using data::FieldKind;

namespace reports {

namespace {

// Ends before FROM, since customerList adds the table and the condition. dormantList writes out
// the same columns itself because it appends two more.
const QString kCustomerColumns = QStringLiteral(
    "SELECT CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARNUMBER, HOMETEL, HP, HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, "
    "BIRTHDAY,  BSL, YBIRTHDAY,NAI, FM, EMAIL, DMSMS, DMEMAIL, DMPOST, CARDNO, TOTAMOUNT, MISUPAY, BONUSPOINT,  "
    "ORDCNT, ISSUEDCNT, REGDATE, LASTORDER");

// The period on the ledger's time stamps: from the first day's midnight up to, not including, the
// midnight after the last day. The same rows as comparing the date part, but the index on SDATETIME
// serves it.
const QString kLedgerPeriod = QStringLiteral("SDATETIME >= :SDATE AND SDATETIME < :EDATE");

// These aliases are the field names that sumTitles and sumFooter refer to and that fromDaySums
// repeats; renaming one means changing all four places.
const QString kSums
    = QStringLiteral("SUM(SSALEPAY) AS SALE, SUM(SCASHPAY) AS CASH, SUM(SCARDPAY) AS CARD, SUM(SETCPAY) AS ETC,"
                     "SUM(SUSEPOINT) AS USEPOINT, SUM(SMIPAY) AS MIPAY,  SUM(SBONUSPOINT) AS BPOINT");

using Titles = QList<std::pair<QString, QString>>;

// Titles are matched to fields by name when the list opens, so their order here need not follow
// the SELECT. The customer number's title is a parameter because the lists call it differently.
Titles customerTitles(const QString &numberTitle)
{
    return {{"CUSTOMERIDNO", numberTitle},
            {"GROUPNAME", "그룹명"},
            {"CUSTNAME", "고객성명"},
            {"HOMETEL", "자택전화"},
            {"HP", "이동전화"},
            {"HOMEZIPCODE", "자택우편"},
            {"HOMEJUSO1", "자택주소1"},
            {"HOMEJUSO2", "자택주소2"},
            {"BIRTHDAY", "생년월일"},
            {"BSL", "생일"},
            {"YBIRTHDAY", "금년생일"},
            {"NAI", "나이"},
            {"FM", "성별"},
            {"EMAIL", "전자우편"},
            {"DMSMS", "문자거부"},
            {"DMEMAIL", "메일거부"},
            {"DMPOST", "우편거부"},
            {"CARDNO", "카드번호"},
            {"TOTAMOUNT", "매출금액"},
            {"MISUPAY", "미수금액"},
            {"BONUSPOINT", "적립잔액"},
            {"ORDCNT", "구매횟수"},
            {"ISSUEDCNT", "발급횟수"},
            {"REGDATE", "등록일"},
            {"LASTORDER", "최종구매일"},
            {"CARNUMBER", "차량번호"}};
}

Titles sumTitles(const QString &dayTitle)
{
    return {{"SDATE", dayTitle}, {"SALE", "판매합계"},         {"CASH", "현금합계"},  {"CARD", "카드합계"},
            {"ETC", "기타합계"}, {"USEPOINT", "적립사용합계"}, {"MIPAY", "미수합계"}, {"BPOINT", "적립합계"}};
}

// The word for the total stands under the day column, and each amount column gets its sum.
QList<FooterCell> sumFooter()
{
    QList<FooterCell> cells {{0, "SDATE", FooterCell::Kind::Text, QStringLiteral("합계")}};
    for (const char *f : {"SALE", "CASH", "CARD", "ETC", "USEPOINT", "MIPAY", "BPOINT"})
        cells.append({0, QLatin1String(f), FooterCell::Kind::Sum, {}});
    return cells;
}

// The condition goes into the SQL as it stands, so it must be SQL text fixed in the code. With
// period true, the caller may give a period, and the condition has to name :SDATE and :EDATE.
ListDefinition customerList(const QString &title, const QString &where, bool period, QList<FooterCell> footer = {})
{
    return {title,  kCustomerColumns + QStringLiteral(" FROM TB_CUSTOMER WHERE ") + where,
            period, customerTitles(QStringLiteral("일련번호")),
            {},     std::move(footer)};
}

// The day expression fills both places of %1, because the grouping must use the very expression
// that is selected. All three texts are put in by one arg call, so no inserted text is searched
// for place markers again.
ListDefinition sumList(const QString &title, const QString &day, const QString &dayTitle)
{
    return {title,
            QStringLiteral("SELECT %1 AS SDATE, %2 FROM TB_SALES WHERE %3 GROUP BY %1").arg(day, kSums, kLedgerPeriod),
            true,
            sumTitles(dayTitle),
            {},
            sumFooter()};
}

// The left join keeps sales whose customer is not found, with null customer fields. CUSTOMERIDNO
// and the refusal flags are hidden from view but must stay in the SELECT: the hand-over to SMS and
// labels reads them from the rows.
ListDefinition salesList()
{
    ListDefinition d {
        QStringLiteral("기간 매출 현황"),
        QStringLiteral(
            "SELECT SALESIDNO, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, "
            "SMIPAY,  SBONUSPOINT, SGOODSNAME, SBIGO, SDAMDANG,CUSTOMERIDNO, GROUPNAME, CUSTNAME, HOMETEL, HP, "
            "HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, EMAIL,  YBIRTHDAY, DMSMS, DMEMAIL, DMPOST FROM TB_SALES LEFT JOIN "
            "TB_CUSTOMER ON  SCUSTIDNO = CUSTOMERIDNO WHERE ")
            + kLedgerPeriod,
        true,
        {{"SALESIDNO", "일련번호"},  {"SCUSTIDNO", "고객번호"},  {"SGJONG", "구분"},     {"SDATETIME", "판매일시"},
         {"SYOIL", "요일"},          {"SSALEPAY", "판매금액"},   {"SCASHPAY", "현금"},   {"SCARDPAY", "카드"},
         {"SETCPAY", "기타"},        {"SUSEPOINT", "적립사용"},  {"SMIPAY", "미수금액"}, {"SBONUSPOINT", "적립금액"},
         {"SGOODSNAME", "상품명"},   {"SBIGO", "비고"},          {"SDAMDANG", "담당자"}, {"GROUPNAME", "그룹명"},
         {"CUSTNAME", "고객성명"},   {"HOMETEL", "자택전화"},    {"HP", "이동전화"},     {"HOMEZIPCODE", "자택우편"},
         {"HOMEJUSO1", "자택주소1"}, {"HOMEJUSO2", "자택주소2"}, {"EMAIL", "전자우편"},  {"YBIRTHDAY", "금년생일"}},
        {"CUSTOMERIDNO", "DMSMS", "DMEMAIL", "DMPOST"},
        {}};
    return d;
}

// The SQL has to end with its WHERE condition, since openList may append an AND for the name
// searched.
ListDefinition dormantList()
{
    Titles titles = customerTitles(QStringLiteral("고객번호"));
    titles << std::pair<QString, QString>("LOGIN", "휴면처리자");
    titles << std::pair<QString, QString>("DORMTIME", "휴면처리일시");
    return {QStringLiteral("휴면고객목록"),
            QStringLiteral(
                "SELECT CUSTOMERIDNO, GROUPNAME, CUSTNAME, CARNUMBER, HOMETEL, HP, HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, "
                "BIRTHDAY,  BSL, YBIRTHDAY,NAI, FM, EMAIL, DMSMS, DMEMAIL, DMPOST,  CARDNO, TOTAMOUNT, MISUPAY, "
                "BONUSPOINT,  ORDCNT, ISSUEDCNT, REGDATE, LASTORDER,LOGIN, DORMTIME FROM TB_CUSTOMER WHERE DORMANCY=1"),
            false,
            titles,
            {},
            {}};
}

// The SQL has no period parameters although the list takes a period: prepareLapsingList applies it
// when it chooses the rows for the work table. The join then adds the customer's present data, and
// the soonest lapse comes first.
ListDefinition lapsingList()
{
    return {
        QStringLiteral("소멸 예정 적립금"),
        QStringLiteral("SELECT CUSTOMERIDNO, GROUPNAME, CUSTNAME, HOMETEL, HP, L.LAPSEPOINTS, L.LAPSEDAY, BONUSPOINT, "
                       "CARDNO, HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, YBIRTHDAY, DMSMS, DMEMAIL, DMPOST FROM %1 L "
                       "JOIN TB_CUSTOMER ON CUSTOMERIDNO = L.SCUSTIDNO ORDER BY L.LAPSEDAY, CUSTOMERIDNO")
            .arg(QLatin1String(data::kLapsingListTable)),
        true,
        {{"CUSTOMERIDNO", "고객번호"},
         {"GROUPNAME", "그룹명"},
         {"CUSTNAME", "고객성명"},
         {"HOMETEL", "자택전화"},
         {"HP", "이동전화"},
         {"LAPSEPOINTS", "소멸예정금액"},
         {"LAPSEDAY", "소멸일"},
         {"BONUSPOINT", "적립잔액"},
         {"CARDNO", "카드번호"},
         {"HOMEZIPCODE", "자택우편"},
         {"HOMEJUSO1", "자택주소1"},
         {"HOMEJUSO2", "자택주소2"},
         {"YBIRTHDAY", "금년생일"}},
        {"DMSMS", "DMEMAIL", "DMPOST"},
        {{0, "CUSTOMERIDNO", FooterCell::Kind::Text, QStringLiteral("합계")},
         {0, "LAPSEPOINTS", FooterCell::Kind::Sum, {}}}};
}

// "2022-01": the date's text cut to seven characters, typed that short so that the grouping sorts
// small records (a bare SUBSTR of the date leaves a text of thousands of bytes for each row).
QString monthOfDay(const QString &day)
{
    return QStringLiteral("CAST(SUBSTRING(CAST(%1 AS CHAR(10)) FROM 1 FOR 7) AS VARCHAR(7))").arg(day);
}

// Numbers that name a row rather than count or sum something.
bool isKeyField(const QString &name)
{
    return name == QLatin1String("CUSTOMERIDNO") || name == QLatin1String("SALESIDNO")
        || name == QLatin1String("SCUSTIDNO");
}

} // namespace

Period monthOf(const QDate &day)
{
    // Going one month on and one day back finds the last day whatever the month's length: for
    // 2024-02-10 the period is 2024-02-01 to 2024-02-29, both days included.
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// The definitions are built on the first call and live until the program ends, so callers may keep
// the reference. A new ListKind needs its own case here; without one it would fall through to the
// dormant list.
const ListDefinition &definition(ListKind kind)
{
    static const ListDefinition registered = customerList(QStringLiteral("고객 등록 현황"), "DORMANCY=0", false);
    static const ListDefinition receivable
        = customerList(QStringLiteral("미수 고객 현황"), "(DORMANCY=0) AND (MISUPAY > 0)", false,
                       {{0, "CUSTOMERIDNO", FooterCell::Kind::Text, QStringLiteral("합계")},
                        {0, "MISUPAY", FooterCell::Kind::Sum, {}}});
    static const ListDefinition birthday = customerList(
        QStringLiteral("기간 생일 고객 현황"), "(DORMANCY=0) AND (YBIRTHDAY >= :SDATE AND YBIRTHDAY <= :EDATE)", true);
    static const ListDefinition sales = salesList();
    static const ListDefinition daily
        = sumList(QStringLiteral("기간 일별 매출 현황"), "CAST(SDATETIME as DATE)", QStringLiteral("연월일"));
    static const ListDefinition monthly
        = sumList(QStringLiteral("기간 월별 매출 현황"), monthOfDay("CAST(SDATETIME AS DATE)"), QStringLiteral("연월"));
    static const ListDefinition dormant = dormantList();
    static const ListDefinition lapsing = lapsingList();
    switch (kind) {
    case ListKind::Registered:
        return registered;
    case ListKind::Receivable:
        return receivable;
    case ListKind::Birthday:
        return birthday;
    case ListKind::Sales:
        return sales;
    case ListKind::DailySales:
        return daily;
    case ListKind::MonthlySales:
        return monthly;
    case ListKind::Lapsing:
        return lapsing;
    case ListKind::Dormant:
        break;
    }
    return dormant;
}

namespace {

// The day and month lists read the kept sums per day where the database keeps them: the same rows as
// grouping the ledger, from a few hundred rows a year instead of every posting.
std::optional<QString> fromDaySums(Dataset &dataset, ListKind kind)
{
    // No value means that the list's own SQL is to be used, either because the kind has no day
    // sums or because the database does not keep them.
    if (kind != ListKind::DailySales && kind != ListKind::MonthlySales)
        return std::nullopt;
    // Asked on a transaction of its own: the list's own one is the caller's to start.
    fb::Transaction probe(dataset.transaction().attachment(), fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(probe);
    const bool kept = data::salesDaySumsKept(probe);
    scope.commit();
    if (!kept)
        return std::nullopt;
    // Columns and names are paired by position, so daySumColumns() must keep the order of these
    // seven names. The aliases make the result look like the ledger query, and the same titles and
    // footer fit both.
    QList<std::pair<QString, QString>> aliases;
    const QStringList columns = data::daySumColumns();
    const QStringList names = {"SALE", "CASH", "CARD", "ETC", "USEPOINT", "MIPAY", "BPOINT"};
    for (int i = 0; i < columns.size(); ++i)
        aliases.append({columns[i], names[i]});
    // The daily list groups by SDAY itself, the monthly one by its first seven characters, so
    // 2022-01-05 and 2022-01-20 both fall under "2022-01".
    return data::daySumSelect(kind == ListKind::DailySales ? QStringLiteral("SDAY") : monthOfDay("SDAY"), aliases);
}

} // namespace

// The order matters: close the old query, settle the SQL, bind the parameters, open, and only then
// set titles and formats, which belong to the fields of the opened query. nameText has an effect
// on the dormant list alone.
void openList(Dataset &dataset, ListKind kind, const Period &period, const QString &nameText)
{
    const ListDefinition &def = definition(kind);
    dataset.close();
    const std::optional<QString> daySums = fromDaySums(dataset, kind);
    QString sql = daySums.value_or(def.sql);
    if (kind == ListKind::Dormant && !nameText.isEmpty()) {
        // The name is bound as a parameter and joined to the wildcards inside the SQL, so quotes
        // in it cannot break the statement.
        sql += QStringLiteral(" AND CUSTNAME LIKE '%' || :FINDTEXT || '%'");
        dataset.setParam(QStringLiteral("FINDTEXT"), nameText);
    }
    dataset.setSelectSql(sql);
    // The work table must be filled and committed before the open below, or the list would show
    // the rows of an earlier period.
    if (kind == ListKind::Lapsing)
        prepareLapsingList(dataset.transaction().attachment(), period, QDate::currentDate());
    else if (kind == ListKind::Birthday || daySums) {
        // Birthdays and day sums are kept as plain dates, so the two ends of the period are bound
        // as they are.
        dataset.setParam(QStringLiteral("SDATE"), period.from);
        dataset.setParam(QStringLiteral("EDATE"), period.to);
    } else if (def.hasPeriod) {
        // The ledger holds time stamps and its condition leaves out the end. A period up to
        // 2024-05-31 binds 2024-06-01 00:00, so a sale at 23:59 on the 31st is still in.
        dataset.setParam(QStringLiteral("SDATE"), QDateTime(period.from, QTime(0, 0)));
        dataset.setParam(QStringLiteral("EDATE"), QDateTime(period.to.addDays(1), QTime(0, 0)));
    }
    dataset.open();
    for (const auto &[field, title] : def.titles) {
        const int f = dataset.fieldIndex(field);
        // A title whose field is not in the result is passed over.
        if (f >= 0)
            dataset.field(f).title = title;
    }
    applyReportFormats(dataset);
}

// Needs an opened dataset, as it goes through the fields of the result.
void applyReportFormats(Dataset &dataset)
{
    DisplayFormats formats;
    formats.number = QStringLiteral(",");
    formats.date = QStringLiteral("yyyy-MM-dd");
    formats.dateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    dataset.setDisplayFormats(formats);
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        Field &f = dataset.field(i);
        // Integer fields get a format of their own: amounts and counts are grouped by thousands,
        // while customer and sales numbers get no grouping format.
        if (f.kind == FieldKind::Integer)
            f.displayFormat = isKeyField(f.name) ? QString() : QStringLiteral(",");
    }
}

QList<ShownField> shownFields(const Dataset &dataset, ListKind kind)
{
    // Hidden fields are left out of the columns only; their values can still be read from the
    // dataset. A field that was given no title appears under its field name.
    const QStringList &hidden = definition(kind).hiddenFields;
    QList<ShownField> shown;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const Field &f = dataset.field(i);
        if (!hidden.contains(f.name))
            shown.append({f.name, f.title.isEmpty() ? f.name : f.title});
    }
    return shown;
}

// Replaces the content of the work table with the customers whose points lapse within the period.
// Deleting and inserting share one transaction, so the old rows go only when the new ones are
// committed.
void prepareLapsingList(fb::Attachment &db, const Period &period, const QDate &today)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    const QString table = QLatin1String(data::kLapsingListTable);
    fb::Statement(tr, QStringLiteral("DELETE FROM %1").arg(table)).execute();
    const QList<sales::LapsingCustomer> lapsing
        = sales::lapsingCustomers(tr, sales::loadShopRules(tr).lapseMonths, today, period.from, period.to);
    // One statement serves all rows; each pass binds the three values anew and executes it.
    fb::Statement insert(tr,
                         QStringLiteral("INSERT INTO %1 (SCUSTIDNO, LAPSEPOINTS, LAPSEDAY) "
                                        "VALUES (:SCUSTIDNO, :LAPSEPOINTS, :LAPSEDAY)")
                             .arg(table));
    for (const sales::LapsingCustomer &c : lapsing) {
        insert.bind("SCUSTIDNO", c.custNo);
        // Points are stored as whole numbers, so the footer adds up the rounded amounts rather
        // than rounding the exact total.
        insert.bind("LAPSEPOINTS", static_cast<qint64>(c.points.roundedWhole()));
        insert.bind("LAPSEDAY", c.day);
        insert.execute();
    }
    scope.commit();
}

// The English locale is fixed so that the system's settings have no influence: 12345 gives
// "12,345".
QString countText(int rows)
{
    return QLocale(QLocale::English).toString(rows);
}

namespace {
// The one table behind listNamed and listNames. A list without an entry here cannot be exported by
// name and is not offered in the message about unknown lists.
const QList<std::pair<QString, ListKind>> &namedLists()
{
    static const QList<std::pair<QString, ListKind>> lists
        = {{"customers", ListKind::Registered},   {"receivables", ListKind::Receivable},
           {"birthdays", ListKind::Birthday},     {"sales", ListKind::Sales},
           {"daily-sales", ListKind::DailySales}, {"monthly-sales", ListKind::MonthlySales},
           {"dormant", ListKind::Dormant},        {"lapsing", ListKind::Lapsing}};
    return lists;
}
} // namespace

// The name must match exactly, capitals included: "sales" is found, "Sales" is not.
std::optional<ListKind> listNamed(const QString &name)
{
    for (const auto &[n, kind] : namedLists())
        if (n == name)
            return kind;
    return std::nullopt;
}

// The names come in the order of the table, which is how the message shows them.
QStringList listNames()
{
    QStringList names;
    for (const auto &entry : namedLists())
        names << entry.first;
    return names;
}

} // namespace reports
