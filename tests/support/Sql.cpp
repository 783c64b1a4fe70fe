/*
 * Wraps each statement in its own transaction: run() prepares, binds, executes, hands the open
 * statement to a reader callback, then closes and commits. The public functions differ only in
 * that callback, which collects all rows, takes one value or reads nothing.
 */
#include "Sql.h"

#include "fb/Statement.h"

#include <functional>

namespace sql {

namespace {

void run(fb::Attachment &db, const QString &statement, const QVariantList &params,
         const std::function<void(fb::Statement &)> &read)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    // Without values there are no parameters: PSQL's ":NAME" variables go through as written.
    fb::Statement st(tr, statement, params.isEmpty() ? fb::Statement::Text::AsWritten : fb::Statement::Text::Named);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i, params[i]);
    st.execute();
    // Rows are fetched here, while the statement is still open and its transaction uncommitted.
    read(st);
    st.close();
    scope.commit();
}

} // namespace

QList<QVariantMap> rows(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    QList<QVariantMap> result;
    run(db, statement, params, [&](fb::Statement &st) {
        while (st.next()) {
            QVariantMap row;
            // The map is keyed by column name, so of two columns with the same name the later one
            // stays; give them aliases to keep both.
            for (int c = 0; c < st.columnCount(); ++c)
                row.insert(st.column(c).name, st.value(c));
            result << row;
        }
    });
    return result;
}

void exec(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    run(db, statement, params, [](fb::Statement &) {});
}

QVariant scalar(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    QVariant value;
    run(db, statement, params, [&](fb::Statement &st) {
        if (st.next())
            value = st.value(0);
    });
    return value;
}

} // namespace sql
