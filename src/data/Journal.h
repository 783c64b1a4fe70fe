#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace data {

// The change journal: who changed what, and when. An entry is written in the transaction of the
// change it records, so neither stands without the other. The program only ever inserts entries.
//
// Each entry's HASH is SHA-256 (HMAC-SHA-256 keyed with install.ini's JournalSecret when one is set)
// over the previous entry's hash and the entry's own canonical content. The one row of the head table
// holds the last entry's number: an append takes that row as the last step before its commit, so
// appends from several counters queue there and the chain runs in commit order.
constexpr char kJournalTable[] = "TB_JOURNAL";
constexpr char kJournalHeadTable[] = "TB_JOURNAL_HEAD";

// Stored as numbers; the texts are what the window shows.
enum class JournalKind : int {
    LedgerInsert = 1,
    LedgerEdit = 2,
    LedgerDelete = 3,
    CustomerAdd = 4,
    CustomerChange = 5,
    Dormancy = 6,
    Activation = 7,
    CustomerDelete = 8,
    TotalsTyped = 9,
    PointRate = 10,
    ShopRule = 11,
    OperatorAdd = 12,
    OperatorChange = 13,
    OperatorDelete = 14,
    LogIn = 15,
    LogOff = 16,
    LogInRefused = 17,
    Backup = 18,
    Restore = 19,
    Import = 20,
    GradeChange = 21,
    PointLapse = 22,
};
QString journalKindText(JournalKind kind);
const QList<JournalKind> &journalKinds();

// What changed, compact: "BONUSPOINT 100→250; MEMO1 changed; CUSTNAME 김영희".
class JournalChanges
{
public:
    // before → after; nothing when they are equal.
    JournalChanges &change(const QString &field, const QVariant &before, const QVariant &after);
    // A value that went or came (a deleted row's amounts, an import's file).
    JournalChanges &value(const QString &field, const QVariant &value);
    // Only that it changed (a memo, a password).
    JournalChanges &changed(const QString &field);
    JournalChanges &text(const QString &text);
    bool isEmpty() const { return m_parts.isEmpty(); }
    QString toString() const { return m_parts.join(QStringLiteral("; ")); }

    static QString valueText(const QVariant &value);

private:
    QStringList m_parts;
};

class Dataset;

// What a dataset's write changes, told from inside the writing transaction (its after-write hook):
// while inserting the fields set, while editing each changed field before→after, otherwise (a
// deletion) the row's values. Only the given fields (all when none are given); those in unstated
// (memos, passwords) only as changed.
QString datasetChanges(const Dataset &ds, const QStringList &fields = {}, const QStringList &unstated = {});
// Whether the write changes any of the fields (inserts and deletions count as changing all).
bool datasetChangesAny(const Dataset &ds, const QStringList &fields);

struct JournalEntry
{
    JournalKind kind = JournalKind::CustomerChange;
    QVariant customer; // CUSTOMERIDNO, or null
    QVariant salesRow; // SALESIDNO, or null
    QString changes;
    // How the entry moves points, in whole points, so that sums per operator need no text read: a
    // posting's points awarded and used (an edit's difference, a deletion's negative), and the points
    // typed over a customer's balance.
    qint64 pointsAwarded = 0, pointsUsed = 0, pointsTyped = 0;
};

// The counter's name in entries: the host name unless set for this thread (tests play counters).
QString journalHost();
void setJournalHost(const QString &host);

// At connect: the two tables, their indexes and the head row, when missing. On a server the counters'
// account gets only SELECT and INSERT on the journal (the owner making the tables keeps the rest).
void addJournal(fb::Attachment &db);
bool journalKept(fb::Transaction &tr);

// How an append meets the head held by another counter's change: waited for here, or thrown as the
// lock conflict it is to a caller that waits itself (a posting, between attempts, while the window
// goes on painting).
enum class HeadBusy { Wait, Throw };

// Appends the entry in tr, as the last statement before tr commits (it holds the chain's head until
// then). Returns the entry's number; 0 when the database has no journal (an older file opened
// without its tables, such as a restore's candidate). An entry that cannot be written (no right to,
// or no head row) throws a Korean AppError: the caller's change must then roll back with it.
qint64 appendJournal(fb::Transaction &tr, const JournalEntry &entry, const QString &operatorName,
                     HeadBusy busy = HeadBusy::Wait);

// The numbers of the entries from `from` up to before `to`: {first, last}, first > last when none.
std::pair<qint64, qint64> journalRange(fb::Transaction &tr, const QDateTime &from, const QDateTime &to);

// A stored entry, as read back.
struct JournalRow
{
    qint64 seq = 0;
    QDateTime time;
    QString operatorName, host;
    int kind = 0;
    QVariant customer, salesRow;
    QString changes;
    qint64 pointsAwarded = 0, pointsUsed = 0, pointsTyped = 0;
    QString hash;
};

// The hash an entry must carry after the previous one's, with the secret given.
QString journalHash(const QString &previousHash, const JournalRow &row, const QString &secret);

// Walks the whole chain. Empty when every link holds; otherwise one Korean line naming the first
// entry whose link is broken or missing.
QString checkJournal(fb::Transaction &tr, const QString &secret);

// The time of the last entry, null when there is none (or no journal).
QDateTime lastJournalTime(fb::Transaction &tr);

} // namespace data
