#pragma once

#include "Transaction.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {

struct Prepared;

// SQL with named parameters (":NAME", ":OLD_NAME", "?NAME" for a master's column, a bare "?" for a
// positional one) turned into Firebird's positional form. Quoted text and comments are left alone.
struct ParsedSql
{
    QString sql; // with every parameter as "?"
    QStringList names; // one per position: "NAME", "OLD_NAME", "?NAME", or "" for a bare "?"
};
ParsedSql parseParameters(const QString &sql);

// How a result column is typed in the database.
struct ColumnInfo
{
    QString name;
    int sqlType = 0; // Firebird SQL_* type without the null flag
    int scale = 0; // negative for decimals
    int length = 0; // in characters for text, bytes otherwise
    bool lengthInBytes = false; // text of character set NONE: its length counts the bytes given
    int subType = 0;
};

// A prepared statement. Values: null QVariant for NULL; QString (text and text blobs); qint64 and int;
// Currency for NUMERIC/DECIMAL with decimals; double; bool; QDate; QTime; QDateTime; QByteArray for
// binary blobs. CHAR values come back without their trailing pad.
class Statement
{
public:
    // Named: ":NAME" and the like are parameters. AsWritten: the text goes to the database unchanged,
    // as PSQL needs (":NAME" is a variable there), and the statement takes no parameters.
    enum class Text { Named, AsWritten };
    // Fresh: prepared for this Statement alone and freed with it. Kept: for a constant text run again
    // and again (a posting's statements), whose prepare would cost as much as its run. It is kept
    // prepared on the connection when this Statement goes and reused by the next one asking for the
    // same text, in that one's transaction; one asked for while another is in use is prepared anew.
    enum class Reuse { Fresh, Kept };

    Statement(Transaction &transaction, const QString &sql, Text text = Text::Named, Reuse reuse = Reuse::Fresh);
    Statement(Transaction &transaction, const QString &sql, Reuse reuse)
        : Statement(transaction, sql, Text::Named, reuse)
    {
    }
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QStringList &parameterNames() const;
    bool hasParameter(const QString &name) const;
    // Binds every position with this name (case-insensitive). Unknown names are an error.
    void bind(const QString &name, const QVariant &value);
    void bind(int position, const QVariant &value);

    // Runs the statement. A select opens its cursor: read rows with next().
    void execute();
    bool next();
    void close();
    bool isSelect() const;
    bool isDataDefinition() const;
    int rowsAffected() const { return m_rowsAffected; }

    int columnCount() const;
    const ColumnInfo &column(int index) const;
    int columnIndex(const QString &name) const; // -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    // The current row as it was fetched, packed (see PackedRow.h).
    const QByteArray &packedRow() const { return m_row; }

private:
    void prepare(const QString &sql, Text text);
    void decodeRow();
    QByteArray buildInput(Ref<Firebird::IMessageMetadata> &metadata);

    Transaction &m_transaction;
    std::unique_ptr<Prepared> m_p;
    Ref<Firebird::IResultSet> m_cursor; // declared after the statement: released before it
    std::vector<QVariant> m_params;
    QByteArray m_row; // packed
    int m_rowsAffected = 0;
    bool m_rowPending = false;
    // Where a kept statement goes back to: its text, and the connection it was prepared on.
    Reuse m_reuse;
    Text m_text;
    QString m_sql;
    quint64 m_generation = 0;
    quint64 m_cursorStart = 0; // the transaction's start the cursor was opened in
};

} // namespace fb
