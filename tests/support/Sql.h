#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace fb {
class Attachment;
}

// Looking into and preparing a database from tests: each call is a transaction of its own, committed.
// Parameters bind by position ("?" or any name, in order of appearance); a statement given no values
// goes to the database as written (PSQL variables such as ":I" stay).
namespace sql {

void exec(fb::Attachment &db, const QString &statement, const QVariantList &params = {});
// The first column of the first row; null when there is no row.
QVariant scalar(fb::Attachment &db, const QString &statement, const QVariantList &params = {});
// Every row, by column name.
QList<QVariantMap> rows(fb::Attachment &db, const QString &statement, const QVariantList &params = {});

} // namespace sql
