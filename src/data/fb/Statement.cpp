/*
 * Runs one SQL text against Firebird, from named parameters to decoded rows. The constructor takes
 * a kept prepared form from the attachment or has the server prepare one, bind() collects values,
 * and execute() packs them into an input message shaped after those values. Results land in the
 * prepared form's output buffer, and decodeRow() copies a row from there into m_row, which value()
 * reads. The order is bind, execute, next until it gives false, with value called while a row is
 * current. Firebird exceptions in prepare, execute, next and close are handed to the attachment's
 * fail().
 */
#include "Statement.h"

#include "Currency.h"
#include "PackedRow.h"
#include "Prepared.h"
#include "SqlText.h"
#include "Status.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstring>
#include <ibase.h>

using core::Currency;

using namespace Firebird;

namespace fb {

namespace {

// Firebird's ids for character sets. They decide how a text's length is counted, whether its
// trailing blanks are padding, and whether a value is packed as text or as bytes.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

// A digit does not start a name, so the colon in ":1" is copied through as it stands. Letters of
// any script count, not just ASCII ones.
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The dollar sign is accepted after the first character, so ":RDB$ID" is read as one name.
bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Copies byte by byte because a message offset need not suit T's alignment in this buffer. Name T
// at the call: put<ISC_SHORT> with -1 writes two bytes, while a deduced int would write four and
// run into the neighbouring field. The caller keeps offset + sizeof(T) inside the buffer.
template <typename T>
void put(QByteArray &buffer, unsigned offset, const T &value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

// The counterpart of put(): T must be the exact type the message metadata gives for that offset,
// since nothing here checks it.
template <typename T>
T get(const QByteArray &buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer.constData() + offset, sizeof(T));
    return value;
}

// The longest text a VARCHAR parameter carries, in bytes.
constexpr qsizetype kMaxParameterBytes = 32765;

// Collects the whole blob in memory, in the transaction that delivered its id. It catches nothing,
// so a Firebird exception reaches the try block of execute() or next() through decodeRow().
QByteArray readBlob(Attachment &attachment, Transaction &transaction, ISC_QUAD id)
{
    Status st;
    Ref<IBlob> blob(attachment.handle()->openBlob(&st.w, transaction.handle(), &id, 0, nullptr));
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st.w, sizeof chunk, chunk, &got);
        // Any other result carries data. A segment longer than the chunk arrives over several
        // calls, and the parts are simply appended.
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        data.append(chunk, got);
    }
    blob->close(&st.w); // gives the interface back on success
    // close() has already released the interface, so the reference must let go of it without a
    // second release. If close() throws, this line is skipped and the reference still frees the
    // blob.
    blob.take();
    return data;
}

// Creates a blob in the given transaction and returns the id that goes into the input message.
// Empty data gives an empty blob, not NULL.
ISC_QUAD writeBlob(Attachment &attachment, Transaction &transaction, const QByteArray &data)
{
    Status st;
    ISC_QUAD id {};
    Ref<IBlob> blob(attachment.handle()->createBlob(&st.w, transaction.handle(), &id, 0, nullptr));
    constexpr qsizetype kSegment = 32768;
    // A segment's length must fit 16 bits, so the data goes out in pieces: 70000 bytes become
    // 32768, 32768 and 4464.
    for (qsizetype pos = 0; pos < data.size(); pos += kSegment) {
        const auto n = static_cast<unsigned>(std::min(kSegment, data.size() - pos));
        blob->putSegment(&st.w, n, data.constData() + pos);
    }
    blob->close(&st.w);
    blob.take();
    return id;
}

// An empty variant, and an invalid date or time (what a cleared date field gives), go in as NULL.
bool isNullValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // A variant that holds an invalid date still counts as holding something, so the value itself
    // has to be asked.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

// Expects a valid date, because the parts are cast to unsigned; buildInput() has sorted out
// invalid ones with isNullValue().
ISC_DATE encodeDate(const QDate &d)
{
    return util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                              static_cast<unsigned>(d.day()));
}

// Firebird counts time in ten-thousandths of a second, so 250 ms is passed as 2500.
ISC_TIME encodeTime(const QTime &t)
{
    return util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                              static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec() * 10));
}

} // namespace

// Makes one pass over the text and adds one name for each "?" it emits as a parameter, so an index
// in names is the parameter's position. "A = :id AND B = ?Code AND C = ?" becomes "A = ? AND B = ?
// AND C = ?" with the names "ID", "?CODE" and "".
ParsedSql parseParameters(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Tested before the parameter marks, so that a colon or question mark inside quotes or a
        // comment is copied and not counted. The whole stretch is copied, and the loop's ++i then
        // steps past its last character.
        if (const qsizetype end = endOfQuotedOrComment(sql, i); end >= 0) {
            out.sql += sql.mid(i, end - i + 1);
            i = end;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('?')) && i + 1 < n && isIdentifierStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isIdentifierPart(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // The "?" stays in the name to keep a master's column apart from a plain parameter:
            // "?ID" and ":ID" are bound separately.
            out.names << (c == QLatin1Char('?') ? QLatin1Char('?') + name : name);
            out.sql += QLatin1Char('?');
            // Stops on the name's last character, because the loop still adds one.
            i = j - 1;
        } else if (c == QLatin1Char('?')) {
            out.names << QString();
            out.sql += c;
        } else {
            out.sql += c;
        }
    }
    return out;
}

// Leaves the statement ready to bind, with one empty value for each parameter; one that is never
// bound goes in as NULL. The generation is noted before a kept form is taken, so that the
// destructor can hand it back along with the form.
Statement::Statement(Transaction &transaction, const QString &sql, Text text, Reuse reuse)
    : m_transaction(transaction)
    , m_reuse(reuse)
    , m_text(text)
{
    if (reuse == Reuse::Kept) {
        Attachment &att = m_transaction.attachment();
        m_sql = sql;
        m_generation = att.generation();
        m_p = att.takeKept(sql, text == Text::AsWritten);
    }
    if (!m_p)
        prepare(sql, text);
    m_params.resize(static_cast<size_t>(m_p->paramNames.size()));
}

// Has the server prepare the text and works out the row layout once, so that executing and
// fetching need no further questions about columns. Everything is gathered in a local object and
// moved to m_p at the end, so m_p does not hold a half-described statement if a step throws.
void Statement::prepare(const QString &sql, Text text)
{
    auto p = std::make_unique<Prepared>();
    const ParsedSql parsed = text == Text::Named ? parseParameters(sql) : ParsedSql {sql, {}};
    p->paramNames = parsed.names;
    // The statement type cannot tell this: Firebird reports INSERT ... RETURNING as a procedure
    // call. The leading word is used instead, and execute() needs the answer to know whether an
    // affected count of 0 means that there is no row.
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    p->changesRows = dml.match(parsed.sql).hasMatch();
    Attachment &att = m_transaction.attachment();
    Status st;
    try {
        const QByteArray text = parsed.sql.toUtf8();
        p->statement.reset(att.handle()->prepare(&st.w, m_transaction.handle(), 0, text.constData(), SQL_DIALECT_V6,
                                                 IStatement::PREPARE_PREFETCH_METADATA));
        p->type = p->statement->getType(&st.w);
        p->inMeta.reset(p->statement->getInputMetadata(&st.w));

        Ref<IMessageMetadata> out(p->statement->getOutputMetadata(&st.w));
        const unsigned count = out->getCount(&st.w);
        Ref<IMetadataBuilder> builder(out->getBuilder(&st.w));
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo info;
            // The alias is what the query calls the column; the field's own name serves when the
            // alias is empty.
            info.name = QString::fromUtf8(out->getAlias(&st.w, i));
            if (info.name.isEmpty())
                info.name = QString::fromUtf8(out->getField(&st.w, i));
            info.sqlType = static_cast<int>(out->getType(&st.w, i));
            info.scale = out->getScale(&st.w, i);
            info.subType = out->getSubType(&st.w, i);
            info.length = static_cast<int>(out->getLength(&st.w, i));
            if (info.sqlType == SQL_TEXT || info.sqlType == SQL_VARYING) {
                const unsigned charset = out->getCharSet(&st.w, i);
                // Firebird reports bytes and reserves four for each UTF-8 character, so a
                // VARCHAR(20) comes as 80 and is stored as 20.
                if (charset == kCharsetUtf8)
                    info.length /= 4;
                info.lengthInBytes = charset == kCharsetNone;
            }
            p->columns.push_back(info);
            // Read every integer as 64 bits and every float as double: one decoding path each.
            switch (info.sqlType) {
            case SQL_SHORT:
            case SQL_LONG:
                // Only the message asked for changes; info.sqlType keeps the declared type, by
                // which decodeRow() later tells a 32-bit column from a 64-bit one.
                builder->setType(&st.w, i, SQL_INT64);
                builder->setLength(&st.w, i, sizeof(ISC_INT64));
                break;
            case SQL_FLOAT:
            case SQL_D_FLOAT:
                builder->setType(&st.w, i, SQL_DOUBLE);
                builder->setLength(&st.w, i, sizeof(double));
                break;
            default:
                break;
            }
        }
        // Offsets must be read from this rebuilt metadata and not from the server's original, as
        // widening a column moves the ones behind it.
        p->outMeta.reset(builder->getMetadata(&st.w));
        p->outBuffer.resize(static_cast<qsizetype>(p->outMeta->getMessageLength(&st.w)));
        for (unsigned i = 0; i < count; ++i) {
            p->layout.push_back({p->outMeta->getOffset(&st.w, i), p->outMeta->getNullOffset(&st.w, i),
                                 p->outMeta->getType(&st.w, i), p->outMeta->getLength(&st.w, i),
                                 p->outMeta->getCharSet(&st.w, i)});
            const Prepared::Slot &slot = p->layout.back();
            const bool text = slot.type == SQL_TEXT || slot.type == SQL_VARYING;
            // Adds up an upper bound for a packed row, text included at its full byte length.
            // decodeRow() relies on it to write without checking for space, so a new packed form
            // must fit kMaxValueSize or be counted here. Blob contents are not included.
            p->rowRoom += packed::kMaxValueSize + (text ? slot.length : 0);
        }
    } catch (const FbException &e) {
        att.fail(e);
    }
    m_p = std::move(p);
}

// A fresh statement is released, which closes its cursor and frees it, quietly: a destructor reports
// nothing. A kept one goes back with its cursor closed, ready for the next run (the end of the
// transaction has closed it already); one whose cursor would not close is freed instead.
Statement::~Statement()
{
    if (m_reuse != Reuse::Kept || !m_p)
        return;
    // When the transaction has ended, or ended and started again, the cursor is already closed on
    // the server. Only the reference is dropped then, since closing would address a cursor that no
    // longer exists.
    if (m_cursor && (!m_transaction.active() || m_transaction.starts() != m_cursorStart)) {
        m_cursor.reset();
    } else if (m_cursor) {
        Status st;
        try {
            m_cursor->close(&st.w); // gives the interface back on success
            m_cursor.take();
        } catch (const FbException &) {
            m_cursor.reset();
            // Returning before giveBack() leaves the prepared form in m_p, which frees it with
            // this object.
            return;
        }
    }
    m_transaction.attachment().giveBack(m_sql, m_text == Text::AsWritten, std::move(m_p), m_generation);
}

const QStringList &Statement::parameterNames() const
{
    return m_p->paramNames;
}

int Statement::columnCount() const
{
    return static_cast<int>(m_p->columns.size());
}

// The index is not checked: it must lie between 0 and columnCount() - 1.
const ColumnInfo &Statement::column(int index) const
{
    return m_p->columns[static_cast<size_t>(index)];
}

bool Statement::hasParameter(const QString &name) const
{
    return m_p->paramNames.contains(name, Qt::CaseInsensitive);
}

// With the names "ID", "NAME", "ID", binding "id" sets positions 0 and 2. A master's column is
// bound with its question mark, as "?ID". Values stay bound after a run, so a repeated execute()
// needs only the changed ones.
void Statement::bind(const QString &name, const QVariant &value)
{
    bool found = false;
    for (int i = 0; i < m_p->paramNames.size(); ++i) {
        if (m_p->paramNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_params[static_cast<size_t>(i)] = value;
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Parameter %1 not found").arg(name));
}

void Statement::bind(int position, const QVariant &value)
{
    if (position < 0 || position >= static_cast<int>(m_params.size()))
        throw Error(QStringLiteral("Parameter position %1 out of range").arg(position));
    m_params[static_cast<size_t>(position)] = value;
}

// Decides in execute() between opening a cursor and running at once. The type is the server's own,
// so the wording of the text does not matter.
bool Statement::isSelect() const
{
    return m_p->type == isc_info_sql_stmt_select || m_p->type == isc_info_sql_stmt_select_for_upd;
}

// Setting a generator is counted here too, so it also makes execute() drop the attachment's kept
// statements.
bool Statement::isDataDefinition() const
{
    return m_p->type == isc_info_sql_stmt_ddl || m_p->type == isc_info_sql_stmt_set_generator;
}

// Works in two passes, because the offsets are known only when every type and length is settled.
// The first shapes the metadata after the bound values, leaving conversion to the column's type to
// the server; the second writes null flags and values. The metadata returned must accompany the
// buffer, as it alone describes it. The server's input count has to match m_params, which is sized
// by the parsed names.
QByteArray Statement::buildInput(Ref<IMessageMetadata> &metadata)
{
    Attachment &att = m_transaction.attachment();
    Status st;
    Ref<IMetadataBuilder> builder(m_p->inMeta->getBuilder(&st.w));

    const unsigned count = m_p->inMeta->getCount(&st.w);
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = m_params[i];
        const unsigned original = m_p->inMeta->getType(&st.w, i);
        // A NULL keeps the type the server described; only its flag is set in the second pass.
        if (isNullValue(v))
            continue;
        auto setScalar = [&](unsigned type, unsigned length, int scale) {
            builder->setType(&st.w, i, type);
            builder->setLength(&st.w, i, length);
            builder->setScale(&st.w, i, scale);
        };
        if (original == SQL_BLOB)
            continue; // filled with a blob id below
        switch (v.typeId()) {
        case QMetaType::Bool:
            if (original == SQL_BOOLEAN)
                setScalar(SQL_BOOLEAN, 1, 0);
            else
                setScalar(SQL_SHORT, sizeof(ISC_SHORT), 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            setScalar(SQL_INT64, sizeof(ISC_INT64), 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Whole numbers and doubles go in with scale 0, so a scale described for a NUMERIC
            // column does not shift the value.
            setScalar(SQL_DOUBLE, sizeof(double), 0);
            break;
        case QMetaType::QDate:
            setScalar(SQL_TYPE_DATE, sizeof(ISC_DATE), 0);
            break;
        case QMetaType::QTime:
            setScalar(SQL_TYPE_TIME, sizeof(ISC_TIME), 0);
            break;
        case QMetaType::QDateTime:
            setScalar(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0);
            break;
        default:
            if (v.typeId() == qMetaTypeId<Currency>()) {
                // The raw integer is sent with its scale, so an amount reaches the database
                // without passing through floating point.
                setScalar(SQL_INT64, sizeof(ISC_INT64), -Currency::kDecimals);
            } else {
                const bool bytes = v.typeId() == QMetaType::QByteArray;
                texts[i] = bytes ? v.toByteArray() : v.toString().toUtf8();
                // Cut short it would store something else than what was given.
                if (texts[i].size() > kMaxParameterBytes)
                    throw Error(QStringLiteral("입력한 내용이 너무 깁니다 (%1 바이트, 최대 %2 바이트).")
                                    .arg(texts[i].size())
                                    .arg(kMaxParameterBytes));
                // An empty text is declared one byte long, but its length prefix is written as 0,
                // so it arrives as an empty string and not as NULL.
                setScalar(SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(texts[i].size(), 1)), 0);
                builder->setCharSet(&st.w, i, bytes ? kCharsetNone : kCharsetUtf8);
            }
            break;
        }
    }
    Ref<IMessageMetadata> meta(builder->getMetadata(&st.w));
    QByteArray buffer(static_cast<qsizetype>(meta->getMessageLength(&st.w)), '\0');
    {
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &v = m_params[i];
            const unsigned offset = meta->getOffset(&st.w, i);
            const unsigned nullOffset = meta->getNullOffset(&st.w, i);
            const bool isNull = isNullValue(v);
            // Firebird reads -1 in this field as NULL and 0 as a value that is present.
            put<ISC_SHORT>(buffer, nullOffset, isNull ? -1 : 0);
            if (isNull)
                continue;
            switch (meta->getType(&st.w, i)) {
            case SQL_BLOB: {
                const QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                // The message carries only the blob's id; the contents are sent to the server
                // here, before the statement runs.
                put<ISC_QUAD>(buffer, offset, writeBlob(att, m_transaction, data));
                break;
            }
            case SQL_BOOLEAN:
                put<FB_BOOLEAN>(buffer, offset, v.toBool() ? FB_TRUE : FB_FALSE);
                break;
            case SQL_SHORT:
                put<ISC_SHORT>(buffer, offset, v.toBool() ? 1 : 0);
                break;
            case SQL_INT64:
                put<ISC_INT64>(buffer, offset,
                               v.typeId() == qMetaTypeId<Currency>() ? v.value<Currency>().raw() : v.toLongLong());
                break;
            case SQL_DOUBLE:
                put<double>(buffer, offset, v.toDouble());
                break;
            case SQL_TYPE_DATE:
                put<ISC_DATE>(buffer, offset, encodeDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                put<ISC_TIME>(buffer, offset, encodeTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                put<ISC_TIMESTAMP>(buffer, offset, ISC_TIMESTAMP {encodeDate(dt.date()), encodeTime(dt.time())});
                break;
            }
            case SQL_VARYING:
                // A VARYING field is a two-byte length followed by the bytes. The size fits, as
                // kMaxParameterBytes was enforced when the text was taken.
                put<ISC_USHORT>(buffer, offset, static_cast<ISC_USHORT>(texts[i].size()));
                std::memcpy(buffer.data() + offset + sizeof(ISC_USHORT), texts[i].constData(),
                            static_cast<size_t>(texts[i].size()));
                break;
            default:
                throw Error(QStringLiteral("Unsupported value for parameter %1").arg(m_p->paramNames.value(int(i))));
            }
        }
    }
    metadata = std::move(meta);
    return buffer;
}

// Can be called again on the same object: an open cursor is closed first, and the bound values are
// used as they stand. A select leaves its rows to next(); anything else is complete on return,
// with at most one row waiting.
void Statement::execute()
{
    close();
    Attachment &att = m_transaction.attachment();
    if (isDataDefinition())
        att.forgetKept();
    Status st;
    try {
        Ref<IMessageMetadata> inMeta;
        QByteArray input = buildInput(inMeta);
        if (isSelect()) {
            m_cursor.reset(m_p->statement->openCursor(&st.w, m_transaction.handle(), inMeta.get(), input.data(),
                                                      m_p->outMeta.get(), 0));
            // Remembers which run of the transaction owns the cursor, so the destructor can tell
            // whether it is still open.
            m_cursorStart = m_transaction.starts();
            m_rowsAffected = 0;
        } else {
            // A RETURNING that found no row leaves every output NULL; the affected count tells.
            const bool returnsRow = !m_p->columns.empty();
            m_p->statement->execute(&st.w, m_transaction.handle(), inMeta.get(), input.data(),
                                    returnsRow ? m_p->outMeta.get() : nullptr,
                                    returnsRow ? m_p->outBuffer.data() : nullptr);
            m_rowsAffected = static_cast<int>(m_p->statement->getAffectedRecords(&st.w));
            // An UPDATE ... RETURNING that matches nothing counts 0, and next() gives false at
            // once. EXECUTE PROCEDURE is not in the changesRows group, so its row is delivered
            // whatever the count.
            if (returnsRow && (m_rowsAffected > 0 || !m_p->changesRows)) {
                decodeRow();
                m_rowPending = true;
            }
        }
    } catch (const FbException &e) {
        att.fail(e);
    }
}

bool Statement::next()
{
    if (m_rowPending) {
        // The one row of EXECUTE PROCEDURE or RETURNING, fetched by execute().
        m_rowPending = false;
        return true;
    }
    if (!m_cursor)
        return false;
    Status st;
    try {
        // At the end of the rows m_row is left alone, so it still holds the last row. The cursor
        // stays open until close(), another execute() or destruction.
        if (m_cursor->fetchNext(&st.w, m_p->outBuffer.data()) != IStatus::RESULT_OK)
            return false;
        decodeRow();
        return true;
    } catch (const FbException &e) {
        m_transaction.attachment().fail(e);
    }
}

void Statement::close()
{
    m_rowPending = false;
    if (!m_cursor)
        return;
    // Moved out first, so that m_cursor is empty even when closing fails and a second close() does
    // nothing.
    Ref<IResultSet> cursor = std::move(m_cursor);
    Status st;
    try {
        cursor->close(&st.w); // gives the interface back on success
        cursor.take();
    } catch (const FbException &e) {
        m_transaction.attachment().fail(e);
    }
}

// With duplicate names, as when a join selects two columns called ID, the first one wins; the
// others can be reached by index.
int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_p->columns[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Checks the index against the columns, not whether a row has been read, so next() must have
// returned true first.
QVariant Statement::value(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QStringLiteral("Column %1 out of range").arg(index));
    return packed::value(m_row, index);
}

QVariant Statement::value(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Column %1 not found").arg(name));
    return value(index);
}

// Packs the output buffer into m_row, column by column in select order. The next fetch overwrites
// that buffer, so the row has to be copied before then. The pointer p marks the end of what has
// been written.
void Statement::decodeRow()
{
    using namespace packed;
    const unsigned count = static_cast<unsigned>(m_p->columns.size());
    // Room for the longest row the columns can give (blobs get theirs as they come), cut back after.
    m_row.resize(m_p->rowRoom);
    char *p = m_row.data();
    const char *buffer = m_p->outBuffer.constData();
    for (unsigned i = 0; i < count; ++i) {
        const Prepared::Slot &slot = m_p->layout[i];
        const unsigned offset = slot.offset;
        if (get<ISC_SHORT>(m_p->outBuffer, slot.nullOffset) != 0) {
            p = putNull(p);
            continue;
        }
        const ColumnInfo &info = m_p->columns[i];
        switch (slot.type) {
        case SQL_TEXT: {
            const char *text = buffer + offset;
            qsizetype len = slot.length;
            // OCTETS data keeps its trailing 0x20 bytes, which may be part of the value. Other
            // text is trimmed: "AB   " gives "AB", and all blanks give an empty string, not NULL.
            if (slot.charset != kCharsetOctets) {
                while (len > 0 && text[len - 1] == ' ') // the CHAR padding
                    --len;
            }
            p = putString(p, slot.charset == kCharsetOctets ? packed::Bytes : packed::Text, text, len);
            break;
        }
        case SQL_VARYING: {
            const auto len = get<ISC_USHORT>(m_p->outBuffer, offset);
            const char *text = buffer + offset + sizeof(ISC_USHORT);
            p = putString(p, slot.charset == kCharsetOctets ? packed::Bytes : packed::Text, text, len);
            break;
        }
        case SQL_INT64: {
            const auto raw = get<ISC_INT64>(m_p->outBuffer, offset);
            // A NUMERIC(9,2) of 12.34 arrives as 1234 with scale -2. Without a scale, the declared
            // type picks the width; SHORT and LONG columns were only widened for the fetch, so
            // casting back loses nothing.
            if (info.scale < 0)
                p = putScaled(p, raw, info.scale);
            else if (info.sqlType == SQL_INT64)
                p = putInt64(p, raw);
            else
                p = putInt32(p, static_cast<std::int32_t>(raw));
            break;
        }
        case SQL_DOUBLE:
            p = putDouble(p, get<double>(m_p->outBuffer, offset));
            break;
        case SQL_TYPE_DATE:
            p = putDate(p, get<ISC_DATE>(m_p->outBuffer, offset));
            break;
        case SQL_TYPE_TIME:
            p = putTime(p, get<ISC_TIME>(m_p->outBuffer, offset));
            break;
        case SQL_TIMESTAMP: {
            const auto ts = get<ISC_TIMESTAMP>(m_p->outBuffer, offset);
            p = putTimestamp(p, ts.timestamp_date, ts.timestamp_time);
            break;
        }
        case SQL_BLOB: {
            const QByteArray data
                = readBlob(m_transaction.attachment(), m_transaction, get<ISC_QUAD>(m_p->outBuffer, offset));
            // Growing m_row may move its memory, so the position is kept as an index and turned
            // back into a pointer afterwards. Adding the blob's size keeps the room reserved for
            // the columns still to come.
            const qsizetype at = p - m_row.constData();
            m_row.resize(m_row.size() + data.size());
            p = putString(m_row.data() + at, info.subType == 1 ? packed::Text : packed::Bytes, data.constData(),
                          data.size());
            break;
        }
        case SQL_BOOLEAN:
            p = putBool(p, get<FB_BOOLEAN>(m_p->outBuffer, offset) != FB_FALSE);
            break;
        default:
            p = putNull(p); // SQL_NULL and types this program never uses
            break;
        }
    }
    m_row.resize(p - m_row.constData());
}

} // namespace fb
