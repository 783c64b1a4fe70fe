#pragma once

#include <QString>

namespace fb {
class Attachment;
class Transaction;
}

// The customer search: one statement per condition over the active customers, the search text as a
// parameter in a LIKE pattern ("%" and "_" typed by the operator keep their wildcard meaning).
namespace customers {

enum SearchCondition { ByName = 0, ByTelephone = 1, ByCarNumber = 2 };
constexpr int kSearchConditionCount = 3;

// A stored or chosen condition index; anything outside the conditions is the first one.
int searchConditionOrFirst(int index);

struct SearchStatement
{
    QString sql; // one parameter, :PATTERN
    QString pattern;
};

// Telephone numbers are compared by their digits: the dashes go from the stored numbers and from the
// text, so "01012345678" finds "010-1234-5678" and "010-1234" finds "01012345678".
SearchStatement searchStatement(int condition, const QString &text);

// The same search with the same rows in the same order, for this database: a telephone text of four or
// more digits compares only the customers the telephone digits name (read from db), so no scan of all
// customers is needed.
SearchStatement searchStatement(fb::Attachment &db, int condition, const QString &text);

// The longest search text of a condition: the pattern, with its "%" on both sides, may be no longer than
// the column it is compared with.
int searchTextLimit(int condition);

// Whether a customer, dormant ones too, has exactly this name: a new customer of a taken name is
// registered only when the operator wants a second one. Asked in tr (started and committed here);
// throws the database's AppError.
bool nameRegistered(fb::Transaction &tr, const QString &name);

} // namespace customers
