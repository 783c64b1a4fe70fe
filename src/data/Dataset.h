#pragma once

#include "Field.h"
#include "RowStore.h"
#include "fb/Statement.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// How a dataset's values read on screen, per kind of field (a field's own format goes first).
// Number formats are of the "#,##0.00" kind: "," groups thousands, each "0" or "#" after the point
// is a decimal ("0" always shown, "#" only when not zero); "," alone means thousands and no decimals.
struct DisplayFormats
{
    QString dateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QString date = QStringLiteral("yyyy-MM-dd");
    QString time = QStringLiteral("hh:mm:ss");
    QString number = QStringLiteral(","); // NUMERIC and floating-point fields; integers show plainly
    QString editNumber; // empty: every decimal the column keeps
};

// A row to be written or deleted was deleted by somebody else meanwhile: nothing was written.
class RowGone : public core::AppError
{
public:
    RowGone();
};

// Rows of one select statement held in memory, with the statements that write a row back.
//
// Statement parameters: ":COL" is the column's new value, ":OLD_COL" its value before the edit,
// "?COL" the master dataset's current value of COL; any other name is a parameter set with
// setParam(). Each post or delete commits at once, unless the transaction was already running for
// somebody else: the rows in memory then change only once that transaction commits.
//
// Opening shows the first rows at once and fetches the rest in chunks between events; whatever needs
// every row (a write, a locate that has not found its row yet, fetchAll()) fetches the rest first.
// Rows are held packed and become QVariants only when a value is asked for.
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
    // Runs in the writing transaction after each insert, update or delete, before it commits.
    void setAfterWrite(std::function<void(fb::Transaction &)> hook) { m_afterWrite = std::move(hook); }
    // The detail follows the master: it reopens whenever the master's current row changes, and its
    // unsaved edit is posted before the master moves.
    void setMaster(Dataset *master);
    void setParam(const QString &name, const QVariant &value);

    void setDisplayFormats(const DisplayFormats &formats) { m_formats = formats; }
    const DisplayFormats &displayFormats() const { return m_formats; }
    // Insert, update and delete statements for a table whose columns are the selected ones. A new
    // row is inserted with the columns that were set only, so the others take the table's defaults;
    // an update writes only the columns set to another value since edit(), so a value read earlier is
    // never carried back over what somebody else wrote meanwhile (another counter's postings to the
    // totals, for one).
    void setTableStatements(const QString &table, const QStringList &columns);

    fb::Transaction &transaction() const { return m_transaction; }
    Dataset *master() const { return m_master; }

    void open();
    // A detail opened for the given master values ("CUSTOMERIDNO" → 7) instead of the master's
    // current row; it follows the master again at its next move.
    void openFor(const QVariantHash &masterValues);
    void close();
    // Reopens and returns to the row with the same key (or the same position when it is gone).
    void reopen();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Rows are still arriving.
    bool isFetching() const { return m_fetch != nullptr; }
    void fetchAll();

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const Field &field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    Field &field(int index) { return m_fields[static_cast<size_t>(index)]; }
    int fieldIndex(const QString &name) const; // -1 when absent
    const QString &keyField() const { return m_keyField; }

    // The rows fetched so far.
    int rowCount() const { return m_rows.size() - m_arriving; }
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const { return m_current; }
    bool moveTo(int row);
    bool next() { return moveTo(m_current + 1); }
    bool prior() { return moveTo(m_current - 1); }
    bool first() { return moveTo(0); }
    bool last();
    // Moves to the first row whose field equals the value (fetching further while rows are still
    // arriving); stays put when none does.
    bool locate(const QString &field, const QVariant &value);
    // The row with this key value, fetching further if needed; -1 when there is none.
    int findRow(const QString &field, const QVariant &value);

    // The current row's value (the edit buffer while editing or inserting).
    QVariant value(const QString &field) const;
    QVariant value(int row, int field) const;
    void setValue(const QString &field, const QVariant &value);
    // While editing: whether the field was set to another value than the row holds; while inserting:
    // whether it was set at all. What the next post writes.
    bool isChanged(const QString &field) const;

    void append();
    void edit();
    // Writes the edit back and commits, then holds the row as stored (re-read through the refresh
    // statement: defaults, rounding, triggers and other writers' changes show). On a database error
    // the transaction is rolled back, the dataset stays in its edit state with the values entered, and
    // the error propagates; a row deleted meanwhile is RowGone.
    void post();
    void cancel();
    // Deletes the current row and commits; RowGone when somebody else deleted it first (the row
    // stays on show until the list is read again).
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
    // A field of the edit buffer was set (by a bound control or by code).
    void valueChanged(const QString &field);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void fetchFinished();
    // Rows that were arriving between events could not be read; those fetched so far stay.
    void fetchFailed(const QString &message);

private:
    using Values = std::vector<QVariant>;
    struct Fetch;

    void bindParameters(fb::Statement &statement, const Values *newValues, const QByteArrayView *oldRow) const;
    QVariant bufferValue(const QString &field) const;
    void setCurrent(int row);
    void removeRow(int row);
    void announceCurrent();
    void setState(State state);
    void masterMoved();
    void postDetailEdits();
    qint64 nextGeneratorValue();
    QString insertStatement() const;
    QString updateStatement() const;
    bool fetchChunk(int maxRows, int budgetMs, bool announce = true);
    void continueFetch();
    void endFetch(bool commit);
    void scheduleFetch();
    std::optional<QByteArray> readStored(const Values &values);

    fb::Transaction &m_transaction;
    QString m_selectSql, m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    QString m_table;
    QStringList m_tableColumns;
    QString m_keyField, m_generator;
    std::function<void(Dataset &)> m_beforePost;
    std::function<void(fb::Transaction &)> m_afterWrite;
    Dataset *m_master = nullptr;
    std::vector<Dataset *> m_details;
    QVariantHash m_masterOverride;
    QHash<QString, QVariant> m_params;
    DisplayFormats m_formats;

    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    RowStore m_rows;
    int m_arriving = 0; // rows of the chunk being fetched, not announced yet
    Values m_buffer;
    std::vector<bool> m_assigned; // fields set since append()
    int m_current = -1;
    State m_state = State::Inactive;
    int m_disabled = 0;
    bool m_movedWhileDisabled = false;
    bool m_masterMovedWhileDisabled = false;
    // Changes with every open and close, so a change waiting for a commit knows its rows are gone.
    quint64 m_generation = 0;
    std::unique_ptr<Fetch> m_fetch;
    QTimer m_fetchTimer;
};

} // namespace data
