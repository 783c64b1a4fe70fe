#include "CustomerSearch.h"

#include "fb/Statement.h"

namespace customers {

namespace {

const char *const kColumns = "SELECT CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, BIRTHDAY, CARNUMBER, "
                             "COALESCE(HOMEJUSO1, '') || COALESCE(HOMEJUSO2, '') AS HOMEJUSO "
                             "FROM TB_CUSTOMER WHERE DORMANCY = 0 AND ";

// Characters of the columns searched.
constexpr int kCustNameLength = 50;
constexpr int kTelephoneLength = 14;
constexpr int kCarNumberLength = 20;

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
        return {select
                    + QStringLiteral("(REPLACE(HOMETEL, '-', '') LIKE :PATTERN OR REPLACE(HP, '-', '') LIKE :PATTERN)"),
                percentAround(QString(text).remove(QLatin1Char('-')))};
    case ByCarNumber:
        return {select + QStringLiteral("CARNUMBER LIKE :PATTERN ORDER BY CARNUMBER"), percentAround(text)};
    default:
        return {select + QStringLiteral("CUSTNAME LIKE :PATTERN ORDER BY CUSTNAME"), percentAround(text)};
    }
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
