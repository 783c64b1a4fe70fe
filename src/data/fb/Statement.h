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

    Statement(Transaction &transaction, const QString &sql, Text text = Text::Named);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QStringList &parameterNames() const { return m_paramNames; }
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

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const ColumnInfo &column(int index) const { return m_columns[index]; }
    int columnIndex(const QString &name) const; // -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    // The current row as it was fetched, packed (see PackedRow.h).
    const QByteArray &packedRow() const { return m_row; }

private:
    void decodeRow();
    QByteArray buildInput(Ref<Firebird::IMessageMetadata> &metadata);

    Transaction &m_transaction;
    Ref<Firebird::IStatement> m_statement;
    Ref<Firebird::IMessageMetadata> m_inMeta;
    Ref<Firebird::IMessageMetadata> m_outMeta; // as we read it (integers widened)
    Ref<Firebird::IResultSet> m_cursor; // declared last: released before the statement
    QByteArray m_outBuffer;
    QStringList m_paramNames;
    std::vector<QVariant> m_params;
    std::vector<ColumnInfo> m_columns;
    // Where each column sits in the output message, as we read it.
    struct Slot
    {
        unsigned offset, nullOffset, type, length, charset;
    };
    std::vector<Slot> m_slots;
    QByteArray m_row; // packed
    qsizetype m_rowRoom = 0; // the most a packed row of these columns takes, blobs aside
    unsigned m_type = 0;
    int m_rowsAffected = 0;
    bool m_rowPending = false;
    bool m_changesRows = false; // INSERT, UPDATE, DELETE or MERGE: a RETURNING row only when a row changed
};

} // namespace fb
