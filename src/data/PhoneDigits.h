#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

// The telephone search compares the stored numbers without their dashes with "%text%", which no index
// can serve. A derived table holds, per customer, every run of four ASCII digits in HOMETEL and HP with
// the dashes taken out (a blank or any other character breaks a run, as it breaks the LIKE match); a
// trigger keeps it in the transaction of every write of a customer, whoever writes. A digit text
// finds its candidates there; the exact LIKE then runs on those rows only, so the result is the same.
namespace data {

constexpr char kPhoneDigitsTable[] = "TB_CUSTPHONEDIGITS";
constexpr char kPhoneDigitsTrigger[] = "TB_CUSTOMER_PHONEDIGITS";

// The four-digit runs of the two numbers, each once, ascending ("0123" is 123).
QList<int> phoneDigitRuns(const QString &homeTel, const QString &hp);

// At connect: makes the table and its trigger when missing and fills the table from the customers.
// A database whose owner keeps its objects to himself stays as it is; the search then scans.
void addPhoneDigits(fb::Attachment &db);

// The customers whose numbers may hold the digits (at least four ASCII digits, dashes already taken
// out); nothing when the table cannot tell (the text is no such digits, the table is not kept in this
// database, or more than `limit` customers qualify).
std::optional<QList<int>> phoneDigitCandidates(fb::Attachment &db, const QString &digits, int limit);

struct PhoneDigitsCheck
{
    bool kept = false; // the table and its trigger exist
    QList<int> disagreeing; // customers whose rows differ from their numbers (or rows of no customer)
    bool clean() const { return disagreeing.isEmpty(); }
};
// Reads one snapshot, changes nothing.
PhoneDigitsCheck checkPhoneDigits(fb::Attachment &db);
QStringList describe(const PhoneDigitsCheck &check);

} // namespace data
