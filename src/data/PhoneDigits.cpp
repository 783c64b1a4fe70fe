#include "PhoneDigits.h"

#include "SchemaLookup.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace data {

namespace {

bool tableExists(fb::Transaction &tr)
{
    return schemaHas(tr, SchemaObject::Table, kPhoneDigitsTable);
}

// The table is only trusted while its trigger runs.
bool kept(fb::Transaction &tr)
{
    return schemaHas(tr, SchemaObject::ActiveTrigger, kPhoneDigitsTrigger);
}

// PSQL that adds the runs of one customer, each once (SEEN holds those added); the same text serves the
// trigger and the first fill, so both make the same rows. Nobody else writes the customer's rows
// meanwhile: the customer's own record is locked by the write. A digit is one of the ten of one byte: a wide digit is none.
QString addRunsPsql(const QString &id, const QString &homeTel, const QString &hp)
{
    return QStringLiteral(R"SQL(
    K = 0;
    SEEN = '|';
    WHILE (K < 2) DO
    BEGIN
      S = REPLACE(IIF(K = 0, %2, %3), '-', '');
      N = COALESCE(CHAR_LENGTH(S), 0);
      I = 1;
      D = 0;
      WHILE (I <= N) DO
      BEGIN
        C = SUBSTRING(S FROM I FOR 1);
        IF (OCTET_LENGTH(C) = 1 AND POSITION(C IN '0123456789') > 0) THEN D = D + 1; ELSE D = 0;
        IF (D >= 4) THEN
        BEGIN
          R = CAST(SUBSTRING(S FROM I - 3 FOR 4) AS SMALLINT);
          IF (POSITION('|' || R || '|' IN SEEN) = 0) THEN
          BEGIN
            SEEN = SEEN || R || '|';
            INSERT INTO %4 (RUN, CUSTOMERIDNO) VALUES (:R, %1);
          END
        END
        I = I + 1;
      END
      K = K + 1;
    END
)SQL")
        .arg(id, homeTel, hp, QLatin1String(kPhoneDigitsTable));
}

// The numbers' own column type: any text they hold fits.
const char *const kLocals = "DECLARE K INTEGER; DECLARE S TYPE OF COLUMN TB_CUSTOMER.HP; "
                            "DECLARE C TYPE OF COLUMN TB_CUSTOMER.HP; DECLARE N INTEGER; DECLARE I INTEGER; "
                            "DECLARE D INTEGER; DECLARE R SMALLINT; DECLARE SEEN VARCHAR(200);";

QString triggerSql()
{
    return QStringLiteral("CREATE TRIGGER %1 FOR TB_CUSTOMER ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
                          "%2\nBEGIN\n"
                          "  IF (UPDATING) THEN\n"
                          "    IF (NEW.CUSTOMERIDNO = OLD.CUSTOMERIDNO AND NEW.HOMETEL IS NOT DISTINCT FROM "
                          "OLD.HOMETEL AND NEW.HP IS NOT DISTINCT FROM OLD.HP) THEN EXIT;\n"
                          "  IF (NOT INSERTING) THEN\n"
                          "    DELETE FROM %3 WHERE CUSTOMERIDNO = OLD.CUSTOMERIDNO;\n"
                          "  IF (NOT DELETING) THEN\n  BEGIN%4  END\nEND")
        .arg(QLatin1String(kPhoneDigitsTrigger), QLatin1String(kLocals), QLatin1String(kPhoneDigitsTable),
             addRunsPsql(QStringLiteral("NEW.CUSTOMERIDNO"), QStringLiteral("NEW.HOMETEL"), QStringLiteral("NEW.HP")));
}

QString fillSql()
{
    return QStringLiteral("EXECUTE BLOCK AS\n%1 DECLARE ID INTEGER; DECLARE A TYPE OF COLUMN TB_CUSTOMER.HOMETEL; "
                          "DECLARE B TYPE OF COLUMN TB_CUSTOMER.HP;\n"
                          "BEGIN\n  DELETE FROM %2;\n"
                          "  FOR SELECT CUSTOMERIDNO, HOMETEL, HP FROM TB_CUSTOMER INTO :ID, :A, :B DO\n  BEGIN%3  END\nEND")
        .arg(QLatin1String(kLocals), QLatin1String(kPhoneDigitsTable),
             addRunsPsql(QStringLiteral(":ID"), QStringLiteral(":A"), QStringLiteral(":B")));
}

void addRuns(const QString &number, QList<int> &runs)
{
    const QString s = QString(number).remove(QLatin1Char('-'));
    int digits = 0;
    for (int i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        digits = c >= u'0' && c <= u'9' ? digits + 1 : 0;
        if (digits >= 4)
            runs << s.mid(i - 3, 4).toInt();
    }
}

} // namespace

QList<int> phoneDigitRuns(const QString &homeTel, const QString &hp)
{
    QList<int> runs;
    addRuns(homeTel, runs);
    addRuns(hp, runs);
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    return runs;
}

void addPhoneDigits(fb::Attachment &db)
{
    const QString table = QLatin1String(kPhoneDigitsTable);
    // Only speed is lost: the telephone search then scans the customers.
    atConnect("telephone digits not added", [&] {
        {
            // The engine lets no statement use a table before the transaction that made it commits.
            fb::Transaction tr(db);
            fb::TransactionScope scope(tr);
            if (!tableExists(tr))
                fb::Statement(tr, QStringLiteral("CREATE TABLE %1 (RUN SMALLINT NOT NULL, CUSTOMERIDNO INTEGER NOT NULL)")
                                      .arg(table))
                    .execute();
            scope.commit();
        }
        {
            // The trigger and the fill commit together: a table with its trigger is a filled one.
            fb::Transaction tr(db);
            fb::TransactionScope scope(tr);
            if (!schemaHas(tr, SchemaObject::Trigger, kPhoneDigitsTrigger)) {
                fb::Statement(tr, triggerSql(), fb::Statement::Text::AsWritten).execute();
                fb::Statement(tr, fillSql(), fb::Statement::Text::AsWritten).execute();
            }
            scope.commit();
        }
        // The keys come after the fill: built from the filled table they take a fraction of the time
        // that a million inserts into them would.
        fb::Transaction tr(db);
        fb::TransactionScope scope(tr);
        if (!schemaHas(tr, SchemaObject::Constraint, qPrintable(QStringLiteral("PK_%1").arg(table)))) {
            fb::Statement(tr, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (RUN, CUSTOMERIDNO)").arg(table))
                .execute();
            fb::Statement(tr, QStringLiteral("CREATE INDEX IX_%1_CUST ON %1 (CUSTOMERIDNO)").arg(table)).execute();
        }
        scope.commit();
    });
}

std::optional<QList<int>> phoneDigitCandidates(fb::Attachment &db, const QString &digits, int limit)
{
    if (digits.size() < 4)
        return std::nullopt;
    for (const QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    if (!kept(tr))
        return std::nullopt;
    // A longer text narrows by its first and its last run; the exact comparison does the rest.
    fb::Statement st(tr, QStringLiteral("SELECT FIRST %2 A.CUSTOMERIDNO FROM %1 A WHERE A.RUN = :FIRSTRUN AND EXISTS "
                                        "(SELECT 1 FROM %1 B WHERE B.RUN = :LASTRUN AND B.CUSTOMERIDNO = A.CUSTOMERIDNO)")
                             .arg(QLatin1String(kPhoneDigitsTable))
                             .arg(limit + 1));
    st.bind(QStringLiteral("FIRSTRUN"), digits.left(4).toInt());
    st.bind(QStringLiteral("LASTRUN"), digits.right(4).toInt());
    st.execute();
    QList<int> ids;
    while (st.next())
        ids << st.value(0).toInt();
    st.close();
    scope.commit();
    if (ids.size() > limit)
        return std::nullopt;
    return ids;
}

PhoneDigitsCheck checkPhoneDigits(fb::Attachment &db)
{
    PhoneDigitsCheck check;
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly, fb::Transaction::Isolation::Snapshot);
    fb::TransactionScope scope(tr);
    check.kept = tableExists(tr) && kept(tr);
    if (!check.kept) {
        scope.commit();
        return check;
    }
    // Both sides as sorted (customer, run) pairs: a million and more of them compare at once.
    const auto pair = [](int id, int run) { return (quint64(quint32(id)) << 16) | quint16(run); };
    std::vector<quint64> stored, expected;
    // One number a row: the fetch of a million rows is what this check waits for.
    fb::Statement rows(tr, QStringLiteral("SELECT BIN_SHL(CAST(CUSTOMERIDNO AS BIGINT), 16) + RUN FROM %1")
                               .arg(QLatin1String(kPhoneDigitsTable)));
    rows.execute();
    while (rows.next())
        stored.push_back(quint64(rows.value(0).toLongLong()));
    rows.close();
    fb::Statement customers(tr, QStringLiteral("SELECT CUSTOMERIDNO, HOMETEL, HP FROM TB_CUSTOMER"));
    customers.execute();
    while (customers.next()) {
        const int id = customers.value(0).toInt();
        for (const int run : phoneDigitRuns(customers.value(1).toString(), customers.value(2).toString()))
            expected.push_back(pair(id, run));
    }
    customers.close();
    scope.commit();
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    // A pair on one side only: a run missing or too many, or rows of no customer.
    std::vector<quint64> differing;
    std::set_symmetric_difference(stored.begin(), stored.end(), expected.begin(), expected.end(),
                                  std::back_inserter(differing));
    for (const quint64 p : differing)
        check.disagreeing << int(quint32(p >> 16));
    std::sort(check.disagreeing.begin(), check.disagreeing.end());
    check.disagreeing.erase(std::unique(check.disagreeing.begin(), check.disagreeing.end()), check.disagreeing.end());
    return check;
}

QStringList describe(const PhoneDigitsCheck &check)
{
    QStringList lines;
    if (!check.kept)
        return lines;
    for (const int id : check.disagreeing)
        lines << QStringLiteral("고객 %1: 전화번호 검색표가 고객의 전화번호와 다릅니다").arg(id);
    lines << (check.clean() ? QStringLiteral("전화번호 검색표가 고객의 전화번호와 모두 일치합니다.")
                            : QStringLiteral("전화번호 검색표가 다른 고객 %1명").arg(check.disagreeing.size()));
    return lines;
}

} // namespace data
