#include "CustomerSearch.h"

#include "PhoneDigits.h"
#include "fb/Statement.h"

#include <QStringList>

namespace customers {

namespace {

// Ends in "AND ", so a condition must follow directly. COALESCE keeps one address half when the
// other is NULL.
const char *const kColumns = "SELECT CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, BIRTHDAY, CARNUMBER, "
                             "COALESCE(HOMEJUSO1, '') || COALESCE(HOMEJUSO2, '') AS HOMEJUSO "
                             "FROM TB_CUSTOMER WHERE DORMANCY = 0 AND ";

// Characters of the columns searched.
constexpr int kCustNameLength = 50;
constexpr int kTelephoneLength = 14;
constexpr int kCarNumberLength = 20;

// More candidates than this, and a scan is as quick as the list (which the engine caps at 1,500).
constexpr int kMostCandidates = 1000;

const char *const kTelephoneCondition = "(REPLACE(HOMETEL, '-', '') LIKE :PATTERN OR REPLACE(HP, '-', '') LIKE :PATTERN)";

QString telephoneText(const QString &text)
{
    return QString(text).remove(QLatin1Char('-'));
}

QString percentAround(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

int searchConditionOrFirst(int index)
{
    return index >= 0 && index < kSearchConditionCount ? index : ByName;
}

int searchTextLimit(int condition)
{
    switch (searchConditionOrFirst(condition)) {
    case ByTelephone:
        return kTelephoneLength - 2;
    case ByCarNumber:
        return kCarNumberLength - 2;
    default:
        return kCustNameLength - 2;
    }
}

SearchStatement searchStatement(int condition, const QString &text)
{
    const QString select = QLatin1String(kColumns);
    switch (searchConditionOrFirst(condition)) {
    case ByTelephone:
        // Each customer once, even when both numbers match.
        return {select + QLatin1String(kTelephoneCondition), percentAround(telephoneText(text))};
    case ByCarNumber:
        return {select + QStringLiteral("CARNUMBER LIKE :PATTERN ORDER BY CARNUMBER"), percentAround(text)};
    default:
        return {select + QStringLiteral("CUSTNAME LIKE :PATTERN ORDER BY CUSTNAME"), percentAround(text)};
    }
}

SearchStatement searchStatement(fb::Attachment &db, int condition, const QString &text)
{
    SearchStatement search = searchStatement(condition, text);
    if (searchConditionOrFirst(condition) != ByTelephone)
        return search;
    const std::optional<QList<int>> candidates = data::phoneDigitCandidates(db, telephoneText(text), kMostCandidates);
    if (!candidates)
        return search;
    if (candidates->isEmpty()) {
        search.sql = QLatin1String(kColumns) + QStringLiteral("1 = 0 AND ") + QLatin1String(kTelephoneCondition);
        return search;
    }
    // The numbers come from the database, never from the operator. Rows fetched by a key list come
    // in the table's storage order, the order of the scan they stand for.
    QStringList ids;
    for (const int id : *candidates)
        ids << QString::number(id);
    search.sql = QLatin1String(kColumns) + QStringLiteral("CUSTOMERIDNO IN (%1) AND ").arg(ids.join(QLatin1Char(',')))
        + QLatin1String(kTelephoneCondition);
    return search;
}

bool nameRegistered(fb::Transaction &tr, const QString &name)
{
    fb::TransactionScope scope(tr);
    fb::Statement q(tr, QStringLiteral("SELECT CUSTOMERIDNO FROM  TB_CUSTOMER WHERE CUSTNAME=:CUSTNAME"));
    q.bind(QStringLiteral("CUSTNAME"), name);
    q.execute();
    const bool taken = q.next();
    q.close();
    scope.commit();
    return taken;
}

} // namespace customers
