#include "Dataset.h"

#include <optional>

namespace {

// Runs work in the transaction; finishes the transaction only when this call started it.
template <typename Work>
void inTransaction(fb::Transaction &tr, Work &&work)
{
    const bool own = !tr.active();
    if (own)
        tr.start();
    try {
        work();
        if (own)
            tr.commit();
    } catch (...) {
        if (own && tr.active()) {
            try {
                tr.rollback();
            } catch (const fb::Error &) {
                // The original error says more.
            }
        }
        throw;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

} // namespace

Dataset::Dataset(fb::Transaction &transaction, QObject *parent)
    : QObject(parent)
    , m_transaction(transaction)
{
}

Dataset::~Dataset() = default;

void Dataset::setKey(const QString &field, const QString &generator)
{
    m_keyField = field.toUpper();
    m_generator = generator;
}

void Dataset::setTableStatements(const QString &table, const QStringList &columns)
{
    QStringList values, assignments;
    for (const QString &c : columns) {
        values << QLatin1Char(':') + c;
        if (c.compare(m_keyField, Qt::CaseInsensitive) != 0)
            assignments << c + QStringLiteral(" = :") + c;
    }
    const QString where = QStringLiteral(" WHERE %1 = :OLD_%1").arg(m_keyField);
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), values.join(", "));
    m_updateSql = QStringLiteral("UPDATE %1 SET %2").arg(table, assignments.join(", ")) + where;
    m_deleteSql = QStringLiteral("DELETE FROM %1").arg(table) + where;
}

void Dataset::setMaster(Dataset *master)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (m_master) {
        connect(m_master, &Dataset::currentChanged, this, &Dataset::masterMoved);
        connect(m_master, &Dataset::closed, this, &Dataset::close);
    }
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

void Dataset::masterMoved()
{
    if (!isOpen())
        return;
    if (m_disabled > 0) {
        m_masterMovedWhileDisabled = true;
        return;
    }
    try {
        open();
    } catch (const fb::Error &) {
        // Rows of another customer must not stay on show.
        close();
    }
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

QVariant Dataset::fieldValue(const Row &row, const QString &field) const
{
    const int i = fieldIndex(field);
    return i >= 0 && static_cast<size_t>(i) < row.size() ? row[static_cast<size_t>(i)] : QVariant();
}

void Dataset::bindParameters(fb::Statement &statement, const Row *newValues, const Row *oldValues) const
{
    for (const QString &name : statement.parameterNames()) {
        QVariant v;
        if (name.startsWith(QLatin1Char('?'))) {
            if (m_master && m_master->currentRow() >= 0)
                v = m_master->value(name.mid(1));
        } else if (m_params.contains(name)) {
            v = m_params.value(name);
        } else if (oldValues && name.startsWith(QLatin1String("OLD_")) && fieldIndex(name.mid(4)) >= 0) {
            v = fieldValue(*oldValues, name.mid(4));
        } else if (newValues && fieldIndex(name) >= 0) {
            v = fieldValue(*newValues, name);
        } else {
            throw fb::Error(QStringLiteral("No value for parameter %1").arg(name));
        }
        statement.bind(name, v);
    }
}

void Dataset::open()
{
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    std::vector<Row> rows;
    std::vector<fb::ColumnInfo> fields;
    inTransaction(m_transaction, [&] {
        fb::Statement st(m_transaction, m_selectSql);
        bindParameters(st, nullptr, nullptr);
        st.execute();
        for (int i = 0; i < st.columnCount(); ++i)
            fields.push_back(st.column(i));
        while (st.next())
            rows.push_back(st.takeRow());
        st.close();
    });
    emit aboutToReset();
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_fieldIndex.insert(m_fields[static_cast<size_t>(i)].name.toUpper(), i);
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : 0;
    setState(State::Browse);
    emit opened();
    announceCurrent();
}

void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    setState(State::Inactive);
    emit closed();
}

void Dataset::reopen()
{
    const QVariant key = !m_keyField.isEmpty() && m_current >= 0 ? value(m_keyField) : QVariant();
    const int position = m_current;
    disableControls();
    try {
        open();
        if ((!key.isValid() || !locate(m_keyField, key)) && position >= 0)
            setCurrent(std::min(position, rowCount() - 1));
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
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    setCurrent(row);
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0 || m_state == State::Inactive)
        return false;
    for (int r = 0; r < rowCount(); ++r) {
        if (sameValue(m_rows[static_cast<size_t>(r)][static_cast<size_t>(f)], value)) {
            setCurrent(r);
            return true;
        }
    }
    return false;
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    announceCurrent();
}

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
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    if (m_masterMovedWhileDisabled) {
        m_masterMovedWhileDisabled = false;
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

QVariant Dataset::value(const QString &field) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return fieldValue(m_buffer, field);
    if (m_current < 0)
        return {};
    return fieldValue(m_rows[static_cast<size_t>(m_current)], field);
}

QVariant Dataset::value(int row, int field) const
{
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(field)];
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw fb::Error(QStringLiteral("Dataset is not in edit mode"));
    const int i = fieldIndex(field);
    if (i < 0)
        throw fb::Error(QStringLiteral("Field %1 not found").arg(field));
    m_buffer[static_cast<size_t>(i)] = value;
}

void Dataset::append()
{
    if (m_state == State::Inactive)
        throw fb::Error(QStringLiteral("Dataset is not open"));
    if (m_state != State::Browse)
        post();
    m_buffer.assign(m_fields.size(), QVariant());
    setState(State::Insert);
}

void Dataset::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0)
        throw fb::Error(QStringLiteral("No row to edit"));
    m_buffer = m_rows[static_cast<size_t>(m_current)];
    setState(State::Edit);
}

qint64 Dataset::nextGeneratorValue()
{
    qint64 value = 0;
    inTransaction(m_transaction, [&] {
        fb::Statement st(m_transaction, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(m_generator));
        st.execute();
        st.next();
        value = st.value(0).toLongLong();
    });
    return value;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    if (inserting && !m_generator.isEmpty() && fieldValue(m_buffer, m_keyField).isNull())
        setValue(m_keyField, nextGeneratorValue());
    if (m_beforePost)
        m_beforePost(*this);
    const Row *old = inserting ? nullptr : &m_rows[static_cast<size_t>(m_current)];
    inTransaction(m_transaction, [&] {
        fb::Statement st(m_transaction, inserting ? m_insertSql : m_updateSql);
        bindParameters(st, &m_buffer, old);
        st.execute();
    });
    if (inserting) {
        emit rowAboutToBeInserted(rowCount());
        m_rows.push_back(std::move(m_buffer));
        m_buffer.clear();
        setState(State::Browse);
        emit rowInserted(rowCount() - 1);
        setCurrent(rowCount() - 1);
    } else {
        m_rows[static_cast<size_t>(m_current)] = std::move(m_buffer);
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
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
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw fb::Error(QStringLiteral("No row to delete"));
    const Row &old = m_rows[static_cast<size_t>(m_current)];
    inTransaction(m_transaction, [&] {
        fb::Statement st(m_transaction, m_deleteSql);
        bindParameters(st, nullptr, &old);
        st.execute();
    });
    dropCurrentRow();
}

void Dataset::refreshRow()
{
    if (m_state != State::Browse || m_current < 0)
        return;
    const Row &old = m_rows[static_cast<size_t>(m_current)];
    std::optional<Row> fresh;
    inTransaction(m_transaction, [&] {
        fb::Statement st(m_transaction, m_refreshSql);
        bindParameters(st, nullptr, &old);
        st.execute();
        if (st.next())
            fresh = st.takeRow();
        st.close();
    });
    if (fresh) {
        m_rows[static_cast<size_t>(m_current)] = std::move(*fresh);
        emit rowChanged(m_current);
        announceCurrent();
        return;
    }
    dropCurrentRow();
}

void Dataset::dropCurrentRow()
{
    const int removed = m_current;
    emit rowAboutToBeRemoved(removed);
    m_rows.erase(m_rows.begin() + removed);
    emit rowRemoved(removed);
    // The row that took its place, or the one before when it was the last: never a stale row.
    m_current = std::min(removed, rowCount() - 1);
    announceCurrent();
}
