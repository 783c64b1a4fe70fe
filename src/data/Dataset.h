#pragma once

#include "fb/Statement.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// How a dataset's values read on screen.
struct DisplayFormats
{
    QString dateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QString date = QStringLiteral("yyyy-MM-dd");
    QString time = QStringLiteral("hh:mm:ss");
    int numberDecimals = 0; // decimals shown for numbers
    bool thousandsGroups = true; // "1,234"
};

// Rows of one select statement held in memory, with the statements that write a row back.
//
// Statement parameters: ":COL" is the column's new value, ":OLD_COL" its value before the edit,
// "?COL" the master dataset's current value of COL; any other name is a parameter set with
// setParam(). Each post or delete commits at once. Reading commits too once all rows are fetched,
// unless the transaction was already running for somebody else.
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(fb::Transaction &transaction, QObject *parent = nullptr);
    ~Dataset() override;

    void setSelectSql(const QString &sql) { m_selectSql = sql; }
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setUpdateSql(const QString &sql) { m_updateSql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString &sql) { m_refreshSql = sql; }
    // The key column, filled from the generator (when one is named) before a new row is posted.
    void setKey(const QString &field, const QString &generator = {});
    void setBeforePost(std::function<void(Dataset &)> hook) { m_beforePost = std::move(hook); }
    // The detail follows the master: it reopens whenever the master's current row changes.
    void setMaster(Dataset *master);
    void setParam(const QString &name, const QVariant &value);

    void setDisplayFormats(const DisplayFormats &formats) { m_formats = formats; }
    const DisplayFormats &displayFormats() const { return m_formats; }
    // Insert, update and delete statements for a table whose columns are the selected ones.
    void setTableStatements(const QString &table, const QStringList &columns);

    fb::Transaction &transaction() const { return m_transaction; }
    Dataset *master() const { return m_master; }

    void open();
    void close();
    // Reopens and returns to the row with the same key (or the same position when it is gone).
    void reopen();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const fb::ColumnInfo &field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    int fieldIndex(const QString &name) const; // -1 when absent
    const QString &keyField() const { return m_keyField; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_current; }
    bool moveTo(int row);
    bool next() { return moveTo(m_current + 1); }
    bool prior() { return moveTo(m_current - 1); }
    bool first() { return moveTo(0); }
    bool last() { return moveTo(rowCount() - 1); }
    // Moves to the first row whose field equals the value; stays put when none does.
    bool locate(const QString &field, const QVariant &value);

    // The current row's value (the edit buffer while editing or inserting).
    QVariant value(const QString &field) const;
    QVariant value(int row, int field) const;
    void setValue(const QString &field, const QVariant &value);

    void append();
    void edit();
    // Writes the edit back and commits. On a database error the transaction is rolled back, the
    // dataset stays in its edit state with the values entered, and the error propagates.
    void post();
    void cancel();
    // Deletes the current row and commits.
    void remove();
    // Reads the current row again; a row that no longer qualifies drops out.
    void refreshRow();

    // While disabled, moves are not announced: views and details are not updated. A detail whose
    // master moved meanwhile reopens when enabled again (its errors then reach the caller).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    // Each change of the rows is announced before it is made and after it is made.
    void aboutToReset();
    void opened();
    void closed();
    void currentChanged(int row);
    void stateChanged(Dataset::State state);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    using Row = std::vector<QVariant>;

    void bindParameters(fb::Statement &statement, const Row *newValues, const Row *oldValues) const;
    QVariant fieldValue(const Row &row, const QString &field) const;
    void setCurrent(int row);
    void dropCurrentRow();
    void announceCurrent();
    void setState(State state);
    void masterMoved();
    qint64 nextGeneratorValue();

    fb::Transaction &m_transaction;
    QString m_selectSql, m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    QString m_keyField, m_generator;
    std::function<void(Dataset &)> m_beforePost;
    Dataset *m_master = nullptr;
    QHash<QString, QVariant> m_params;
    DisplayFormats m_formats;

    std::vector<fb::ColumnInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    std::vector<Row> m_rows;
    Row m_buffer;
    int m_current = -1;
    State m_state = State::Inactive;
    int m_disabled = 0;
    bool m_movedWhileDisabled = false;
    bool m_masterMovedWhileDisabled = false;
};
