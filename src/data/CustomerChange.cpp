#include "CustomerChange.h"

#include "SchemaLookup.h"
#include "fb/Statement.h"

#include <QThread>
#include <ibase.h>

using core::AppError;

namespace data {

void announceCustomerChange(fb::Transaction &tr)
{
    // EXECUTE BLOCK, as POST_EVENT is PSQL only and the schema gets no trigger for it.
    fb::Statement announce(
        tr, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(kCustomerChangeEvent)),
        fb::Statement::Text::AsWritten, fb::Statement::Reuse::Kept);
    announce.execute();
}

CardNumberTaken::CardNumberTaken()
    : AppError(QStringLiteral("입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "))
{
}

namespace {

// Takes the guard row in tr; false when the database has no guard table (a server whose owner keeps
// its tables to himself): the check then still runs in the saving transaction.
bool takeCardNumberGuard(fb::Transaction &tr)
{
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            fb::Statement(tr, QStringLiteral("UPDATE OR INSERT INTO %1 (ID) VALUES (1) MATCHING (ID)")
                                  .arg(QLatin1String(kCardNumberGuardTable)))
                .execute();
            return true;
        } catch (const fb::Error &e) {
            if (e.hasCode(isc_dsql_relation_err))
                return false;
            // The other counter's save has ended meanwhile (its first row, or its change of the row):
            // the row is free now.
            const bool released = e.hasCode(isc_update_conflict) || e.hasCode(isc_unique_key_violation)
                || e.hasCode(isc_no_dup);
            if (!released || attempt == kAttempts) {
                if (e.isLockConflict() || released)
                    throw AppError(QStringLiteral("다른 계산대에서 카드 번호를 저장하고 있어 저장하지 않았습니다.\r\n"
                                                  "잠시 후 다시 하세요."));
                throw;
            }
            QThread::msleep(10);
        }
    }
}

} // namespace

void claimCardNumber(fb::Transaction &tr, const QString &cardNo, const QVariant &customerId)
{
    takeCardNumberGuard(tr);
    fb::Statement q(tr, QStringLiteral("SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = :CARDNO "
                                       "AND CUSTOMERIDNO IS DISTINCT FROM :CUSTOMERIDNO"));
    q.bind(QStringLiteral("CARDNO"), cardNo);
    q.bind(QStringLiteral("CUSTOMERIDNO"), customerId.isNull() ? QVariant() : QVariant(customerId.toInt()));
    q.execute();
    q.next();
    const bool held = q.value(0).toLongLong() > 0;
    q.close();
    if (held)
        throw CardNumberTaken();
}

void addCardNumberGuard(fb::Attachment &db)
{
    fb::Transaction tr(db);
    // Card numbers are then checked without waiting for each other.
    atConnect("card number guard not added", [&] {
        tr.start();
        if (!schemaHas(tr, SchemaObject::Table, kCardNumberGuardTable))
            fb::Statement(tr, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)")
                                  .arg(QLatin1String(kCardNumberGuardTable)))
                .execute();
        tr.commit();
    });
}

} // namespace data
