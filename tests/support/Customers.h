#pragma once

#include <QStringList>
#include <QVariantMap>

namespace fb {
class Attachment;
}

namespace sql {

// Adds a customer with these column values (the required ones get defaults: grade "실버", name
// "홍길동") and returns its CUSTOMERIDNO, drawn from the table's generator.
int addCustomer(fb::Attachment &db, QVariantMap columns);

// Every customer's name, in the order of their numbers.
QStringList customerNames(fb::Attachment &db);

} // namespace sql
