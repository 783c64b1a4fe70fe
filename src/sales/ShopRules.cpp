/*
 * Reads, checks, compares and stores the shop's rules, kept in one row with ID 1. The table
 * kColumns drives the SELECT, the UPDATE and the list of changes. A save checks the screen's
 * rules, updates the columns that differ, reads the merged row back through loadShopRules() in the
 * same transaction, checks that too, and journals the changes before it commits.
 */
#include "ShopRules.h"

#include "AppError.h"
#include "Journal.h"
#include "SchemaLookup.h"
#include "ShopRulesTable.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QLocale>

#include <algorithm>

using core::AppError;
using core::Currency;

namespace sales {

namespace {

// The highest spending a rule may name: what TOTAMOUNT can hold.
const Currency kMostSpending = Currency::fromWhole(99999999);

// Grouped in thousands whatever the system's locale: 300000 won gives "300,000". The integer
// division drops a fraction of a won, which shopRulesFault() refuses in rules to be stored.
QString wonText(Currency amount)
{
    return QLocale(QLocale::English).toString(qlonglong(amount.raw() / Currency::kScale));
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// One rule's column, with its text for comparing and journalling and its value for binding. Two
// values count as equal when their texts are equal, so the text has to tell apart whatever may be
// stored.
struct Column
{
    const char *name;
    QString (*text)(const ShopRules &);
    QVariant (*value)(const ShopRules &);
};

// The order matters: loadShopRules() selects the columns in this order and reads them by position,
// 0 to 9. A column inserted in the middle shifts the positions after it there.
const Column kColumns[] = {
    {"LAPSEMONTHS", [](const ShopRules &r) { return QString::number(r.lapseMonths); },
     [](const ShopRules &r) { return QVariant(r.lapseMonths); }},
    {"NOTICEDAYS1", [](const ShopRules &r) { return QString::number(r.noticeDays[0]); },
     [](const ShopRules &r) { return QVariant(r.noticeDays[0]); }},
    {"NOTICEDAYS2", [](const ShopRules &r) { return QString::number(r.noticeDays[1]); },
     [](const ShopRules &r) { return QVariant(r.noticeDays[1]); }},
    {"NOTICEDAYS3", [](const ShopRules &r) { return QString::number(r.noticeDays[2]); },
     [](const ShopRules &r) { return QVariant(r.noticeDays[2]); }},
    {"GRADEMONTHS", [](const ShopRules &r) { return QString::number(r.gradeMonths); },
     [](const ShopRules &r) { return QVariant(r.gradeMonths); }},
    {"GOLDFROM", [](const ShopRules &r) { return wonText(r.goldFrom); },
     [](const ShopRules &r) { return QVariant::fromValue(r.goldFrom); }},
    {"VIPFROM", [](const ShopRules &r) { return wonText(r.vipFrom); },
     [](const ShopRules &r) { return QVariant::fromValue(r.vipFrom); }},
    {"VVIPFROM", [](const ShopRules &r) { return wonText(r.vvipFrom); },
     [](const ShopRules &r) { return QVariant::fromValue(r.vvipFrom); }},
    {"GRADESDOWN", [](const ShopRules &r) { return flagText(r.gradesMayGoDown); },
     [](const ShopRules &r) { return QVariant(r.gradesMayGoDown ? 1 : 0); }},
    {"REVIEWMONTHLY", [](const ShopRules &r) { return flagText(r.reviewMonthly); },
     [](const ShopRules &r) { return QVariant(r.reviewMonthly ? 1 : 0); }},
};

bool wholeWon(Currency amount)
{
    return amount.raw() % Currency::kScale == 0;
}

} // namespace

// Duplicates are kept and end up side by side, which is how shopRulesFault() finds them. {3, 0,
// 60} gives {60, 3}.
QList<int> ShopRules::activeNoticeDays() const
{
    QList<int> days;
    for (int d : noticeDays)
        if (d > 0)
            days << d;
    std::sort(days.begin(), days.end(), std::greater<int>());
    return days;
}

// Walks down from the top grade while the spending is below that grade's threshold; a spending
// equal to a threshold reaches it. With the default rules 999,999 won stops at index 1, "골드", and
// 1,000,000 won at index 2, "VIP". The empty entry at index 0 only lines the indexes up with
// kGrades: the loop ends before comparing it, so even a negative sum gets the lowest grade.
QString ShopRules::gradeFor(Currency spending) const
{
    const core::Currency from[] = {{}, goldFrom, vipFrom, vvipFrom};
    int grade = 3;
    while (grade > 0 && spending < from[grade])
        --grade;
    return kGrades[grade];
}

QString shopRulesFault(const ShopRules &rules)
{
    if (rules.lapseMonths < 0 || rules.lapseMonths > kMostLapseMonths)
        return QStringLiteral("적립금 소멸 기간은 0부터 %1개월까지 입력할 수 있습니다. (0: 소멸하지 않음)")
            .arg(kMostLapseMonths);
    for (int d : rules.noticeDays)
        if (d < 0 || d > kMostNoticeDays)
            return QStringLiteral("소멸 안내 일수는 0부터 %1일까지 입력할 수 있습니다. (0: 안내하지 않음)")
                .arg(kMostNoticeDays);
    // Zeros are already dropped here, so unused notices do not count as duplicates: {0, 0, 3}
    // passes, {30, 30, 3} does not.
    const QList<int> days = rules.activeNoticeDays();
    if (std::adjacent_find(days.begin(), days.end()) != days.end())
        return QStringLiteral("소멸 안내 일수가 겹칩니다. 서로 다른 일수를 입력하세요.");
    if (rules.gradeMonths < 1 || rules.gradeMonths > kMostGradeMonths)
        return QStringLiteral("등급 산정 기간은 1부터 %1개월까지 입력할 수 있습니다.").arg(kMostGradeMonths);
    for (Currency from : {rules.goldFrom, rules.vipFrom, rules.vvipFrom})
        if (from <= Currency() || from > kMostSpending || !wholeWon(from))
            return QStringLiteral("등급 기준 금액은 1원부터 %1원까지 원 단위로 입력할 수 있습니다.")
                .arg(wonText(kMostSpending));
    // Strictly rising, because with two equal thresholds gradeFor() would never return the lower
    // of the two grades.
    if (!(rules.goldFrom < rules.vipFrom && rules.vipFrom < rules.vvipFrom))
        return QStringLiteral("등급 기준 금액은 골드, VIP, VVIP 순으로 커야 합니다.");
    return {};
}

QList<ShopRuleChange> shopRuleChanges(const ShopRules &before, const ShopRules &after)
{
    QList<ShopRuleChange> changes;
    for (const Column &c : kColumns)
        if (const QString was = c.text(before), now = c.text(after); was != now)
            changes.append({QLatin1String(c.name), was, now});
    return changes;
}

ShopRules loadShopRules(fb::Transaction &tr)
{
    fb::JoiningScope scope(tr);
    ShopRules rules;
    // Without the table, or without a row with ID 1 in it, rules keeps the defaults it was
    // constructed with.
    if (data::schemaHas(tr, data::SchemaObject::Table, data::kShopRulesTable)) {
        QStringList names;
        for (const Column &c : kColumns)
            names << QLatin1String(c.name);
        fb::Statement st(tr, QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1")
                                 .arg(names.join(QStringLiteral(", ")), QLatin1String(data::kShopRulesTable)));
        st.execute();
        if (st.next()) {
            rules.lapseMonths = st.value(0).toInt();
            for (int i = 0; i < 3; ++i)
                rules.noticeDays[i] = st.value(1 + i).toInt();
            rules.gradeMonths = st.value(4).toInt();
            rules.goldFrom = st.value(5).value<Currency>();
            rules.vipFrom = st.value(6).value<Currency>();
            rules.vvipFrom = st.value(7).value<Currency>();
            rules.gradesMayGoDown = st.value(8).toInt() != 0;
            rules.reviewMonthly = st.value(9).toInt() != 0;
        }
        st.close();
    }
    scope.commit();
    return rules;
}

void storeShopRules(fb::Transaction &tr, const ShopRules &before, const ShopRules &after, const QString &operatorName)
{
    if (const QString fault = shopRulesFault(after); !fault.isEmpty())
        throw AppError(fault);
    QStringList set;
    QList<std::pair<QString, QVariant>> values;
    for (const Column &c : kColumns)
        if (c.text(before) != c.text(after)) {
            // arg() replaces both %1, giving for example "LAPSEMONTHS = :LAPSEMONTHS". The bind
            // loop below uses the same name without the colon.
            set << QStringLiteral("%1 = :%1").arg(QLatin1String(c.name));
            values.append({QLatin1String(c.name), c.value(after)});
        }
    // Nothing was edited: the database is not touched and the journal gets no entry.
    if (set.isEmpty())
        return;
    fb::JoiningScope scope(tr);
    fb::Statement st(tr, QStringLiteral("UPDATE %1 SET %2 WHERE ID = 1")
                             .arg(QLatin1String(data::kShopRulesTable), set.join(QStringLiteral(", "))));
    for (const auto &[name, value] : values)
        st.bind(name, value);
    // Has to run before the check below, which reads the merged row. Say gold is 300,000 and VIP
    // 1,000,000. One counter stores gold 900,000; another, still showing the old gold, then stores
    // VIP 800,000. Each set passes alone, but the merge has gold above VIP, so the second save
    // throws and leaves its scope uncommitted.
    st.execute();
    // Another counter may have changed other rules meanwhile: the grades' order must hold on the merge.
    if (const QString fault = shopRulesFault(loadShopRules(tr)); !fault.isEmpty())
        throw AppError(fault);
    // The old values journalled are those the screen read, which can differ from what the UPDATE
    // replaced.
    data::JournalChanges changes;
    for (const ShopRuleChange &c : shopRuleChanges(before, after))
        changes.change(c.name, c.before, c.after);
    data::appendJournal(tr, {data::JournalKind::ShopRule, {}, {}, changes.toString()}, operatorName);
    scope.commit();
}

} // namespace sales
