/*
 * Builds and reads a table of sales sums per day and kind that a trigger keeps in step with
 * TB_SALES. One column list drives the SQL of the table, the trigger, the first fill and the
 * check, so these agree on names and order. At connect the table is committed first; then the fill
 * and the trigger go into a second transaction, and the trigger's presence is what marks the sums
 * as kept. Readers add up the slots of a day, since a single slot's row may well be negative.
 */
#include "SalesDaySums.h"

#include "Currency.h"
#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QDate>

#include <map>
#include <set>
#include <tuple>

using core::Currency;

namespace data {

namespace {

const QString kTable = QLatin1String(kDaySumTable);

// The name of the column that counts an amount's non-NULL values: SMIPAY is counted in SMIPAY_N.
QString countOf(const QString &column)
{
    return column + QStringLiteral("_N");
}

// SGJONG alone may be NULL, because postings without a kind are summed as a group of their own.
// The amounts are NOT NULL: whether a sum stands for no value at all is told by its count column.
QString createTable()
{
    QStringList columns {QStringLiteral("SDAY DATE NOT NULL"), QStringLiteral("SGJONG CHAR(2)"),
                         QStringLiteral("SLOT BIGINT NOT NULL"), QStringLiteral("ROWCNT INTEGER NOT NULL")};
    for (const QString &c : daySumColumns())
        columns << c + QStringLiteral(" NUMERIC(18,2) NOT NULL") << countOf(c) + QStringLiteral(" INTEGER NOT NULL");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, columns.join(QStringLiteral(", ")));
}

// Adds (sign "+") or takes back (sign "-") one ledger row, OLD or NEW, in this connection's slot.
QString mergeRow(const QString &row, const QString &sign)
{
    const QString day = QStringLiteral("CAST(%1.SDATETIME AS DATE)").arg(row);
    QStringList set {QStringLiteral("ROWCNT = S.ROWCNT %1 1").arg(sign)};
    QStringList names {QStringLiteral("SDAY"), QStringLiteral("SGJONG"), QStringLiteral("SLOT"),
                       QStringLiteral("ROWCNT")};
    // The values for a slot that has no row yet carry the sign too. When connection 12 posts 5000
    // and connection 15 deletes it, slot 12 holds ROWCNT 1 and 5000, slot 15 holds ROWCNT -1 and
    // -5000, and the day sums to 0 rows and 0.
    QStringList values {day, row + QStringLiteral(".SGJONG"), QStringLiteral("CURRENT_CONNECTION"), sign + "1"};
    for (const QString &c : daySumColumns()) {
        const QString amount = QStringLiteral("COALESCE(%1.%2, 0)").arg(row, c);
        // A NULL amount adds 0 to the sum and 0 to the count; an amount of 0 adds 0 to the sum but
        // 1 to the count, which is how the two stay apart.
        const QString present = QStringLiteral("IIF(%1.%2 IS NULL, 0, 1)").arg(row, c);
        set << QStringLiteral("%1 = S.%1 %2 %3").arg(c, sign, amount)
            << QStringLiteral("%1 = S.%1 %2 %3").arg(countOf(c), sign, present);
        names << c << countOf(c);
        values << sign + amount << sign + present;
    }
    // IS NOT DISTINCT FROM lets postings without a kind find their row. With a plain equals sign a
    // NULL kind would match nothing, and each such posting would insert another row.
    return QStringLiteral("MERGE INTO %1 S USING RDB$DATABASE ON S.SLOT = CURRENT_CONNECTION AND S.SDAY = %2 "
                          "AND S.SGJONG IS NOT DISTINCT FROM %3.SGJONG "
                          "WHEN MATCHED THEN UPDATE SET %4 WHEN NOT MATCHED THEN INSERT (%5) VALUES (%6);")
        .arg(kTable, day, row, set.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

// An edit takes the OLD row back and adds the NEW one, so a posting of 10000 moved from the 3rd to
// the 4th lowers the one day and raises the other by 10000 and one row. A row without SDATETIME
// belongs to no day and is passed over, as ledgerSums does in its WHERE.
QString createTrigger()
{
    // An edit of the memo, the goods name or the time within the day moves nothing.
    QStringList same {QStringLiteral("CAST(OLD.SDATETIME AS DATE) IS NOT DISTINCT FROM CAST(NEW.SDATETIME AS DATE)"),
                      QStringLiteral("OLD.SGJONG IS NOT DISTINCT FROM NEW.SGJONG")};
    // Each summed column must be compared here; one left out would let an edit of it alone leave
    // through the EXIT and the sums would drift from the ledger.
    for (const QString &c : daySumColumns())
        same << QStringLiteral("OLD.%1 IS NOT DISTINCT FROM NEW.%1").arg(c);
    return QStringLiteral("CREATE TRIGGER %1 FOR TB_SALES ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
                          "BEGIN\n"
                          "  IF (UPDATING AND %2) THEN EXIT;\n"
                          "  IF ((DELETING OR UPDATING) AND OLD.SDATETIME IS NOT NULL) THEN\n    %3\n"
                          "  IF ((INSERTING OR UPDATING) AND NEW.SDATETIME IS NOT NULL) THEN\n    %4\n"
                          "END")
        .arg(QLatin1String(kDaySumTrigger), same.join(QStringLiteral(" AND ")), mergeRow("OLD", "-"),
             mergeRow("NEW", "+"));
}

// The sums per day and kind straight from the ledger, under the table's column names.
// slot: what goes between SGJONG and ROWCNT ("0," for the table's fill).
QString ledgerSums(const QString &slot)
{
    // The order, ROWCNT and then each amount followed by its count, must be that of sumNames: the
    // fill's INSERT pairs the two lists by position.
    QStringList sums;
    for (const QString &c : daySumColumns())
        sums << QStringLiteral("COALESCE(SUM(%1), 0) AS %1, COUNT(%1) AS %2").arg(c, countOf(c));
    return QStringLiteral("SELECT CAST(SDATETIME AS DATE) AS SDAY, SGJONG, %1 COUNT(*) AS ROWCNT, %2 FROM TB_SALES "
                          "WHERE SDATETIME IS NOT NULL GROUP BY CAST(SDATETIME AS DATE), SGJONG")
        .arg(slot, sums.join(QStringLiteral(", ")));
}

// Brings a sum to text so that values from the ledger and from the table can be compared and
// printed alike. NULL reads as 0.
QString text(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("0");
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    return v.toString();
}

QStringList sumNames()
{
    QStringList names {QStringLiteral("ROWCNT")};
    for (const QString &c : daySumColumns())
        names << c << countOf(c);
    return names;
}


} // namespace

// The list decides the table's columns, the trigger, the fill and the check. A database that
// already has the trigger is left alone at connect, so a column added here would not reach its
// table by itself.
const QStringList &daySumColumns()
{
    static const QStringList columns = {"SSALEPAY",  "SCASHPAY", "SCARDPAY",   "SETCPAY",
                                        "SUSEPOINT", "SMIPAY",   "SBONUSPOINT"};
    return columns;
}

void addSalesDaySums(fb::Attachment &db)
{
    atConnect("sales day sums not added", [&] {
        {
            fb::Transaction tr(db);
            fb::TransactionScope scope(tr);
            // The trigger is created last, in the same transaction as the fill, so finding it
            // means that the table is there and filled.
            if (schemaHas(tr, SchemaObject::Trigger, kDaySumTrigger)) {
                scope.commit();
                return;
            }
            // A table must be committed before rows go into it.
            if (!schemaHas(tr, SchemaObject::Table, kDaySumTable)) {
                fb::Statement(tr, createTable(), fb::Statement::Text::AsWritten).execute();
                // Serves the range over SDAY in daySumSelect.
                fb::Statement(tr, QStringLiteral("CREATE INDEX IX_%1_SDAY ON %1 (SDAY)").arg(kTable),
                              fb::Statement::Text::AsWritten)
                    .execute();
            }
            scope.commit();
        }
        // The trigger starts counting at the commit that ends the fill; holding the ledger still until
        // then means no posting is counted twice or missed.
        fb::Transaction tr(db, fb::Transaction::Mode::ReadWrite, fb::Transaction::Isolation::TableStability);
        fb::TransactionScope scope(tr);
        // A table found without its trigger may hold sums from an earlier time; filling on top of
        // them would count those postings twice.
        fb::Statement(tr, QStringLiteral("DELETE FROM %1").arg(kTable), fb::Statement::Text::AsWritten).execute();
        const QString names = QStringLiteral("SDAY, SGJONG, SLOT, ") + sumNames().join(QStringLiteral(", "));
        // The ledger's past goes into slot 0, apart from the rows the trigger writes under the
        // numbers of the connections.
        fb::Statement(tr, QStringLiteral("INSERT INTO %1 (%2) %3").arg(kTable, names, ledgerSums(QStringLiteral("0,"))),
                      fb::Statement::Text::AsWritten)
            .execute();
        fb::Statement(tr, createTrigger(), fb::Statement::Text::AsWritten).execute();
        scope.commit();
    });
}

bool salesDaySumsKept(fb::Transaction &tr)
{
    return schemaHas(tr, SchemaObject::Trigger, kDaySumTrigger);
}

// The pairs are an amount column and its alias. At least one is needed, since the statement has a
// comma before the sums. The day expression stands in both the SELECT and the GROUP BY, so it may
// use no column but SDAY outside an aggregate.
QString daySumSelect(const QString &dayExpression, const QList<std::pair<QString, QString>> &aliases)
{
    QStringList sums;
    // Three postings that all lack SMIPAY give a count of 0 and so NULL; were one of them 0, the
    // count would be 1 and the sum 0.
    for (const auto &[column, alias] : aliases)
        sums << QStringLiteral("IIF(SUM(%1) = 0, NULL, SUM(%2)) AS %3").arg(countOf(column), column, alias);
    // HAVING drops the days whose slots cancel out, such as 1 and -1, for which the ledger would
    // give no row either.
    return QStringLiteral("SELECT %1 AS SDATE, %2 FROM %3 WHERE SDAY >= :SDATE AND SDAY <= :EDATE GROUP BY %1 "
                          "HAVING SUM(ROWCNT) > 0")
        .arg(dayExpression, sums.join(QStringLiteral(", ")), kTable);
}

QStringList daySumDisagreements(fb::Transaction &tr)
{
    // Two grouped passes compared in memory: a join of the two groupings would group the whole ledger
    // again for every kept day.
    using Key = std::tuple<QDate, bool, QString>; // the day, whether the kind is known, the kind
    const QStringList names = sumNames();
    auto read = [&](const QString &sql) {
        std::map<Key, QStringList> sums;
        fb::Statement st(tr, sql, fb::Statement::Text::AsWritten);
        st.execute();
        while (st.next()) {
            // The kind is trimmed because CHAR(2) comes padded with blanks. The flag beside it
            // keeps a NULL kind apart from a blank one, as both turn into an empty text.
            const QVariant kind = st.value(QStringLiteral("SGJONG"));
            QStringList values;
            for (const QString &n : names)
                values << text(st.value(n));
            sums[Key {st.value(QStringLiteral("SDAY")).toDate(), !kind.isNull(), kind.toString().trimmed()}] = values;
        }
        st.close();
        return sums;
    };
    // The table is summed over its slots before comparing; single slots have no counterpart in the
    // ledger.
    QStringList kept;
    for (const QString &n : names)
        kept << QStringLiteral("SUM(%1) AS %1").arg(n);
    const std::map<Key, QStringList> ledger = read(ledgerSums(QString()));
    const std::map<Key, QStringList> held
        = read(QStringLiteral("SELECT SDAY, SGJONG, %1 FROM %2 GROUP BY SDAY, SGJONG").arg(kept.join(QStringLiteral(", ")), kTable));

    // Keys from both sides, so that a day found only in the ledger or only in the table is
    // compared too, the absent side counting as zeros. The set also puts the lines in order of
    // day, with the unknown kind first.
    std::set<Key> keys;
    for (const auto &[key, values] : ledger)
        keys.insert(key);
    for (const auto &[key, values] : held)
        keys.insert(key);
    const QStringList nothing(names.size(), QStringLiteral("0"));
    QStringList lines;
    for (const Key &key : keys) {
        const auto l = ledger.find(key);
        const auto k = held.find(key);
        const QStringList &fromLedger = l == ledger.end() ? nothing : l->second;
        const QStringList &kept = k == held.end() ? nothing : k->second;
        // Days and kinds whose rows are all gone may stay in the table holding nothing.
        if (fromLedger == kept)
            continue;
        QStringList parts;
        // Only the differing sums are named, the table's value first: a ROWCNT of 3 held against 2
        // in the ledger reads "ROWCNT 3 (원장 2)".
        for (qsizetype i = 0; i < names.size(); ++i)
            if (fromLedger[i] != kept[i])
                parts << QStringLiteral("%1 %2 (원장 %3)").arg(names[i], kept[i], fromLedger[i]);
        lines << QStringLiteral("일별 합계 %1 %2: %3")
                     .arg(std::get<0>(key).toString(QStringLiteral("yyyy-MM-dd")), std::get<2>(key),
                          parts.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace data
