#include "Sql.h"

#include "fb/Statement.h"

namespace sql {

QList<QVariantMap> rows(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    fb::Statement st(tr, statement);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i, params[i]);
    st.execute();
    QList<QVariantMap> result;
    while (st.next()) {
        QVariantMap row;
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.column(c).name, st.value(c));
        result << row;
    }
    st.close();
    scope.commit();
    return result;
}

void exec(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    rows(db, statement, params);
}

QVariant scalar(fb::Attachment &db, const QString &statement, const QVariantList &params)
{
    fb::Transaction tr(db);
    fb::TransactionScope scope(tr);
    fb::Statement st(tr, statement);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i, params[i]);
    st.execute();
    const QVariant value = st.next() ? st.value(0) : QVariant();
    st.close();
    scope.commit();
    return value;
}

} // namespace sql
