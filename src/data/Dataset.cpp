/*
 * Runs a select, keeps its rows packed in memory and turns edits of the current row into SQL.
 * open() reads a first chunk, then a zero-interval timer drives fetchChunk() between events until
 * endFetch() drops the statement. append() and edit() fill one buffer, setValue() changes it, and
 * post() binds it by parameter name, writes it and reads the row back. The rows in memory change
 * in a callback run after the commit, which compares m_generation first, since its row number
 * means nothing once the rows were replaced. Details hang on their master's currentChanged signal,
 * and their pending edits are posted before the master moves.
 */
#include "Dataset.h"

#include "Currency.h"
#include "fb/PackedRow.h"

#include <QElapsedTimer>

using core::AppError;
using core::Currency;

namespace data {

namespace {

// Rows fetched before a dataset first shows, and the time a later chunk may hold the event loop.
constexpr int kFirstRows = 200;
constexpr int kChunkMs = 25;

// Floating-point values are left out, so sameValue() compares them by the general QVariant rule
// and not as Currency.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Currency>();
    }
}

Currency asCurrency(const QVariant &v)
{
    return v.typeId() == qMetaTypeId<Currency>() ? v.value<Currency>() : Currency::fromWhole(v.toLongLong());
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null equals only another null, so a field set from null to 0 or to an empty string counts
    // as changed.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // A whole 5 typed in equals a stored Currency of 5: a difference in type alone must not make
    // an update write the column.
    if (isNumeric(a) && isNumeric(b))
        return asCurrency(a) == asCurrency(b);
    // One string is enough to compare as text, so "12" finds an integer key of 12.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// Gives the values, in field order, the same packed form as fetched rows, so the result can go
// into the row store or be read as an old row.
QByteArray pack(const std::vector<QVariant> &values)
{
    QByteArray row;
    for (const QVariant &v : values)
        fb::packed::appendValue(row, v);
    return row;
}

} // namespace

RowGone::RowGone()
    : AppError(fb::rowGoneText())
{
}

// Exists only while the select may still have rows; a null m_fetch means that nothing more will
// arrive.
struct Dataset::Fetch
{
    std::unique_ptr<fb::Statement> statement;
    // True when open() started the transaction: endFetch() then ends it too. Otherwise it is left
    // running for whoever started it.
    bool ownTransaction = false;
};

Field fieldOf(const fb::ColumnInfo &column)
{
    Field f;
    f.name = column.name;
    f.length = column.length;
    f.lengthInBytes = column.lengthInBytes;
    switch (column.sqlType) {
    case 500: // SQL_SHORT
    case 496: // SQL_LONG
    case 580: // SQL_INT64
        // The column reports decimals as a negative scale: -2 becomes a Numeric field with scale
        // 2, and 0 an Integer.
        f.kind = column.scale < 0 ? FieldKind::Numeric : FieldKind::Integer;
        f.scale = -column.scale;
        break;
    case 482: // SQL_FLOAT
    case 480: // SQL_DOUBLE
    case 530: // SQL_D_FLOAT
        f.kind = FieldKind::Float;
        break;
    case 570: // SQL_TYPE_DATE
        f.kind = FieldKind::Date;
        break;
    case 560: // SQL_TYPE_TIME
        f.kind = FieldKind::Time;
        break;
    case 510: // SQL_TIMESTAMP
        f.kind = FieldKind::Timestamp;
        break;
    case 520: // SQL_BLOB
        f.kind = column.subType == 1 ? FieldKind::Text : FieldKind::Binary;
        f.length = 0;
        break;
    case 32764: // SQL_BOOLEAN
        f.kind = FieldKind::Boolean;
        break;
    default: // SQL_TEXT, SQL_VARYING (octets are binary)
        f.kind = column.subType == 1 && column.sqlType != 452 && column.sqlType != 448 ? FieldKind::Binary
                                                                                       : FieldKind::Text;
        break;
    }
    return f;
}

Dataset::Dataset(fb::Transaction &transaction, QObject *parent)
    : QObject(parent)
    , m_transaction(transaction)
{
    // Single shot with no delay: it fires once the event loop is free, and continueFetch() starts
    // it again for the next chunk.
    m_fetchTimer.setSingleShot(true);
    m_fetchTimer.setInterval(0);
    connect(&m_fetchTimer, &QTimer::timeout, this, &Dataset::continueFetch);
}

Dataset::~Dataset()
{
    if (m_fetch)
        endFetch(true);
    setMaster(nullptr);
    // The pointer is cleared directly because setMaster(nullptr) on a detail would erase it from
    // m_details during this loop.
    for (Dataset *d : m_details)
        d->m_master = nullptr;
}

// Call before setTableStatements(), which builds the delete statement from the key name held at
// that moment.
void Dataset::setKey(const QString &field, const QString &generator)
{
    m_keyField = field.toUpper();
    m_generator = generator;
}

void Dataset::setTableStatements(const QString &table, const QStringList &columns)
{
    m_table = table;
    m_tableColumns = columns;
    m_insertSql.clear();
    m_updateSql.clear(); // made at each post, of the columns changed
    // With table T and key ID this is "DELETE FROM T WHERE ID = :OLD_ID"; bindParameters() fills
    // OLD_ID from the stored row.
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table, m_keyField);
}

QString Dataset::insertStatement() const
{
    if (m_table.isEmpty())
        return m_insertSql;
    QStringList columns, values;
    for (const QString &c : m_tableColumns) {
        const int i = fieldIndex(c);
        // A table column that the select does not return has no buffer slot and is left out, like
        // one that was not set.
        if (i >= 0 && m_assigned[static_cast<size_t>(i)]) {
            columns << c;
            values << QLatin1Char(':') + c;
        }
    }
    // With no column to name, a column list would be empty and not valid SQL.
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, columns.join(", "), values.join(", "));
}

bool Dataset::isChanged(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0 || (m_state != State::Edit && m_state != State::Insert))
        return false;
    const auto at = static_cast<size_t>(i);
    if (!m_assigned[at])
        return false;
    // During an insert any field that was set counts, even one set to null. During an edit the
    // buffer is compared with the stored row, so a value changed from 5 to 6 and back to 5 is not
    // written.
    return m_state == State::Insert || !sameValue(m_buffer[at], m_rows.value(m_current, i));
}

// Empty when no column changed: there is nothing to write.
QString Dataset::updateStatement() const
{
    if (m_table.isEmpty())
        return m_updateSql;
    QStringList assignments;
    // The key is never assigned, and the WHERE takes its value from before the edit, so an update
    // cannot renumber a row.
    for (const QString &c : m_tableColumns)
        if (c.compare(m_keyField, Qt::CaseInsensitive) != 0 && isChanged(c))
            assignments << c + QStringLiteral(" = :") + c;
    if (assignments.isEmpty())
        return {};
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(m_table, assignments.join(", "), m_keyField);
}

void Dataset::setMaster(Dataset *master)
{
    if (m_master) {
        disconnect(m_master, nullptr, this, nullptr);
        // The master keeps plain pointers, so a detail has to leave the list when it changes
        // master or is destroyed.
        std::erase(m_master->m_details, this);
    }
    m_master = master;
    if (m_master) {
        m_master->m_details.push_back(this);
        connect(m_master, &Dataset::currentChanged, this, &Dataset::masterMoved);
        // A master that closes, also because its open failed, takes its details with it.
        connect(m_master, &Dataset::closed, this, &Dataset::close);
    }
}

// Takes effect at the next statement bound, so an open dataset keeps its rows until it is opened
// again.
void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

void Dataset::masterMoved()
{
    m_masterOverride.clear();
    if (!isOpen())
        return;
    if (m_disabled > 0) {
        // However many moves come while disabled, enableControls() reopens once, for the row the
        // master ends on.
        m_masterMovedWhileDisabled = true;
        return;
    }
    try {
        open();
    } catch (const AppError &) {
        // Rows of another master row must not stay on show.
        close();
    }
}

// A failed post throws out of here, so the caller stops before it leaves the master row that the
// edit belongs to.
void Dataset::postDetailEdits()
{
    for (Dataset *d : m_details)
        if (d->state() == State::Edit || d->state() == State::Insert)
            d->post();
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

// Each name is looked up in a fixed order: master value, setParam() value, OLD_ column, new column
// value. A setParam() name equal to a column therefore hides the column's new value. Passing null
// for newValues or oldRow rules out that kind of name, and a name nobody supplies throws.
void Dataset::bindParameters(fb::Statement &statement, const Values *newValues, const QByteArrayView *oldRow) const
{
    for (const QString &name : statement.parameterNames()) {
        // Stays null when a "?" name has neither an override nor a master row; a detail select
        // comparing with = then finds no rows.
        QVariant v;
        if (name.startsWith(QLatin1Char('?'))) {
            const QString masterField = name.mid(1);
            if (m_masterOverride.contains(masterField))
                v = m_masterOverride.value(masterField);
            else if (m_master && m_master->currentRow() >= 0)
                v = m_master->value(masterField);
        } else if (m_params.contains(name)) {
            v = m_params.value(name);
        } else if (oldRow && name.startsWith(QLatin1String("OLD_")) && fieldIndex(name.mid(4)) >= 0) {
            // For OLD_ID, mid(4) leaves ID, which is read from the packed row as it was before the
            // write.
            v = fb::packed::value(*oldRow, fieldIndex(name.mid(4)));
        } else if (newValues && fieldIndex(name) >= 0) {
            v = (*newValues)[static_cast<size_t>(fieldIndex(name))];
        } else {
            throw fb::Error(QStringLiteral("No value for parameter %1").arg(name));
        }
        statement.bind(name, v);
    }
}

void Dataset::open()
{
    // Comes first: if a detail's edit cannot be saved, the open stops with the present rows
    // untouched. This dataset's own edit is dropped instead, just below.
    postDetailEdits();
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    // Has to precede the active() test below: it ends a transaction that the previous open
    // started, so this open can start its own.
    if (m_fetch)
        endFetch(true);
    // The old rows go before the new ones come, into the same memory: a list is never held twice.
    emit aboutToReset();
    m_rows.clear();
    m_current = -1;
    ++m_generation;

    auto fetch = std::make_unique<Fetch>();
    // Read before start(), since afterwards the transaction is active either way.
    fetch->ownTransaction = !m_transaction.active();
    try {
        if (fetch->ownTransaction)
            m_transaction.start();
        fetch->statement = std::make_unique<fb::Statement>(m_transaction, m_selectSql);
        bindParameters(*fetch->statement, nullptr, nullptr);
        fetch->statement->execute();
    } catch (...) {
        // The statement goes before the transaction it ran in is ended; endFetch() keeps the same
        // order.
        fetch->statement.reset();
        if (fetch->ownTransaction && m_transaction.active()) {
            try {
                m_transaction.rollback();
            } catch (const fb::Error &) {
                // The error that stopped the open says more.
            }
        }
        m_rows.release();
        setState(State::Inactive);
        emit closed();
        throw;
    }
    std::vector<Field> fields;
    for (int i = 0; i < fetch->statement->columnCount(); ++i)
        fields.push_back(fieldOf(fetch->statement->column(i)));
    // A reopen keeps what was set on the fields (titles, formats) by name.
    for (Field &f : fields) {
        // m_fieldIndex and m_fields still describe the previous open here, so this loop must run
        // before both are replaced.
        const int old = fieldIndex(f.name);
        if (old >= 0) {
            const Field &was = m_fields[static_cast<size_t>(old)];
            f.title = was.title;
            f.displayFormat = was.displayFormat;
            f.width = was.width;
            f.visible = was.visible;
            f.alignment = was.alignment;
        }
    }
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_fieldIndex.insert(m_fields[static_cast<size_t>(i)].name.toUpper(), i);
    m_fetch = std::move(fetch);
    try {
        // Not announced row by row, since aboutToReset() and opened() frame the whole change. A
        // select of 150 rows ends inside this call, so fetchFinished() is emitted before opened();
        // one of exactly 200 rows still needs another chunk to find its end.
        fetchChunk(kFirstRows, -1, false);
    } catch (...) {
        endFetch(false);
        m_rows.release();
        setState(State::Inactive);
        emit closed();
        throw;
    }
    m_current = m_rows.empty() ? -1 : 0;
    setState(State::Browse);
    emit opened();
    // Comes after the state is Browse, because details reopen on this signal and read their "?"
    // values from the current row.
    announceCurrent();
    scheduleFetch();
}

void Dataset::openFor(const QVariantHash &masterValues)
{
    m_masterOverride.clear();
    for (auto it = masterValues.begin(); it != masterValues.end(); ++it)
        m_masterOverride.insert(it.key().toUpper(), it.value());
    open();
}

// Reads up to maxRows rows (or for budgetMs, when not negative), announcing them unless the dataset
// is being reset anyway. True when the select has no more rows.
bool Dataset::fetchChunk(int maxRows, int budgetMs, bool announce)
{
    fb::Statement &st = *m_fetch->statement;
    // rowCount() leaves out m_arriving: with 200 rows shown and 50 just appended, the store holds
    // 250 and rowCount() still says 200.
    const int first = rowCount();
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    // The rows go straight into the store, but count only once announced; a failed chunk leaves none.
    try {
        while (m_arriving < maxRows) {
            if (!st.next()) {
                finished = true;
                break;
            }
            m_rows.append(st.packedRow());
            ++m_arriving;
            // The clock is read once per 64 rows to keep the loop cheap, so a timed chunk reads at
            // least 64 rows unless the select ends first.
            if (budgetMs >= 0 && (m_arriving & 63) == 0 && clock.elapsed() >= budgetMs)
                break;
        }
    } catch (...) {
        m_rows.truncate(first);
        m_arriving = 0;
        throw;
    }
    if (m_arriving > 0) {
        // With 200 rows before and 50 arrived, rows 200 to 249 are announced.
        const int last = first + m_arriving - 1;
        if (announce)
            emit rowsAboutToBeInserted(first, last);
        // This makes the new rows count, so it must sit between the two signals: listeners see the
        // old count in the first and the new one in the second.
        m_arriving = 0;
        if (announce)
            emit rowsInserted(first, last);
    }
    if (finished)
        endFetch(true);
    return finished;
}

void Dataset::scheduleFetch()
{
    if (m_fetch)
        m_fetchTimer.start();
}

void Dataset::continueFetch()
{
    if (!m_fetch)
        return;
    try {
        // Only the time limits this chunk; the next is scheduled only while rows remain.
        if (!fetchChunk(std::numeric_limits<int>::max(), kChunkMs))
            scheduleFetch();
    } catch (const AppError &e) {
        // Nobody waits for this chunk: the rows so far stay, and whoever shows them is told.
        endFetch(false);
        emit fetchFailed(e.message());
    }
}

void Dataset::fetchAll()
{
    try {
        while (m_fetch)
            fetchChunk(std::numeric_limits<int>::max(), -1);
    } catch (...) {
        // Clears m_fetch, so after a failure the dataset counts as fully fetched, with the rows of
        // the earlier chunks.
        endFetch(false);
        throw;
    }
}

void Dataset::endFetch(bool commit)
{
    if (!m_fetch)
        return;
    m_fetchTimer.stop();
    m_rows.trim();
    // m_fetch is emptied before the commit and the signal, so code run by either sees that
    // fetching is over and a nested call returns at once.
    std::unique_ptr<Fetch> fetch = std::move(m_fetch);
    fetch->statement.reset();
    if (fetch->ownTransaction && m_transaction.active()) {
        try {
            if (commit)
                m_transaction.commit();
            else
                m_transaction.rollback();
        } catch (const fb::Error &) {
            // Only a read ends here; a lost connection is reported by the attachment.
        }
    }
    // Emitted after a failed fetch as well, so it means that no more rows will come, not that all
    // were read.
    emit fetchFinished();
}

void Dataset::close()
{
    if (m_fetch)
        endFetch(true);
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_rows.release();
    m_buffer.clear();
    m_current = -1;
    // A post or delete still waiting for an outer commit then finds its rows gone and leaves the
    // store alone.
    ++m_generation;
    setState(State::Inactive);
    emit closed();
}

void Dataset::reopen()
{
    // Read before open() clears the rows; while editing, this is the key in the buffer.
    const QVariant key = !m_keyField.isEmpty() && m_current >= 0 ? value(m_keyField) : QVariant();
    const int position = m_current;
    // Holds back the announcement of row 0 that open() makes, so details reopen once, for the row
    // finally chosen.
    disableControls();
    try {
        open();
        int row = key.isValid() ? findRow(m_keyField, key) : -1;
        if (row < 0 && position >= 0) {
            // Matters mostly without a usable key, as a failed key search has already read
            // everything. At position 350 with 200 rows loaded it asks for 151 more, just enough
            // for row 350 to exist.
            while (m_fetch && rowCount() <= position)
                fetchChunk(position + 1 - rowCount(), -1);
            // With 10 rows left, position 350 becomes row 9; an empty list gives -1 and no move.
            row = std::min(position, rowCount() - 1);
        }
        if (row >= 0)
            setCurrent(row);
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

bool Dataset::moveTo(int row)
{
    if (m_state == State::Inactive || row < 0 || row >= rowCount())
        return false;
    // Leaving a row saves its edit, and an error here or in the details' posts propagates before
    // the current row changes.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (row != m_current)
        postDetailEdits();
    setCurrent(row);
    return true;
}

bool Dataset::last()
{
    // The last row is known only when the select is exhausted.
    fetchAll();
    return moveTo(rowCount() - 1);
}

int Dataset::findRow(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0 || m_state == State::Inactive)
        return -1;
    int r = 0;
    for (;;) {
        // r is kept across chunks, so rows already compared are not compared again.
        for (; r < rowCount(); ++r)
            if (sameValue(m_rows.value(r, f), value))
                return r;
        if (!m_fetch)
            return -1;
        try {
            fetchChunk(1000, -1);
        } catch (...) {
            endFetch(false);
            throw;
        }
    }
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int row = findRow(field, value);
    return row >= 0 && moveTo(row);
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    announceCurrent();
}

// Separate from setCurrent() because the row behind an unchanged number can be a different one, or
// have new values, and details must still follow.
void Dataset::announceCurrent()
{
    if (m_disabled > 0) {
        m_movedWhileDisabled = true;
        return;
    }
    emit currentChanged(m_current);
}

void Dataset::disableControls()
{
    ++m_disabled;
}

void Dataset::enableControls()
{
    // Calls nest: only the one that brings the count to 0 goes on, and a surplus call does
    // nothing.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    if (m_masterMovedWhileDisabled) {
        m_masterMovedWhileDisabled = false;
        // The reopen below announces the current row, so the plain move must not be announced a
        // second time.
        m_movedWhileDisabled = false;
        if (isOpen())
            open(); // announces the move itself
        return;
    }
    if (m_movedWhileDisabled) {
        m_movedWhileDisabled = false;
        emit currentChanged(m_current);
    }
}

void Dataset::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Call only in Edit or Insert: in the other states the buffer is empty and has no slot for a known
// field.
QVariant Dataset::bufferValue(const QString &field) const
{
    const int i = fieldIndex(field);
    return i >= 0 ? m_buffer[static_cast<size_t>(i)] : QVariant();
}

QVariant Dataset::value(const QString &field) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return bufferValue(field);
    const int i = fieldIndex(field);
    if (m_current < 0 || i < 0)
        return {};
    return m_rows.value(m_current, i);
}

QVariant Dataset::value(int row, int field) const
{
    return m_rows.value(row, field);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw fb::Error(QStringLiteral("Dataset is not in edit mode"));
    const int i = fieldIndex(field);
    if (i < 0)
        throw fb::Error(QStringLiteral("Field %1 not found").arg(field));
    m_buffer[static_cast<size_t>(i)] = value;
    // Marked even when the value is the same, which puts the column in an insert; for an edit
    // isChanged() still compares.
    m_assigned[static_cast<size_t>(i)] = true;
    emit valueChanged(m_fields[static_cast<size_t>(i)].name);
}

void Dataset::append()
{
    if (m_state == State::Inactive)
        throw fb::Error(QStringLiteral("Dataset is not open"));
    if (m_state != State::Browse)
        post();
    // m_current stays where it was, so cancelling the insert returns to that row.
    m_buffer.assign(m_fields.size(), QVariant());
    m_assigned.assign(m_fields.size(), false);
    setState(State::Insert);
}

void Dataset::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0)
        throw fb::Error(QStringLiteral("No row to edit"));
    m_buffer.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_buffer.push_back(m_rows.value(m_current, i));
    // The values copied from the row do not count as set, so posting straight after edit() has no
    // column to write.
    m_assigned.assign(m_fields.size(), false);
    setState(State::Edit);
}

// Generators work outside transaction control: a number drawn for an insert that is rolled back is
// not given out again.
qint64 Dataset::nextGeneratorValue()
{
    fb::JoiningScope scope(m_transaction);
    fb::Statement st(m_transaction, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(m_generator));
    st.execute();
    st.next();
    const qint64 value = st.value(0).toLongLong();
    st.close();
    scope.commit();
    return value;
}

// The row as stored after a write, read in the writing transaction; nullopt when it no longer
// qualifies for this dataset. Without a refresh statement, the values as written.
std::optional<QByteArray> Dataset::readStored(const Values &values)
{
    const QByteArray written = pack(values);
    if (m_refreshSql.isEmpty())
        return written;
    fb::Statement st(m_transaction, m_refreshSql);
    // The values just written serve as both new and old row, so a refresh statement may name the
    // key as :ID or :OLD_ID, and a new row is found as well.
    const QByteArrayView old(written);
    bindParameters(st, &values, &old);
    st.execute();
    if (!st.next())
        return std::nullopt;
    QByteArray stored = st.packedRow();
    st.close();
    return stored;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Ends the fetch, and with it a transaction that open() started, so the write does not run
    // inside the read. A new row also goes after the last one, which must be loaded by then.
    fetchAll();
    const bool inserting = m_state == State::Insert;
    // The number goes into the buffer, so posting again after an error finds the key filled and
    // draws no second one.
    if (inserting && !m_generator.isEmpty() && bufferValue(m_keyField).isNull())
        setValue(m_keyField, nextGeneratorValue());
    // Runs before the SQL is built, so fields the hook sets are written too.
    if (m_beforePost)
        m_beforePost(*this);

    const int row = m_current;
    // The bytes are held here because oldRow is only a view of them and is used until the
    // statement is bound.
    const QByteArray old = inserting ? QByteArray() : m_rows.row(row);
    const QByteArrayView oldRow(old);
    const QString sql = inserting ? insertStatement() : updateStatement();
    std::optional<QByteArray> stored;
    try {
        fb::JoiningScope scope(m_transaction);
        // An edit that changed nothing skips the write and the after-write hook, yet the row is
        // still read again below.
        if (!sql.isEmpty()) {
            fb::Statement st(m_transaction, sql);
            bindParameters(st, &m_buffer, inserting ? nullptr : &oldRow);
            st.execute();
            if (!inserting && st.rowsAffected() == 0)
                throw RowGone();
        }
        stored = readStored(m_buffer);
        if (m_afterWrite && !sql.isEmpty())
            m_afterWrite(m_transaction);
        scope.commit();
    } catch (const fb::Error &e) {
        // The RowGone thrown above is no fb::Error and passes by this handler; here the database's
        // own report of a missing row becomes the same type. Buffer and state are untouched on
        // each of these paths.
        if (e.isRowGone())
            throw RowGone();
        throw;
    }
    // A new row that the refresh statement does not find is still shown, with the values as
    // entered.
    const QByteArray written = stored ? *stored : pack(m_buffer);
    m_buffer.clear();
    setState(State::Browse);
    // The rows in memory change once the database has: at once here, or when the caller commits.
    m_transaction.afterCommit([this, generation = m_generation, row, inserting, stored, written] {
        if (generation != m_generation)
            return;
        if (inserting) {
            const int at = rowCount();
            emit rowsAboutToBeInserted(at, at);
            m_rows.append(written);
            emit rowsInserted(at, at);
            setCurrent(at);
        } else if (stored) {
            m_rows.replace(row, *stored);
            emit rowChanged(row);
        } else {
            removeRow(row); // no longer one of this dataset's rows
        }
    });
}

void Dataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    setState(State::Browse);
}

void Dataset::remove()
{
    // The new row exists only in the buffer, so dropping it is the whole deletion; the current row
    // stays.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw fb::Error(QStringLiteral("No row to delete"));
    fetchAll();
    const int row = m_current;
    const QByteArray oldBytes = m_rows.row(row);
    const QByteArrayView old(oldBytes);
    try {
        fb::JoiningScope scope(m_transaction);
        fb::Statement st(m_transaction, m_deleteSql);
        // Without new values, a delete statement can name columns only as :OLD_COL.
        bindParameters(st, nullptr, &old);
        st.execute();
        if (st.rowsAffected() == 0)
            throw RowGone();
        if (m_afterWrite)
            m_afterWrite(m_transaction);
        scope.commit();
    } catch (const fb::Error &e) {
        if (e.isRowGone())
            throw RowGone();
        throw;
    }
    m_transaction.afterCommit([this, generation = m_generation, row] {
        if (generation == m_generation)
            removeRow(row);
    });
}

void Dataset::refreshRow()
{
    // Skipped while editing or inserting, so the buffer keeps matching the row it was copied from.
    if (m_state != State::Browse || m_current < 0)
        return;
    const int row = m_current;
    const QByteArray oldBytes = m_rows.row(row);
    const QByteArrayView old(oldBytes);
    std::optional<QByteArray> fresh;
    {
        fb::JoiningScope scope(m_transaction);
        fb::Statement st(m_transaction, m_refreshSql);
        // Unlike readStored(), this passes only the old row: the refresh statement must use
        // :OLD_ID here, as a bare :ID would throw unless set with setParam().
        bindParameters(st, nullptr, &old);
        st.execute();
        if (st.next())
            fresh = st.packedRow();
        st.close();
        scope.commit();
    }
    if (fresh) {
        m_rows.replace(row, *fresh);
        emit rowChanged(row);
        // The row number is the same, but details may depend on values that changed.
        announceCurrent();
        return;
    }
    removeRow(row);
}

void Dataset::removeRow(int row)
{
    emit rowAboutToBeRemoved(row);
    m_rows.erase(row);
    // Later rows have moved up by one, so a change still waiting with the earlier generation must
    // not use its row number.
    ++m_generation;
    emit rowRemoved(row);
    // With row 5 current, removing row 3 makes it row 4: the same data, so nothing is announced.
    // Removing current row 9 of 10 moves to row 8, and removing the only row gives -1.
    if (row < m_current) {
        --m_current;
    } else if (row == m_current) {
        // The row that took its place, or the one before when it was the last: never a stale row.
        m_current = std::min(row, rowCount() - 1);
        announceCurrent();
    }
}

} // namespace data
