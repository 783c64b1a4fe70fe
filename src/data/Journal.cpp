#include "Journal.h"

#include "AppError.h"
#include "Currency.h"
#include "Dataset.h"
#include "InstallSettings.h"
#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <QThread>
#include <ibase.h>

namespace data {

namespace {

constexpr int kOperatorLength = 50;
constexpr int kHostLength = 100;
constexpr int kChangesLength = 4000;

// Per thread, so that a test can play two counters at once.
thread_local QString g_host;

const char *const kCreateJournal
    = "CREATE TABLE TB_JOURNAL (SEQ BIGINT NOT NULL, JTIME TIMESTAMP NOT NULL, OPNAME VARCHAR(50), "
      "HOSTNAME VARCHAR(100), KIND SMALLINT NOT NULL, CUSTNO INTEGER, SALESIDNO INTEGER, CHANGES VARCHAR(4000), "
      "PAWARDED BIGINT DEFAULT 0 NOT NULL, PUSED BIGINT DEFAULT 0 NOT NULL, PTYPED BIGINT DEFAULT 0 NOT NULL, "
      "HASH VARCHAR(64) CHARACTER SET ASCII NOT NULL, CONSTRAINT PK_TB_JOURNAL PRIMARY KEY (SEQ))";
const char *const kCreateHead = "CREATE TABLE TB_JOURNAL_HEAD (ID INTEGER NOT NULL PRIMARY KEY, SEQ BIGINT NOT NULL)";
// Newest first, within a period or for one customer, straight from an index.
const char *const kIndexes[][2] = {
    {"IX_TB_JOURNAL_TIME", "CREATE DESCENDING INDEX IX_TB_JOURNAL_TIME ON TB_JOURNAL (JTIME, SEQ)"},
    {"IX_TB_JOURNAL_CUST", "CREATE DESCENDING INDEX IX_TB_JOURNAL_CUST ON TB_JOURNAL (CUSTNO, JTIME, SEQ)"},
};

QString canonical(const JournalRow &row)
{
    const QChar sep(0x1f);
    return QStringList {QString::number(row.seq),
                        row.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                        row.operatorName,
                        row.host,
                        QString::number(row.kind),
                        row.customer.isNull() ? QString() : QString::number(row.customer.toLongLong()),
                        row.salesRow.isNull() ? QString() : QString::number(row.salesRow.toLongLong()),
                        row.changes,
                        QString::number(row.pointsAwarded),
                        QString::number(row.pointsUsed),
                        QString::number(row.pointsTyped)}
        .join(sep);
}

bool hasIndex(fb::Transaction &tr, const char *name)
{
    fb::Statement st(tr, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"));
    st.bind(QStringLiteral("NAME"), QLatin1String(name));
    st.execute();
    const bool found = st.next();
    st.close();
    return found;
}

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
    try {
        {
            fb::Transaction tr(db);
            tr.start();
            // One look at the catalogue on the usual connect, where everything is there.
            fb::Statement present(tr, QStringLiteral(
                                          "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                          "'TB_JOURNAL'), (SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                          "RDB$RELATION_NAME = 'TB_JOURNAL_HEAD'), (SELECT COUNT(*) FROM RDB$INDICES "
                                          "WHERE RDB$INDEX_NAME IN ('IX_TB_JOURNAL_TIME', 'IX_TB_JOURNAL_CUST')) "
                                          "FROM RDB$DATABASE"));
            present.execute();
            present.next();
            const bool journal = present.value(0).toInt() > 0;
            const bool head = present.value(1).toInt() > 0;
            const bool indexes = present.value(2).toInt() == int(std::size(kIndexes));
            present.close();
            if (journal && head) {
                fb::Statement headRow(tr, QStringLiteral("SELECT 1 FROM TB_JOURNAL_HEAD WHERE ID = 1"));
                headRow.execute();
                const bool all = indexes && headRow.next();
                headRow.close();
                tr.commit();
                if (all)
                    return;
            } else {
                // Tables first: their rights and rows need them committed.
                if (!journal)
                    run(tr, kCreateJournal);
                if (!head)
                    run(tr, kCreateHead);
                tr.commit();
            }
        }
        fb::Transaction tr(db);
        tr.start();
        for (const auto &index : kIndexes)
            if (!hasIndex(tr, index[0]))
                run(tr, index[1]);
        run(tr, "GRANT SELECT, INSERT ON TB_JOURNAL TO PUBLIC");
        run(tr, "GRANT SELECT, UPDATE ON TB_JOURNAL_HEAD TO PUBLIC");
        // A head that a journal with entries lacks starts from its last entry, so the chain goes on.
        run(tr,
            "INSERT INTO TB_JOURNAL_HEAD (ID, SEQ) SELECT 1, COALESCE((SELECT MAX(SEQ) FROM TB_JOURNAL), 0) "
            "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TB_JOURNAL_HEAD)");
        tr.commit();
    } catch (const fb::Error &e) {
        // A server whose owner keeps the tables to himself: the journal then is his to set up.
        if (e.isConnectionLost())
            throw;
        qWarning("change journal not added: %s", qPrintable(e.message()));
    }
}

QString journalHash(const QString &previousHash, const JournalRow &row, const QString &secret)
{
    const QByteArray message = (previousHash + QChar(0x1f) + canonical(row)).toUtf8();
    if (secret.isEmpty())
        return QString::fromLatin1(QCryptographicHash::hash(message, QCryptographicHash::Sha256).toHex());
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 appendJournal(fb::Transaction &tr, const JournalEntry &entry, const QString &operatorName)
{
    // Taking the head waits for another counter's append to commit; read committed then reads the
    // head it left. A lock conflict (a transaction that does not wait, or a head changed under a
    // snapshot) is tried again up to the lock wait; the caller's work stays in tr meanwhile.
    QElapsedTimer waited;
    waited.start();
    JournalRow row;
    QString previous;
    for (int attempt = 1;; ++attempt) {
        try {
            // The entry before is the head's, committed by whoever held the head last.
            fb::Statement head(tr,
                               QStringLiteral("UPDATE TB_JOURNAL_HEAD SET SEQ = SEQ + 1 WHERE ID = 1 "
                                              "RETURNING NEW.SEQ, (SELECT J.HASH FROM TB_JOURNAL J WHERE J.SEQ = "
                                              "OLD.SEQ) AS PREVIOUS_HASH, CURRENT_TIMESTAMP AS NOW_TIME"),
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
            if (!e.isLockConflict() || waited.elapsed() >= fb::Transaction::kLockTimeoutSeconds * 1000)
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

QString checkJournal(fb::Transaction &tr, const QString &secret)
{
    if (!journalKept(tr))
        return {};
    fb::Statement st(tr,
                     QStringLiteral("SELECT SEQ, JTIME, OPNAME, HOSTNAME, KIND, CUSTNO, SALESIDNO, CHANGES, "
                                    "PAWARDED, PUSED, PTYPED, HASH FROM TB_JOURNAL ORDER BY SEQ"));
    st.execute();
    qint64 expected = 1;
    QString previous;
    while (st.next()) {
        JournalRow row;
        row.seq = st.value(0).toLongLong();
        row.time = st.value(1).toDateTime();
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
        if (row.seq != expected) {
            st.close();
            return QStringLiteral("변경 내역 %1번 항목이 없습니다 (다음 항목은 %2번).").arg(expected).arg(row.seq);
        }
        if (journalHash(previous, row, secret) != row.hash) {
            st.close();
            return QStringLiteral(
                       "변경 내역 %1번 항목의 연결이 맞지 않습니다 (항목이 바뀌었거나 앞 항목이 바뀌었습니다).")
                .arg(row.seq);
        }
        previous = row.hash;
        ++expected;
    }
    st.close();

    // The head counts every entry appended: the newest ones deleted leave it beyond the last.
    fb::Statement head(tr, QStringLiteral("SELECT SEQ FROM TB_JOURNAL_HEAD WHERE ID = 1"));
    head.execute();
    if (!head.next())
        return QStringLiteral("변경 내역의 마지막 번호가 없습니다.");
    const qint64 last = head.value(0).toLongLong();
    head.close();
    if (last >= expected)
        return QStringLiteral("변경 내역 %1번 항목이 없습니다 (마지막 항목은 %2번).").arg(expected).arg(last);
    if (last != expected - 1)
        return QStringLiteral("변경 내역의 마지막 번호(%1번)가 마지막 항목(%2번)과 맞지 않습니다.")
            .arg(last)
            .arg(expected - 1);
    return {};
}

QDateTime lastJournalTime(fb::Transaction &tr)
{
    if (!journalKept(tr))
        return {};
    fb::Statement st(tr, QStringLiteral("SELECT FIRST 1 JTIME FROM TB_JOURNAL ORDER BY JTIME DESC, SEQ DESC"));
    st.execute();
    const QDateTime time = st.next() ? st.value(0).toDateTime() : QDateTime();
    st.close();
    return time;
}

} // namespace data
