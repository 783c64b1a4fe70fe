/*
 * Builds and completes card numbers as text, and looks up in the database whether one is in use.
 */
#include "CardNumbers.h"

#include "fb/Statement.h"

QString newCardNumber(qint64 serial, int length)
{
    // Serial 123 at length 8 gives "90000123".
    return QLatin1Char('9') + QString::number(serial).rightJustified(std::max(length - 1, 0), QLatin1Char('0'));
}

QString completeCardNumber(const QString &text, int length)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? trimmed : trimmed.rightJustified(length, QLatin1Char('0'));
}

bool cardHeldByAnother(fb::Attachment &db, const QString &cardNo, const QVariant &customerId)
{
    fb::Transaction tr(db, fb::Transaction::Mode::ReadOnly);
    fb::TransactionScope scope(tr);
    fb::Statement q(tr,
                    QStringLiteral("SELECT COUNT(*) AS CNT FROM TB_CUSTOMER WHERE CARDNO = :CARDNO "
                                   "AND CUSTOMERIDNO IS DISTINCT FROM :CUSTOMERIDNO"));
    q.bind(QStringLiteral("CARDNO"), cardNo);
    // With a null id, IS DISTINCT FROM is true for each stored customer, so whoever holds the
    // number counts.
    q.bind(QStringLiteral("CUSTOMERIDNO"), customerId.isNull() ? QVariant() : QVariant(customerId.toInt()));
    q.execute();
    // COUNT(*) yields one row even when nothing matches.
    q.next();
    const bool held = q.value(QStringLiteral("CNT")).toLongLong() > 0;
    q.close();
    scope.commit();
    return held;
}
