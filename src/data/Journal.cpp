#include "Journal.h"

#include "AppError.h"
#include "Currency.h"
#include "Dataset.h"
#include "InstallSettings.h"
#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>
#include <ibase.h>
#include <limits>
#include <nettle/hmac.h>
#include <nettle/sha2.h>

namespace data {

namespace {

constexpr int kOperatorLength = 50;
constexpr int kHostLength = 100;
constexpr int kChangesLength = 4000;

// Per thread, so that a test can play two counters at once.
thread_local QString g_host;

// Entries are numbered in commit order and their times never go back (see appendJournal), so one
// descending index on the number serves the newest-first list, a period (as a range of numbers) and
// the check; the customer's index serves one customer's history. Every index is another page each
// posting writes synchronously at commit, so there are no more.
const char *const kCreateJournal
    = "CREATE TABLE TB_JOURNAL (SEQ BIGINT NOT NULL, JTIME TIMESTAMP NOT NULL, OPNAME VARCHAR(50), "
      "HOSTNAME VARCHAR(100), KIND SMALLINT NOT NULL, CUSTNO INTEGER, SALESIDNO INTEGER, CHANGES VARCHAR(4000), "
      "PAWARDED BIGINT DEFAULT 0 NOT NULL, PUSED BIGINT DEFAULT 0 NOT NULL, PTYPED BIGINT DEFAULT 0 NOT NULL, "
      "HASH VARCHAR(64) CHARACTER SET ASCII NOT NULL, "
      "CONSTRAINT PK_TB_JOURNAL PRIMARY KEY (SEQ) USING DESCENDING INDEX PK_TB_JOURNAL)";
const char *const kCreateHead = "CREATE TABLE TB_JOURNAL_HEAD (ID INTEGER NOT NULL PRIMARY KEY, SEQ BIGINT NOT NULL)";
const char *const kCreateCustomerIndex = "CREATE DESCENDING INDEX IX_TB_JOURNAL_CUST ON TB_JOURNAL (CUSTNO, SEQ)";

// What the catalogue holds of the journal, in one look on the usual connect. A journal made before
// its indexes took this shape had an ascending key, a time index and the time in the customer's.
struct JournalShape
{
    bool journal = false, head = false, headRow = false;
    bool key = false, descendingKey = false, timeIndex = false;
    int customerIndexColumns = 0;

    bool complete() const
    {
        return journal && head && headRow && descendingKey && !timeIndex && customerIndexColumns == 2;
    }
};

JournalShape journalShape(fb::Transaction &tr)
{
    fb::Statement st(tr, QStringLiteral(
                             "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_JOURNAL'), "
                             "(SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TB_JOURNAL_HEAD'), "
                             "(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PK_TB_JOURNAL'), "
                             "(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PK_TB_JOURNAL' AND "
                             "RDB$INDEX_TYPE = 1), "
                             "(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_TB_JOURNAL_TIME'), "
                             "(SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IX_TB_JOURNAL_CUST') "
                             "FROM RDB$DATABASE"));
    st.execute();
    st.next();
    JournalShape shape;
    shape.journal = st.value(0).toInt() > 0;
    shape.head = st.value(1).toInt() > 0;
    shape.key = st.value(2).toInt() > 0;
    shape.descendingKey = st.value(3).toInt() > 0;
    shape.timeIndex = st.value(4).toInt() > 0;
    shape.customerIndexColumns = st.value(5).toInt();
    st.close();
    if (shape.head) {
        fb::Statement headRow(tr, QStringLiteral("SELECT 1 FROM TB_JOURNAL_HEAD WHERE ID = 1"));
        headRow.execute();
        shape.headRow = headRow.next();
        headRow.close();
    }
    return shape;
}

// An entry's content as hashed, after the previous hash: its fields in order, apart by the unit
// separator, in UTF-8; the time as "yyyy-MM-ddTHH:mm:ss.zzz".
QByteArray hashedMessage(const QString &previousHash, const JournalRow &row, QByteArrayView time)
{
    const char sep = 0x1f;
    QByteArray m;
    m.reserve(160 + 3 * (row.operatorName.size() + row.host.size() + row.changes.size()));
    m.append(previousHash.toLatin1()).append(sep).append(QByteArray::number(row.seq)).append(sep).append(time);
    m.append(sep).append(row.operatorName.toUtf8()).append(sep).append(row.host.toUtf8()).append(sep);
    m.append(QByteArray::number(row.kind)).append(sep);
    if (!row.customer.isNull())
        m.append(QByteArray::number(row.customer.toLongLong()));
    m.append(sep);
    if (!row.salesRow.isNull())
        m.append(QByteArray::number(row.salesRow.toLongLong()));
    m.append(sep).append(row.changes.toUtf8()).append(sep).append(QByteArray::number(row.pointsAwarded));
    m.append(sep).append(QByteArray::number(row.pointsUsed)).append(sep).append(QByteArray::number(row.pointsTyped));
    return m;
}

// SHA-256, or HMAC-SHA-256 under the installation's secret, as lowercase hex. Nettle's, at a tenth of
// the time of Qt's own: the check hashes every entry of the journal.
class ChainHash
{
public:
    explicit ChainHash(const QString &secret)
        : m_keyed(!secret.isEmpty())
    {
        const QByteArray key = secret.toUtf8();
        hmac_sha256_set_key(&m_key, static_cast<size_t>(key.size()), reinterpret_cast<const uint8_t *>(key.constData()));
    }

    QByteArray hex(const QByteArray &message) const
    {
        const auto *data = reinterpret_cast<const uint8_t *>(message.constData());
        const auto size = static_cast<size_t>(message.size());
        uint8_t digest[SHA256_DIGEST_SIZE];
        if (m_keyed) {
            hmac_sha256_ctx ctx = m_key;
            hmac_sha256_update(&ctx, size, data);
            hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
        } else {
            sha256_ctx ctx;
            sha256_init(&ctx);
            sha256_update(&ctx, size, data);
            sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
        }
        return QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_SIZE).toHex();
    }

private:
    bool m_keyed;
    hmac_sha256_ctx m_key;
};

// A change that cannot write its entry is not made: the server's account lacks the journal's rights.
core::AppError noRight()
{
    return core::AppError(QStringLiteral("변경 내역을 기록할 권한이 없어 처리하지 않았습니다.\r\n"
                                         "데이터베이스 관리자에게 변경 내역(TB_JOURNAL)의 권한을 확인하게 하세요."));
}

void run(fb::Transaction &tr, const char *sql)
{
    fb::Statement(tr, QString::fromLatin1(sql)).execute();
}

} // namespace

QString journalKindText(JournalKind kind)
{
    switch (kind) {
    case JournalKind::LedgerInsert:
        return QStringLiteral("거래 입력");
    case JournalKind::LedgerEdit:
        return QStringLiteral("거래 수정");
    case JournalKind::LedgerDelete:
        return QStringLiteral("거래 삭제");
    case JournalKind::CustomerAdd:
        return QStringLiteral("고객 등록");
    case JournalKind::CustomerChange:
        return QStringLiteral("고객 정보 변경");
    case JournalKind::Dormancy:
        return QStringLiteral("휴면 처리");
    case JournalKind::Activation:
        return QStringLiteral("휴면 해제");
    case JournalKind::CustomerDelete:
        return QStringLiteral("고객 영구 삭제");
    case JournalKind::TotalsTyped:
        return QStringLiteral("누계 직접 입력");
    case JournalKind::PointRate:
        return QStringLiteral("적립률 변경");
    case JournalKind::ShopRule:
        return QStringLiteral("매장 규칙 변경");
    case JournalKind::OperatorAdd:
        return QStringLiteral("사용자 추가");
    case JournalKind::OperatorChange:
        return QStringLiteral("사용자 변경");
    case JournalKind::OperatorDelete:
        return QStringLiteral("사용자 삭제");
    case JournalKind::LogIn:
        return QStringLiteral("로그인");
    case JournalKind::LogOff:
        return QStringLiteral("로그아웃");
    case JournalKind::LogInRefused:
        return QStringLiteral("로그인 거부");
    case JournalKind::Backup:
        return QStringLiteral("백업");
    case JournalKind::Restore:
        return QStringLiteral("복원");
    case JournalKind::Import:
        return QStringLiteral("가져오기");
    case JournalKind::GradeChange:
        return QStringLiteral("등급 조정");
    case JournalKind::PointLapse:
        return QStringLiteral("적립금 소멸");
    }
    return QString::number(static_cast<int>(kind));
}

const QList<JournalKind> &journalKinds()
{
    static const QList<JournalKind> kinds = [] {
        QList<JournalKind> all;
        for (int k = static_cast<int>(JournalKind::LedgerInsert); k <= static_cast<int>(JournalKind::PointLapse); ++k)
            all << static_cast<JournalKind>(k);
        return all;
    }();
    return kinds;
}

QString JournalChanges::valueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("(없음)");
    if (value.userType() == qMetaTypeId<core::Currency>())
        return value.value<core::Currency>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

JournalChanges &JournalChanges::change(const QString &field, const QVariant &before, const QVariant &after)
{
    const QString b = valueText(before), a = valueText(after);
    if (b != a)
        m_parts << QStringLiteral("%1 %2→%3").arg(field, b, a);
    return *this;
}

JournalChanges &JournalChanges::value(const QString &field, const QVariant &value)
{
    m_parts << QStringLiteral("%1 %2").arg(field, valueText(value));
    return *this;
}

JournalChanges &JournalChanges::changed(const QString &field)
{
    m_parts << QStringLiteral("%1 변경됨").arg(field);
    return *this;
}

JournalChanges &JournalChanges::text(const QString &text)
{
    m_parts << text;
    return *this;
}

QString datasetChanges(const Dataset &ds, const QStringList &fields, const QStringList &unstated)
{
    JournalChanges changes;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString &name = ds.field(i).name;
        if (!fields.isEmpty() && !fields.contains(name))
            continue;
        const bool hidden = unstated.contains(name);
        switch (ds.state()) {
        case Dataset::State::Insert:
            if (ds.isChanged(name))
                hidden ? changes.changed(name) : changes.value(name, ds.value(name));
            break;
        case Dataset::State::Edit:
            if (ds.isChanged(name))
                hidden ? changes.changed(name) : changes.change(name, ds.value(ds.currentRow(), i), ds.value(name));
            break;
        default:
            if (!hidden)
                changes.value(name, ds.value(ds.currentRow(), i));
            break;
        }
    }
    return changes.toString();
}

bool datasetChangesAny(const Dataset &ds, const QStringList &fields)
{
    if (ds.state() != Dataset::State::Edit)
        return true;
    for (const QString &f : fields)
        if (ds.isChanged(f))
            return true;
    return false;
}

QString journalHost()
{
    if (g_host.isEmpty())
        g_host = QSysInfo::machineHostName();
    return g_host;
}

void setJournalHost(const QString &host)
{
    g_host = host;
}

bool journalKept(fb::Transaction &tr)
{
    return schemaHas(tr, SchemaObject::Table, kJournalHeadTable);
}

void addJournal(fb::Attachment &db)
{
    // A server whose owner keeps the tables to himself: the journal then is his to set up.
    atConnect("change journal not added", [&] {
        JournalShape shape;
        {
            fb::Transaction tr(db);
            tr.start();
            shape = journalShape(tr);
            if (shape.complete()) {
                tr.commit();
                return;
            }
            // Tables first: their rights and rows need them committed.
            if (!shape.journal)
                run(tr, kCreateJournal);
            if (!shape.head)
                run(tr, kCreateHead);
            if (shape.timeIndex)
                run(tr, "DROP INDEX IX_TB_JOURNAL_TIME");
            if (shape.customerIndexColumns != 0 && shape.customerIndexColumns != 2)
                run(tr, "DROP INDEX IX_TB_JOURNAL_CUST");
            if (shape.key && !shape.descendingKey)
                run(tr, "ALTER TABLE TB_JOURNAL DROP CONSTRAINT PK_TB_JOURNAL");
            tr.commit();
        }
        fb::Transaction tr(db);
        tr.start();
        if (shape.journal && !shape.descendingKey)
            run(tr, "ALTER TABLE TB_JOURNAL ADD CONSTRAINT PK_TB_JOURNAL PRIMARY KEY (SEQ) USING DESCENDING INDEX "
                    "PK_TB_JOURNAL");
        if (shape.customerIndexColumns != 2)
            run(tr, kCreateCustomerIndex);
        run(tr, "GRANT SELECT, INSERT ON TB_JOURNAL TO PUBLIC");
        run(tr, "GRANT SELECT, UPDATE ON TB_JOURNAL_HEAD TO PUBLIC");
        // A head that a journal with entries lacks starts from its last entry, so the chain goes on.
        run(tr,
            "INSERT INTO TB_JOURNAL_HEAD (ID, SEQ) SELECT 1, COALESCE((SELECT MAX(SEQ) FROM TB_JOURNAL), 0) "
            "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TB_JOURNAL_HEAD)");
        tr.commit();
    });
}

QString journalHash(const QString &previousHash, const JournalRow &row, const QString &secret)
{
    const QByteArray time = row.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1();
    return QString::fromLatin1(ChainHash(secret).hex(hashedMessage(previousHash, row, time)));
}

qint64 appendJournal(fb::Transaction &tr, const JournalEntry &entry, const QString &operatorName, HeadBusy busy)
{
    // Taking the head waits for another counter's append to commit; read committed then reads the
    // head it left. A lock conflict (a transaction that does not wait, or a head changed under a
    // snapshot) is tried again up to the lock wait, the caller's work staying in tr meanwhile, unless
    // the caller waits itself.
    QElapsedTimer waited;
    waited.start();
    JournalRow row;
    QString previous;
    for (int attempt = 1;; ++attempt) {
        try {
            // The entry before is the head's, committed by whoever held the head last. An entry's time
            // is never before the one's before it, whatever the server's clock did: the numbers then
            // stand for the times, and a period is a range of numbers.
            fb::Statement head(tr, QStringLiteral("UPDATE TB_JOURNAL_HEAD SET SEQ = SEQ + 1 WHERE ID = 1 RETURNING "
                                                  "NEW.SEQ, (SELECT J.HASH FROM TB_JOURNAL J WHERE J.SEQ = OLD.SEQ), "
                                                  "COALESCE(MAXVALUE(CURRENT_TIMESTAMP, (SELECT J.JTIME FROM "
                                                  "TB_JOURNAL J WHERE J.SEQ = OLD.SEQ)), CURRENT_TIMESTAMP)"),
                               fb::Statement::Reuse::Kept);
            head.execute();
            if (!head.next())
                throw core::AppError(QStringLiteral("변경 내역의 마지막 번호가 없어 처리하지 않았습니다.\r\n"
                                                    "프로그램을 다시 시작하세요."));
            row.seq = head.value(0).toLongLong();
            previous = head.value(1).toString();
            row.time = head.value(2).toDateTime();
            head.close();
            break;
        } catch (const fb::Error &e) {
            if (e.hasCode(isc_dsql_relation_err))
                return 0; // no journal in this database
            if (e.hasCode(isc_no_priv))
                throw noRight();
            if (!e.isLockConflict() || busy == HeadBusy::Throw
                || waited.elapsed() >= fb::Transaction::kLockTimeoutSeconds * 1000)
                throw;
            QThread::msleep(static_cast<unsigned long>(std::min(attempt, 20)));
        }
    }
    row.operatorName = operatorName.left(kOperatorLength);
    row.host = journalHost().left(kHostLength);
    row.kind = static_cast<int>(entry.kind);
    row.customer = entry.customer.isNull() ? QVariant() : QVariant(entry.customer.toInt());
    row.salesRow = entry.salesRow.isNull() ? QVariant() : QVariant(entry.salesRow.toInt());
    row.changes = entry.changes.left(kChangesLength);
    row.pointsAwarded = entry.pointsAwarded;
    row.pointsUsed = entry.pointsUsed;
    row.pointsTyped = entry.pointsTyped;
    row.hash = journalHash(previous, row, core::installSettings().journalSecret);

    fb::Statement insert(tr,
                         QStringLiteral("INSERT INTO TB_JOURNAL (SEQ, JTIME, OPNAME, HOSTNAME, KIND, CUSTNO, "
                                        "SALESIDNO, CHANGES, PAWARDED, PUSED, PTYPED, HASH) VALUES (:SEQ, :JTIME, "
                                        ":OPNAME, :HOSTNAME, :KIND, :CUSTNO, :SALESIDNO, :CHANGES, :PAWARDED, "
                                        ":PUSED, :PTYPED, :HASH)"),
                         fb::Statement::Reuse::Kept);
    insert.bind("SEQ", row.seq);
    insert.bind("JTIME", row.time);
    insert.bind("OPNAME", row.operatorName);
    insert.bind("HOSTNAME", row.host);
    insert.bind("KIND", row.kind);
    insert.bind("CUSTNO", row.customer);
    insert.bind("SALESIDNO", row.salesRow);
    insert.bind("CHANGES", row.changes);
    insert.bind("PAWARDED", row.pointsAwarded);
    insert.bind("PUSED", row.pointsUsed);
    insert.bind("PTYPED", row.pointsTyped);
    insert.bind("HASH", row.hash);
    try {
        insert.execute();
    } catch (const fb::Error &e) {
        if (e.hasCode(isc_no_priv))
            throw noRight();
        throw;
    }
    return row.seq;
}

namespace {

// The smallest number from which every entry is at `time` or later: a search over the numbers,
// whose times never go back, each step one look along the key from a number down.
qint64 firstFrom(fb::Statement &atOrBelow, qint64 newest, const QDateTime &time)
{
    // Every entry up to lo is before the time; every one beyond hi is at or after it.
    qint64 lo = 0, hi = newest;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo + 1) / 2;
        atOrBelow.bind("SEQ", mid);
        atOrBelow.execute();
        const bool found = atOrBelow.next();
        const qint64 seq = found ? atOrBelow.value(0).toLongLong() : 0;
        const bool before = found && atOrBelow.value(1).toDateTime() < time;
        atOrBelow.close();
        if (!found || seq <= lo || before)
            lo = mid; // nothing between lo and mid, or all of it before the time
        else
            hi = seq - 1;
    }
    return lo + 1;
}

} // namespace

std::pair<qint64, qint64> journalRange(fb::Transaction &tr, const QDateTime &from, const QDateTime &to)
{
    fb::Statement newestSt(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM TB_JOURNAL ORDER BY SEQ DESC"));
    newestSt.execute();
    const qint64 newest = newestSt.next() ? newestSt.value(0).toLongLong() : 0;
    newestSt.close();
    fb::Statement atOrBelow(
        tr, QStringLiteral("SELECT FIRST 1 SEQ, JTIME FROM TB_JOURNAL WHERE SEQ <= :SEQ ORDER BY SEQ DESC"));
    return {firstFrom(atOrBelow, newest, from), firstFrom(atOrBelow, newest, to) - 1};
}

QString checkJournal(fb::Transaction &tr, const QString &secret)
{
    if (!journalKept(tr))
        return {};
    // Newest first, along the key: each entry's link is checked when the one before it comes. The
    // first problem in the chain's order is the one named. The time comes as the engine writes it
    // ("yyyy-mm-dd hh:mm:ss.ffff"), its first 23 characters those hashed once the blank is a "T":
    // millions of local times made and formatted would take most of the walk.
    fb::Statement st(tr, QStringLiteral("SELECT SEQ, CAST(JTIME AS VARCHAR(24)), OPNAME, HOSTNAME, KIND, CUSTNO, "
                                        "SALESIDNO, CHANGES, PAWARDED, PUSED, PTYPED, HASH FROM TB_JOURNAL "
                                        "ORDER BY SEQ DESC"));
    st.execute();
    const ChainHash hash(secret);
    qint64 problemAt = std::numeric_limits<qint64>::max();
    QString problem;
    const auto found = [&](qint64 at, const QString &text) {
        if (at <= problemAt) {
            problemAt = at;
            problem = text;
        }
    };
    const auto missing = [](qint64 seq, qint64 next) {
        return QStringLiteral("변경 내역 %1번 항목이 없습니다 (다음 항목은 %2번).").arg(seq).arg(next);
    };
    JournalRow newer;
    QByteArray newerTime;
    const auto checkNewer = [&](const QString &previousHash) {
        if (hash.hex(hashedMessage(previousHash, newer, newerTime)) != newer.hash.toLatin1())
            found(newer.seq,
                  QStringLiteral(
                      "변경 내역 %1번 항목의 연결이 맞지 않습니다 (항목이 바뀌었거나 앞 항목이 바뀌었습니다).")
                      .arg(newer.seq));
    };
    bool any = false;
    qint64 newest = 0;
    while (st.next()) {
        JournalRow row;
        row.seq = st.value(0).toLongLong();
        QByteArray time = st.value(1).toString().toLatin1();
        if (time.size() > 10)
            time[10] = 'T';
        time.truncate(23);
        row.operatorName = st.value(2).toString();
        row.host = st.value(3).toString();
        row.kind = st.value(4).toInt();
        row.customer = st.value(5);
        row.salesRow = st.value(6);
        row.changes = st.value(7).toString();
        row.pointsAwarded = st.value(8).toLongLong();
        row.pointsUsed = st.value(9).toLongLong();
        row.pointsTyped = st.value(10).toLongLong();
        row.hash = st.value(11).toString();
        if (!any)
            newest = row.seq;
        else if (row.seq != newer.seq - 1)
            found(row.seq + 1, missing(row.seq + 1, newer.seq));
        else
            checkNewer(row.hash);
        newer = std::move(row);
        newerTime = std::move(time);
        any = true;
    }
    st.close();
    if (any) {
        if (newer.seq != 1)
            found(1, missing(1, newer.seq));
        else
            checkNewer(QString());
    }
    if (!problem.isEmpty())
        return problem;

    // The head counts every entry appended: the newest ones deleted leave it beyond the last.
    fb::Statement head(tr, QStringLiteral("SELECT SEQ FROM TB_JOURNAL_HEAD WHERE ID = 1"));
    head.execute();
    if (!head.next())
        return QStringLiteral("변경 내역의 마지막 번호가 없습니다.");
    const qint64 last = head.value(0).toLongLong();
    head.close();
    if (last > newest)
        return QStringLiteral("변경 내역 %1번 항목이 없습니다 (마지막 항목은 %2번).").arg(newest + 1).arg(last);
    if (last != newest)
        return QStringLiteral("변경 내역의 마지막 번호(%1번)가 마지막 항목(%2번)과 맞지 않습니다.")
            .arg(last)
            .arg(newest);
    return {};
}

QDateTime lastJournalTime(fb::Transaction &tr)
{
    if (!journalKept(tr))
        return {};
    fb::Statement st(tr, QStringLiteral("SELECT FIRST 1 JTIME FROM TB_JOURNAL ORDER BY SEQ DESC"));
    st.execute();
    const QDateTime time = st.next() ? st.value(0).toDateTime() : QDateTime();
    st.close();
    return time;
}

} // namespace data
